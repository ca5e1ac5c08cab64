// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TFormDefinition.h"
#include "platform/forms/TObject.h"

#include <string>
#include <vector>

namespace plat
{

class TReader;

// A named object owned by another: the owner destroys what it owns, last created first.
class TComponent : public TObject
{
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    TComponent* Owner() const { return owner_; }

    const std::vector<TComponent*>& Components() const { return components_; }
    TComponent* FindComponent(const std::string& name) const;

    // True from creation by a window definition until Loaded() has run.
    bool Loading() const { return loading_; }

    // Takes one stored setting of a window definition. Returns false for a property this class
    // does not have; subclasses handle theirs and pass the rest to their base.
    virtual bool ReadProperty(const std::string& name, const TValue& value, TReader& reader);

    // All stored settings are in place and links are resolved.
    virtual void Loaded();

    void BeginLoading() { loading_ = true; }

protected:
    // Destroys the owned components now (a derived destructor that must outlive them).
    void DestroyComponents();

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);

    std::string name_;
    TComponent* owner_;
    std::vector<TComponent*> components_;
    bool loading_ = false;
};

} // namespace plat
