// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <variant>
#include <vector>

namespace plat
{

class TComponent;
class TControl;

// A window definition as data: the window's stored settings and its controls, each with its
// own. Settings name properties as the component classes publish them ("Left", "Font.Height",
// "OnChange"); what is not stored keeps the class default.

// An identifier: an enumeration value (bsSingle), a colour (clBtnFace), another component of the
// same window (a link), or a published method of the window (an event binding).
struct TIdent {
    std::string name;
    bool operator==(const TIdent&) const = default;
};

// A set of enumeration values, e.g. [biSystemMenu, biMinimize].
struct TSetValue {
    std::vector<std::string> members;
    bool Contains(const std::string& member) const;
};

using TValue = std::variant<int, bool, std::string, TIdent, TSetValue>;

struct TPropertyValue {
    std::string name;
    TValue value;
};

using TControlFactory = TControl* (*)(TComponent* owner);

template <class C> TControl* Make(TComponent* owner)
{
    return new C(owner);
}

struct TControlDefinition {
    std::string name;
    TControlFactory create;
    std::vector<TPropertyValue> properties;
};

struct TFormDefinition {
    std::vector<TPropertyValue> properties;
    std::vector<TControlDefinition> controls; // in creation order
};

inline bool TSetValue::Contains(const std::string& member) const
{
    for (const auto& m : members)
        if (m == member)
            return true;
    return false;
}

} // namespace plat
