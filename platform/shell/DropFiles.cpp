// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/shell/DropFiles.h"

#include "platform/forms/Messages.h"
#include "platform/system/PathConversion.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace plat
{

struct DropHandle {
    std::vector<std::string> names;
};

namespace
{

std::set<HDROP>& LiveHandles()
{
    static std::set<HDROP> handles;
    return handles;
}

bool IsLive(HDROP drop)
{
    return drop && LiveHandles().count(drop) != 0;
}

// The local files of a drop, as path texts. The path is taken from the URL's encoded form so that
// a name that is not valid UTF-8 keeps its bytes.
std::vector<std::string> DroppedFiles(const QMimeData* data)
{
    std::vector<std::string> names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QByteArray posix = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!posix.isEmpty())
            names.push_back(PathTextFromPosix(posix.toStdString()));
    }
    return names;
}

// Takes file drops for a registered window and all its controls, so that a control's own drop
// handling (a line edit inserting the text of a URL) never sees them.
class DropTarget : public QObject
{
public:
    explicit DropTarget(QWidget* window) : QObject(window), window_(window) {}

    void Watch(QWidget* widget)
    {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return Offer(static_cast<QDropEvent*>(event));
        case QEvent::Drop:
            return Drop(static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    // Qt names a source only for a drag started in this program.
    static bool Refused(const QDropEvent& event)
    {
        return event.source() != nullptr || DroppedFiles(event.mimeData()).empty();
    }

    bool Offer(QDropEvent* event)
    {
        if (Refused(*event)) {
            event->ignore();
            return true;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }

    bool Drop(QDropEvent* event)
    {
        if (Refused(*event)) {
            event->ignore();
            return true;
        }
        std::vector<std::string> names = DroppedFiles(event->mimeData());
        event->setDropAction(Qt::CopyAction);
        event->accept();
        PostMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(NewDropHandle(std::move(names))), 0);
        return true;
    }

    QWidget* window_;
};

} // namespace

void DragAcceptFiles(HWND window, bool accept)
{
    if (!window || !accept)
        return;
    auto* target = new DropTarget(window);
    target->Watch(window);
    for (QWidget* child : window->findChildren<QWidget*>())
        target->Watch(child);
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!IsLive(drop))
        return 0;
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(drop->names.size());
    if (index >= drop->names.size())
        return 0;
    const std::string& name = drop->names[index];
    if (!buffer)
        return static_cast<UINT>(name.size());
    if (size == 0)
        return 0;
    const std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

std::string DragQueryFileName(HDROP drop, UINT index)
{
    std::string name(DragQueryFileA(drop, index, nullptr, 0), '\0');
    if (!name.empty())
        DragQueryFileA(drop, index, name.data(), static_cast<UINT>(name.size() + 1));
    return name;
}

void DragFinish(HDROP drop)
{
    if (LiveHandles().erase(drop) != 0)
        delete drop;
}

HDROP NewDropHandle(std::vector<std::string> names)
{
    auto handle = std::make_unique<DropHandle>(DropHandle{std::move(names)});
    LiveHandles().insert(handle.get());
    return handle.release();
}

int LiveDropHandles()
{
    return static_cast<int>(LiveHandles().size());
}

// The URL is built from the path's bytes, the way a drop reads it, so that a name that is not
// valid UTF-8 arrives as the same bytes.
std::unique_ptr<QMimeData> NewFileDragData(const std::vector<std::string>& pathTexts)
{
    QList<QUrl> urls;
    for (const std::string& text : pathTexts) {
        const std::string posix = PosixPathOf(text);
        if (!posix.empty())
            urls.append(
                QUrl::fromEncoded("file://" + QByteArray::fromStdString(posix).toPercentEncoding("/")));
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

bool DragFilesOut(HWND source, const std::vector<std::string>& pathTexts)
{
    std::unique_ptr<QMimeData> data = NewFileDragData(pathTexts);
    if (data->urls().isEmpty() || !source)
        return false;
    auto* drag = new QDrag(source); // Qt deletes it once the drag has ended
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    return true;
}

} // namespace plat
