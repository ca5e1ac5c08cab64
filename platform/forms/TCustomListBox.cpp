// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TCustomListBox.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <cmath>

namespace plat
{

// Qt's list view with the key and focus behaviour of the program's lists; user actions that may
// change the selection are reported to the owner after Qt has done them.
class TCustomListBox::ListView : public QListView
{
public:
    explicit ListView(TCustomListBox& owner) : owner_(owner)
    {
        // Below the vertical scroll bar, in the row the frame's bottom line is drawn in at a
        // fractional scale: nothing is painted there, so the list's own painting shows through.
        edgeUnderScrollBar_->setFixedHeight(1);
        edgeUnderScrollBar_->hide();
        addScrollBarWidget(edgeUnderScrollBar_, Qt::AlignBottom);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
            KeepBottomEdge();
        const bool handled = QListView::event(event);
        if (event->type() == QEvent::Paint && Fractional())
            DrawBottomEdge();
        return handled;
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // Skips the list view's own focus handling, which would make the first row current.
        QAbstractScrollArea::focusInEvent(event);
        viewport()->update();
        // After Qt has announced the list itself, which it does once this event is handled.
        QMetaObject::invokeMethod(
            this, [this] { owner_.AnnounceCurrent(); }, Qt::QueuedConnection);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        press_ = PressesAnEntry(*event) ? Press::OnEntry : Press::None;
        if (press_ == Press::None) {
            setFocus(Qt::MouseFocusReason); // a click below the entries selects nothing
            return;
        }
        QListView::mousePressEvent(event);
        owner_.UserMayHaveSelected(-2); // a click on an entry counts even on the selected one
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const bool held = event->buttons() & Qt::LeftButton;
        if (held && press_ == Press::EndedByDrag)
            return; // the drag ended the press; the button may still be down after Escape
        if (held && press_ == Press::OnEntry && Outside(*event) && owner_.DraggedOut()) {
            EndPressByDrag();
            return;
        }
        const int before = owner_.ItemIndex();
        QListView::mouseMoveEvent(event);
        if (held)
            owner_.UserMayHaveSelected(before);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        press_ = Press::None;
        QListView::mouseReleaseEvent(event);
    }

    // Qt hands a widget the second press of a double click as this event alone. That press is a
    // click all the same (an entry clicked twice is clicked twice, a second press on another entry
    // selects it), so it is handled as a press before the double click is.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        mousePressEvent(event);
        if (PressesAnEntry(*event))
            Application->ProcessMessage([this] { owner_.DblClick(); });
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int before = owner_.ItemIndex();
        QListView::keyPressEvent(event);
        owner_.UserMayHaveSelected(before);
    }

private:
    // At a fractional scale the widget's last logical row starts inside a device row, and the
    // painting of the widget is clipped above that device row, so the frame's bottom line is lost.
    // There the frame is drawn once more, one logical pixel shorter, and what the frame holds ends
    // above it: the viewport through its margin, the vertical scroll bar through the empty row
    // below it (Qt places the scroll bar by the frame alone, down to the frame's inner bottom,
    // whatever the viewport's margins). Whole scales keep the usual frame and layout.
    bool Fractional() const { return devicePixelRatioF() != std::floor(devicePixelRatioF()); }

    void KeepBottomEdge()
    {
        setViewportMargins(0, 0, 0, Fractional() ? 1 : 0);
        edgeUnderScrollBar_->setVisible(Fractional());
    }

    void DrawBottomEdge()
    {
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        option.rect.setBottom(option.rect.bottom() - 1);
        style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
    }

    // Only the left button selects; a click elsewhere than on an entry selects nothing.
    bool PressesAnEntry(const QMouseEvent& event) const
    {
        return event.button() == Qt::LeftButton && indexAt(event.position().toPoint()).isValid();
    }

    // Outside the whole list, frame and scroll bar included; positions come in the viewport's
    // coordinates.
    bool Outside(const QMouseEvent& event) const
    {
        return !rect().contains(viewport()->mapToParent(event.position().toPoint()));
    }

    // The drag took the release: the press ends here, with no selecting on and no scrolling on.
    void EndPressByDrag()
    {
        press_ = Press::EndedByDrag;
        stopAutoScroll();
        setState(NoState);
    }

    // What the left button's press was: none (or one off the entries), one on an entry, or one
    // that a drag out of the list has ended.
    enum class Press { None, OnEntry, EndedByDrag };

    TCustomListBox& owner_;
    QWidget* edgeUnderScrollBar_ = new QWidget;
    Press press_ = Press::None;
};

class TCustomListBox::Delegate : public QStyledItemDelegate
{
public:
    Delegate(TCustomListBox& owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Application->ProcessMessage([&] { owner_.DrawItem(*painter, option, index.row()); });
    }

    void BasePaint(QPainter& painter, const QStyleOptionViewItem& option, int row) const
    {
        QStyledItemDelegate::paint(&painter, option, owner_.items_.index(row));
    }

private:
    TCustomListBox& owner_;
};

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner)
{
    auto* view = new ListView(*this);
    view->setModel(&items_);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);
    view->setItemDelegate(new Delegate(*this, view));
    SetWidget(view);
    SetItemHeight(itemHeight_);
}

TCustomListBox::~TCustomListBox()
{
    DestroyWidget();
}

QListView* TCustomListBox::View() const
{
    return static_cast<QListView*>(Widget());
}

int TCustomListBox::ItemIndex() const
{
    const QModelIndexList selected = View()->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void TCustomListBox::SetItemIndex(int index)
{
    QItemSelectionModel* selection = View()->selectionModel();
    const QSignalBlocker blocker(selection);
    if (index < 0 || index >= items_.Count()) {
        selection->clear();
    } else {
        const QModelIndex row = items_.index(index);
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        View()->scrollTo(row);
    }
    View()->viewport()->update();
    AnnounceCurrent();
}

void TCustomListBox::SetItemHeight(int height)
{
    if (height <= 0)
        return;
    itemHeight_ = height;
    items_.SetRowHeight(height);
}

void TCustomListBox::UserMayHaveSelected(int before)
{
    if (ItemIndex() == before)
        return;
    Application->ProcessMessage([this] { Click(); });
}

bool TCustomListBox::DragOut()
{
    return false;
}

bool TCustomListBox::DraggedOut()
{
    bool dragged = false;
    Application->ProcessMessage([&] { dragged = DragOut(); });
    return dragged;
}

void TCustomListBox::AnnounceCurrent()
{
    QListView* view = View();
    const QModelIndex current = view->currentIndex();
    if (!QAccessible::isActive() || !view->hasFocus() || !current.isValid())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    QAccessibleInterface* entry = table ? table->cellAt(current.row(), 0) : nullptr;
    if (!entry)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(list->indexOfChild(entry));
    QAccessible::updateAccessibility(&event);
}

void TCustomListBox::Click()
{
    if (OnClick)
        OnClick(this);
}

void TCustomListBox::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TCustomListBox::DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int index)
{
    static_cast<Delegate*>(View()->itemDelegate())->BasePaint(painter, option, index);
}

bool TCustomListBox::AllowQtKey(const QKeyEvent& event) const
{
    return event.key() != Qt::Key_Space;
}

bool TCustomListBox::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TCustomListBox>;
    static const P properties{
        P::Int<&TCustomListBox::SetItemHeight>("ItemHeight"),
        P::Event<&TCustomListBox::OnClick>("OnClick"),
        P::Event<&TCustomListBox::OnDblClick>("OnDblClick"),
    };
    return properties.Read(*this, name, value, reader) || TWinControl::ReadProperty(name, value, reader);
}

} // namespace plat
