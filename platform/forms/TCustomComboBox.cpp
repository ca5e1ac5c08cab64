// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TCustomComboBox.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>

namespace plat
{

// Qt's combo box whose drop-down list, made when first opened, routes its keys through the
// control too (the list has the keyboard while it is open).
class TCustomComboBox::ComboBox : public QComboBox
{
public:
    explicit ComboBox(TCustomComboBox& owner) : owner_(owner) {}

    void showPopup() override
    {
        // The list is watched before it first opens, so its first keys are covered; the flag keeps
        // later openings from watching it again.
        if (!popupWatched_) {
            popupWatched_ = true;
            owner_.WatchWidget(view());
        }
        QComboBox::showPopup();
    }

private:
    TCustomComboBox& owner_;
    bool popupWatched_ = false;
};

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner)
{
    auto* combo = new ComboBox(*this);
    combo->setEditable(false);
    combo->setModel(&items_);
    SetWidget(combo);
    // Qt emits activated only for a choice by the user, even of the entry already selected, so
    // changes made by the program do not get here.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [this](int) { Application->ProcessMessage([this] { Click(); }); });
}

TCustomComboBox::~TCustomComboBox()
{
    // The widget uses items_ as its model, and members are destroyed before the base destructor
    // runs, so the widget has to go first.
    DestroyWidget();
}

QComboBox* TCustomComboBox::Combo() const
{
    // The cast holds because the constructor passes a ComboBox to SetWidget.
    return static_cast<QComboBox*>(Widget());
}

int TCustomComboBox::ItemIndex() const
{
    return Combo()->currentIndex();
}

void TCustomComboBox::SetItemIndex(int index)
{
    const QSignalBlocker blocker(Combo());
    // An index outside the list clears the selection: with three entries, both 3 and -2 become -1.
    Combo()->setCurrentIndex(index >= 0 && index < items_.Count() ? index : -1);
}

std::string TCustomComboBox::Text() const
{
    const int index = ItemIndex();
    // Qt reports -1 when nothing is selected, which must not be used to index the items.
    return index >= 0 && index < items_.Count() ? items_[index] : std::string();
}

bool TCustomComboBox::DroppedDown() const
{
    return Combo()->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool dropped)
{
    if (dropped)
        Combo()->showPopup();
    else
        Combo()->hidePopup();
}

void TCustomComboBox::Click()
{
    if (OnClick)
        OnClick(this);
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

bool TCustomComboBox::AllowQtKey(const QKeyEvent& event) const
{
    // Every key but Space is allowed.
    return event.key() != Qt::Key_Space;
}

bool TCustomComboBox::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TCustomComboBox>;
    static const P properties{
        P::Event<&TCustomComboBox::OnClick>("OnClick"),
        P::Event<&TCustomComboBox::OnChange>("OnChange"),
    };
    // Names not in this table go on to TWinControl.
    return properties.Read(*this, name, value, reader) || TWinControl::ReadProperty(name, value, reader);
}

} // namespace plat
