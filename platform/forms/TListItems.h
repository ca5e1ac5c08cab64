// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <string>
#include <vector>

namespace plat
{

// The entries of a list or combo control: texts as bytes (kept exactly as given). Also the Qt model
// the control's view shows. Bulk changes (Assign, or Add between BeginUpdate and EndUpdate) reset the model
// once, so 100,000 entries fill at once; nothing is sorted here.
class TListItems : public QAbstractListModel
{
public:
    TListItems() = default;

    int Count() const { return int(items_.size()); }
    // The entry text; EStringListError for an index outside 0..Count-1.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }

    int Add(const std::string& text);
    void Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    void Assign(std::vector<std::string> texts);
    int IndexOf(const std::string& text) const; // exact comparison; -1 when absent

    void BeginUpdate();
    void EndUpdate();

    // Row height the view uses (0: the style's own); colour of the texts (invalid: palette's).
    void SetRowHeight(int height);
    void SetTextColor(const QColor& color);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void CheckIndex(int index) const;

    std::vector<std::string> items_;
    int updateLevel_ = 0;
    int rowHeight_ = 0;
    QColor textColor_;
};

} // namespace plat
