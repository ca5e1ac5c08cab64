// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TReader.h"

#include "platform/forms/Exception.h"
#include "platform/forms/TForm.h"

namespace plat
{

namespace
{

// Builds a form from its definition in one pass over settings and controls, followed by a pass
// that connects links. ReadForm drives both, and each component's ReadProperty calls back into the
// static converters, the event lookups or Reference. Links wait in fixups_ until FixupReferences
// resolves them by name. A value of the wrong kind or an unknown name throws and ends the reading.
[[noreturn]] void InvalidValue(const char* expected)
{
    throw Exception(std::string("Invalid property value: ") + expected + " expected");
}

} // namespace

void TReader::InvalidIdent(const std::string& ident)
{
    throw Exception("Invalid property value: " + ident);
}

TReader::TReader(TForm& root) : root_(root) {}

void TReader::ReadForm(const TFormDefinition& definition)
{
    ReadProperties(root_, definition.properties);
    for (const TControlDefinition& entry : definition.controls) {
        TControl* control = entry.create(&root_);
        control->BeginLoading();
        control->SetName(entry.name);
        control->SetParent(&root_);
        ReadProperties(*control, entry.properties);
        // The field is filled once the control's own settings are read; its links to other
        // controls are still pending.
        root_.SetPublishedField(entry.name, control);
    }
    // Runs after the loop so that a link may name a control that comes later in the definition,
    // such as a label placed before the edit it captions.
    FixupReferences();
}

void TReader::ReadProperties(TComponent& component, const std::vector<TPropertyValue>& properties)
{
    // Settings are applied in stored order, and those before a failing one stay applied when the
    // exception leaves.
    for (const TPropertyValue& property : properties)
        if (!component.ReadProperty(property.name, property.value, *this))
            throw Exception("Error reading " + component.Name() + "." + property.name +
                            ": Property does not exist");
}

void TReader::FixupReferences()
{
    for (const Fixup& fixup : fixups_) {
        TComponent* target = root_.FindComponent(fixup.name);
        if (!target)
            throw Exception("Invalid property value: no component named " + fixup.name);
        fixup.assign(target);
    }
    fixups_.clear();
}

int TReader::Int(const TValue& value)
{
    // The stored alternative must match exactly: a Boolean is refused here, not converted to 0 or
    // 1. The other converters work the same way.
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
    // The reference points into the value, so it is valid only as long as the value is.
    if (const std::string* text = std::get_if<std::string>(&value))
        return *text;
    InvalidValue("string");
}

const std::string& TReader::Ident(const TValue& value)
{
    if (const TIdent* ident = std::get_if<TIdent>(&value))
        return ident->name;
    InvalidValue("identifier");
}

const TSetValue& TReader::Set(const TValue& value)
{
    if (const TSetValue* set = std::get_if<TSetValue>(&value))
        return *set;
    InvalidValue("set");
}

int TReader::Bits(const TValue& value, std::initializer_list<std::pair<std::string_view, int>> bits)
{
    const TSetValue& set = Set(value);
    int result = 0;
    // For the pairs A=1, B=2, C=4, a set holding A and C gives 1 | 4 = 5; an empty set gives 0.
    for (const auto& [name, bit] : bits)
        if (set.Contains(std::string(name)))
            result |= bit;
    return result;
}

TNotifyEvent TReader::NotifyEvent(const TValue& value) const
{
    const TMethodAddress method = root_.MethodAddress(Ident(value));
    // An unknown name and a method with the key-press signature both fail this test and end in the
    // exception.
    if (const TNotifyEvent* event = std::get_if<TNotifyEvent>(&method))
        return *event;
    throw Exception("Invalid property value: no notify method " + Ident(value));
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
    // The name is copied, but the callback runs only in FixupReferences, so whatever it captures
    // by reference must live until then.
    fixups_.push_back({Ident(value), std::move(assign)});
}

} // namespace plat
