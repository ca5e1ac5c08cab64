// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TListItems.h"
#include "platform/forms/TWinControl.h"

class QListView;
class QPainter;
class QStyleOptionViewItem;

namespace plat
{

// A single-selection list of texts, the base of the folder and file lists.
//
// - Setting ItemIndex from the program never raises OnClick.
// - Every selection change by the user (mouse or keyboard), and every mouse click on an entry,
//   enters Click() as the processing of a window message; Click raises OnClick.
// - Unlike Qt's list view, taking the focus does not make the first row current, and Space
//   does not select; other keys behave as Qt's list view (arrows, Page keys, Home, End, typed
//   letters jump to a name).
// - A press on an entry and moves with the left button held select as Qt's list view does; when
//   the pointer then leaves the list, DragOut() may take over the gesture (see there).
// - A screen reader is told the current entry when the list takes the focus and whenever the
//   program sets the entry while the list has the focus (a list that rebuilds its entries on a
//   move announces the entry of the rebuilt list, which a screen reader can still look up).
class TCustomListBox : public TWinControl
{
public:
    explicit TCustomListBox(TComponent* owner);
    ~TCustomListBox() override;

    TListItems& Items() { return items_; }
    const TListItems& Items() const { return items_; }

    // The selected entry, -1 for none. Setting -1 clears the selection; an index outside the
    // entries selects nothing.
    int ItemIndex() const;
    void SetItemIndex(int index);

    int ItemHeight() const { return itemHeight_; }
    virtual void SetItemHeight(int height);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

    QListView* View() const;

protected:
    virtual void Click();
    virtual void DblClick();
    // The pointer has left the list with the left button held since a press on an entry. A list
    // that starts a drag here returns true once the drag has ended: the press is over, and the
    // selection stays as it was. The base starts none, and the list goes on selecting.
    virtual bool DragOut();

    // Draws one entry; the base draws its text. Subclasses may add indents and glyphs.
    virtual void DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int index);

    bool AllowQtKey(const QKeyEvent& event) const override;

private:
    class ListView;
    class Delegate;
    friend class ListView;
    friend class Delegate;

    void UserMayHaveSelected(int before);
    bool DraggedOut();
    void AnnounceCurrent();

    TListItems items_;
    int itemHeight_ = 16;
};

} // namespace plat
