// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TForm.h"

#include <string_view>
#include <variant>

namespace plat
{

// A form class's table of published methods and fields, so that a window definition can bind
// events and fill fields by name. A form class keeps one static table, its entries written with
// PUBLISHED_FIELD / PUBLISHED_METHOD below, and answers MethodAddress / SetPublishedField from it.
template <class F> class TPublished
{
public:
    using NotifyMethod = void (F::*)(TObject*);
    using KeyPressMethod = void (F::*)(TObject*, char&);
    using Assign = bool (*)(F&, TComponent*);

    struct Method {
        std::string_view name;
        std::variant<NotifyMethod, KeyPressMethod> code;
    };
    struct Field {
        std::string_view name;
        Assign assignTo;
    };

    TPublished(std::initializer_list<Field> fields, std::initializer_list<Method> methods)
        : fields_(fields), methods_(methods)
    {
    }

    // A field entry: fills form.*member when the component has the field's class.
    template <auto Member> static Field FieldOf(std::string_view name)
    {
        return {name, [](F& form, TComponent* component) {
                    using Pointer = std::remove_reference_t<decltype(form.*Member)>;
                    auto* typed = dynamic_cast<Pointer>(component);
                    if (!typed)
                        return false;
                    form.*Member = typed;
                    return true;
                }};
    }

    // A method entry: binds events to form.*Code.
    template <auto Code> static Method MethodOf(std::string_view name) { return {name, Code}; }

    TMethodAddress Find(F& form, const std::string& name) const
    {
        for (const auto& method : methods_) {
            if (method.name != name)
                continue;
            if (const auto* notify = std::get_if<NotifyMethod>(&method.code))
                return TNotifyEvent(&form, *notify);
            return TKeyPressEvent(&form, std::get<KeyPressMethod>(method.code));
        }
        return std::monostate{};
    }

    bool SetField(F& form, const std::string& name, TComponent* component) const
    {
        for (const auto& field : fields_)
            if (field.name == name)
                return field.assignTo(form, component);
        return false;
    }

private:
    std::vector<Field> fields_;
    std::vector<Method> methods_;
};

} // namespace plat

// Table entries named after the member itself, so that a published name is written once in the
// table and cannot drift from the member it stands for:
//     PUBLISHED_FIELD(TMainForm, PathEdit)    the field PathEdit, filled by the name "PathEdit"
//     PUBLISHED_METHOD(TMainForm, FormCreate) the handler FormCreate, bound by "FormCreate"
#define PUBLISHED_FIELD(Form, Member) ::plat::TPublished<Form>::template FieldOf<&Form::Member>(#Member)
#define PUBLISHED_METHOD(Form, Member) ::plat::TPublished<Form>::template MethodOf<&Form::Member>(#Member)
