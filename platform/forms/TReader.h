// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TFormDefinition.h"
#include "platform/forms/TMethod.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat
{

class TForm;

// Reads a window definition into a form: creates the controls, hands each stored setting to the
// component's ReadProperty, and keeps the links to other components until all exist
// (FixupReferences). A definition that names an unknown property, method or component is a
// fault of the program and raises Exception.
class TReader
{
public:
    explicit TReader(TForm& root);

    // Steps 1 and 2 of building a window: settings, controls, published fields, links.
    void ReadForm(const TFormDefinition& definition);

    // Helpers for ReadProperty implementations.
    static int Int(const TValue& value);
    static bool Bool(const TValue& value);
    static const std::string& String(const TValue& value);
    static const std::string& Ident(const TValue& value);
    static const TSetValue& Set(const TValue& value);
    // The value an identifier stands for among `idents`; one not among them is an invalid value.
    template <class T>
    static T Enum(const TValue& value, std::initializer_list<std::pair<std::string_view, T>> idents);
    // The bits of the set's members among `bits`, or-ed together; other members add nothing.
    static int Bits(const TValue& value, std::initializer_list<std::pair<std::string_view, int>> bits);

    TNotifyEvent NotifyEvent(const TValue& value) const;
    TKeyPressEvent KeyPressEvent(const TValue& value) const;

    // Resolves a link by component name after all controls exist.
    void Reference(const TValue& value, std::function<void(TComponent*)> assign);

    TForm& Root() const { return root_; }

private:
    struct Fixup {
        std::string name;
        std::function<void(TComponent*)> assign;
    };

    [[noreturn]] static void InvalidIdent(const std::string& ident);
    void ReadProperties(TComponent& component, const std::vector<TPropertyValue>& properties);
    void FixupReferences();

    TForm& root_;
    std::vector<Fixup> fixups_;
};

template <class T>
T TReader::Enum(const TValue& value, std::initializer_list<std::pair<std::string_view, T>> idents)
{
    const std::string& ident = Ident(value);
    for (const auto& [name, meaning] : idents)
        if (ident == name)
            return meaning;
    InvalidIdent(ident);
}

} // namespace plat
