// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/Exception.h"
#include "platform/forms/TComponent.h"
#include "platform/forms/TFormDefinition.h"
#include "platform/forms/TReader.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat
{

// A component class's table of the properties a window definition may set: each name with what
// reading it does. A class keeps one static table in its ReadProperty and hands the names the
// table lacks to its base class, so that adding a property is one line:
//
//     using P = TProperties<TEdit>;
//     static const P properties{P::String<&TEdit::SetText>("Text"), P::Event<&TEdit::OnChange>("OnChange")};
//     return properties.Read(*this, name, value, reader) || TWinControl::ReadProperty(name, value, reader);
template <class C> class TProperties
{
public:
    using ReadFunction = std::function<void(C& component, const TValue& value, TReader& reader)>;

    struct Entry {
        std::string_view name;
        ReadFunction readInto;
    };

    TProperties(std::initializer_list<Entry> entries) : entries_(entries) {}

    // Reads `value` into the property `name` of the component; false when the table has no such
    // name.
    bool Read(C& component, const std::string& name, const TValue& value, TReader& reader) const
    {
        for (const Entry& entry : entries_) {
            if (entry.name == name) {
                entry.readInto(component, value, reader);
                return true;
            }
        }
        return false;
    }

    // Entries of the common kinds: a setter that takes an integer, a Boolean or a string, and an
    // event member bound to a method of the form (a notify or a key-press event).
    template <auto Setter> static Entry Int(std::string_view name)
    {
        return {name, [](C& component, const TValue& value, TReader&) {
                    (component.*Setter)(TReader::Int(value));
                }};
    }
    template <auto Setter> static Entry Bool(std::string_view name)
    {
        return {name, [](C& component, const TValue& value, TReader&) {
                    (component.*Setter)(TReader::Bool(value));
                }};
    }
    template <auto Setter> static Entry String(std::string_view name)
    {
        return {name, [](C& component, const TValue& value, TReader&) {
                    (component.*Setter)(TReader::String(value));
                }};
    }
    template <auto Member> static Entry Event(std::string_view name)
    {
        return {name, [](C& component, const TValue& value, TReader& reader) {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(component.*Member)>,
                                                 TKeyPressEvent>)
                        component.*Member = reader.KeyPressEvent(value);
                    else
                        component.*Member = reader.NotifyEvent(value);
                }};
    }

    // An entry for a link to another control of the window, set once all exist. A control of
    // another class than the setter takes is an invalid value; `refusal` says why, after its name.
    template <auto Setter> static Entry Link(std::string_view name, std::string refusal)
    {
        return {name, [refusal](C& component, const TValue& value, TReader& reader) {
                    reader.Reference(value, [&component, refusal](TComponent* target) {
                        auto* linked = dynamic_cast<typename LinkedClass<decltype(Setter)>::Type*>(target);
                        if (!linked)
                            throw Exception("Invalid property value: " + target->Name() + " " + refusal);
                        (component.*Setter)(linked);
                    });
                }};
    }

private:
    // The class a link setter takes a pointer to.
    template <class Setter> struct LinkedClass;
    template <class Owner, class Target> struct LinkedClass<void (Owner::*)(Target*)> {
        using Type = Target;
    };

    std::vector<Entry> entries_;
};

} // namespace plat
