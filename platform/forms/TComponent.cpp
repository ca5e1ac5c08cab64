// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TComponent.h"

#include <algorithm>

namespace plat
{

// Keeps the ownership tree: a component enters its owner's list on construction and leaves it on
// destruction, after destroying what it owns itself.
TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->Insert(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_)
        owner_->Remove(this);
}

void TComponent::DestroyComponents()
{
    // Each deletion shortens the list through Remove, so the last entry is fetched afresh instead
    // of iterating.
    while (!components_.empty())
        delete components_.back(); // removes itself from the list
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    for (TComponent* component : components_)
        if (component->Name() == name)
            return component;
    return nullptr;
}

bool TComponent::ReadProperty(const std::string& name, const TValue&, TReader&)
{
    // "Name" counts as known, but its value is not stored here.
    return name == "Name";
}

void TComponent::Loaded()
{
    loading_ = false;
}

void TComponent::Insert(TComponent* component)
{
    components_.push_back(component);
}

void TComponent::Remove(TComponent* component)
{
    components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
}

} // namespace plat
