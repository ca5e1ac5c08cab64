// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TReader.h"

#include "platform/forms/Exception.h"
#include "platform/forms/TForm.h"

namespace plat
{

namespace
{

[[noreturn]] void InvalidValue(const char* expected)
{
    throw Exception(std::string("Invalid property value: ") + expected + " expected");
}

} // namespace

TReader::TReader(TForm& root) : root_(root) {}

void TReader::ReadForm(const TFormDefinition& definition)
{
    ReadProperties(root_, definition.Properties);
    for (const TControlDefinition& entry : definition.Controls) {
        TControl* control = entry.Create(&root_);
        control->BeginLoading();
        control->SetName(entry.Name);
        control->SetParent(&root_);
        ReadProperties(*control, entry.Properties);
        root_.SetPublishedField(entry.Name, control);
    }
    FixupReferences();
}

void TReader::ReadProperties(TComponent& component, const std::vector<TPropertyValue>& properties)
{
    for (const TPropertyValue& property : properties)
        if (!component.ReadProperty(property.Name, property.Value, *this))
            throw Exception("Error reading " + component.Name() + "." + property.Name +
                            ": Property does not exist");
}

void TReader::FixupReferences()
{
    for (const Fixup& fixup : fixups_) {
        TComponent* target = root_.FindComponent(fixup.Name);
        if (!target)
            throw Exception("Invalid property value: no component named " + fixup.Name);
        fixup.Assign(target);
    }
    fixups_.clear();
}

int TReader::Int(const TValue& value)
{
    if (const int* number = std::get_if<int>(&value))
        return *number;
    InvalidValue("integer");
}

bool TReader::Bool(const TValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag;
    InvalidValue("Boolean");
}

const std::string& TReader::String(const TValue& value)
{
    if (const std::string* text = std::get_if<std::string>(&value))
        return *text;
    InvalidValue("string");
}

const std::string& TReader::Ident(const TValue& value)
{
    if (const TIdent* ident = std::get_if<TIdent>(&value))
        return ident->Name;
    InvalidValue("identifier");
}

const TSetValue& TReader::Set(const TValue& value)
{
    if (const TSetValue* set = std::get_if<TSetValue>(&value))
        return *set;
    InvalidValue("set");
}

TNotifyEvent TReader::NotifyEvent(const TValue& value) const
{
    const TMethodAddress method = root_.MethodAddress(Ident(value));
    if (const TNotifyEvent* event = std::get_if<TNotifyEvent>(&method))
        return *event;
    throw Exception("Invalid property value: no notify method " + Ident(value));
}

bool TReader::NotifyEvents(const std::string& name, const TValue& value,
                           std::initializer_list<std::pair<std::string_view, TNotifyEvent*>> events) const
{
    for (const auto& [eventName, event] : events) {
        if (name == eventName) {
            *event = NotifyEvent(value);
            return true;
        }
    }
    return false;
}

TKeyPressEvent TReader::KeyPressEvent(const TValue& value) const
{
    const TMethodAddress method = root_.MethodAddress(Ident(value));
    if (const TKeyPressEvent* event = std::get_if<TKeyPressEvent>(&method))
        return *event;
    throw Exception("Invalid property value: no key-press method " + Ident(value));
}

void TReader::Reference(const TValue& value, std::function<void(TComponent*)> assign)
{
    fixups_.push_back({Ident(value), std::move(assign)});
}

} // namespace plat
