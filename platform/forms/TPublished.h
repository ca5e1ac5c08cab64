// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TForm.h"

#include <string_view>
#include <variant>

namespace plat
{

// A form class's table of published methods and fields, so that a window definition can bind
// events and fill fields by name. A form class keeps one static table and answers
// MethodAddress / SetPublishedField from it.
template <class F> class TPublished
{
public:
    using NotifyMethod = void (F::*)(TObject*);
    using KeyPressMethod = void (F::*)(TObject*, char&);
    using Assign = bool (*)(F&, TComponent*);

    struct Method {
        std::string_view Name;
        std::variant<NotifyMethod, KeyPressMethod> Code;
    };
    struct Field {
        std::string_view Name;
        Assign AssignTo;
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

    TMethodAddress Find(F& form, const std::string& name) const
    {
        for (const auto& method : methods_) {
            if (method.Name != name)
                continue;
            if (const auto* notify = std::get_if<NotifyMethod>(&method.Code))
                return TNotifyEvent(&form, *notify);
            return TKeyPressEvent(&form, std::get<KeyPressMethod>(method.Code));
        }
        return std::monostate{};
    }

    bool SetField(F& form, const std::string& name, TComponent* component) const
    {
        for (const auto& field : fields_)
            if (field.Name == name)
                return field.AssignTo(form, component);
        return false;
    }

private:
    std::vector<Field> fields_;
    std::vector<Method> methods_;
};

} // namespace plat
