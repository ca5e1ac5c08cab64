// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TListItems.h"

#include "platform/forms/DisplayText.h"
#include "platform/forms/EStringListError.h"

#include <QSize>

namespace plat
{

// Holds list entries in a vector and, as a Qt model, tells attached views about each change to
// them. Single inserts and deletes are announced row by row while no update is open. Between
// BeginUpdate and EndUpdate they change the vector silently, and the closing reset makes views
// read everything again. Clear and Assign always go through such a reset.
void TListItems::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError::IndexOutOfBounds(index);
}

const std::string& TListItems::Strings(int index) const
{
    CheckIndex(index);
    return items_[std::size_t(index)];
}

int TListItems::Add(const std::string& text)
{
    Insert(Count(), text);
    return Count() - 1;
}

void TListItems::Insert(int index, const std::string& text)
{
    // Unlike CheckIndex, this accepts index == Count(), which appends; Add relies on it.
    if (index < 0 || index > Count())
        throw EStringListError::IndexOutOfBounds(index);
    // Qt requires the begin call before the vector changes and the end call after it. Inside an
    // update the open reset already covers the change.
    if (updateLevel_ == 0)
        beginInsertRows(QModelIndex(), index, index);
    items_.insert(items_.begin() + index, text);
    if (updateLevel_ == 0)
        endInsertRows();
}

void TListItems::Delete(int index)
{
    CheckIndex(index);
    if (updateLevel_ == 0)
        beginRemoveRows(QModelIndex(), index, index);
    items_.erase(items_.begin() + index);
    if (updateLevel_ == 0)
        endRemoveRows();
}

void TListItems::Clear()
{
    BeginUpdate();
    items_.clear();
    EndUpdate();
}

void TListItems::Assign(std::vector<std::string> texts)
{
    BeginUpdate();
    items_ = std::move(texts);
    EndUpdate();
}

int TListItems::IndexOf(const std::string& text) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == text)
            return int(i);
    return -1;
}

void TListItems::BeginUpdate()
{
    // Calls nest: only the outermost one starts the reset, so Clear within a caller's update joins
    // that update.
    if (updateLevel_++ == 0)
        beginResetModel();
}

void TListItems::EndUpdate()
{
    // A call with no matching BeginUpdate does nothing, so the level never drops below 0.
    if (updateLevel_ > 0 && --updateLevel_ == 0)
        endResetModel();
}

void TListItems::SetRowHeight(int height)
{
    rowHeight_ = height;
    // With no entries the last row would be -1, so nothing is announced.
    if (!items_.empty() && updateLevel_ == 0)
        Q_EMIT dataChanged(createIndex(0, 0), createIndex(Count() - 1, 0), {Qt::SizeHintRole});
}

void TListItems::SetTextColor(const QColor& color)
{
    textColor_ = color;
}

int TListItems::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TListItems::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ToDisplay(items_[std::size_t(index.row())]);
    case Qt::SizeHintRole:
        // An invalid QVariant leaves the height to the view's style.
        return rowHeight_ > 0 ? QVariant(QSize(1, rowHeight_)) : QVariant();
    case Qt::ForegroundRole:
        return textColor_.isValid() ? QVariant(textColor_) : QVariant();
    default:
        return {};
    }
}

} // namespace plat
