// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/shell/DropFiles.h"

#include "platform/forms/Messages.h"
#include "platform/forms/TApplication.h"

#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace plat;

TEST(DropFilesTest, DropHandleQueryContract)
{
    const int before = LiveDropHandles();
    HDROP drop = NewDropHandle({"C:\\Sounds\\ding.wav", "C:\\b.wav"});
    EXPECT_EQ(LiveDropHandles(), before + 1);

    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 18u);
    EXPECT_EQ(DragQueryFileA(drop, 2, nullptr, 0), 0u);

    char buffer[261];
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, 260), 18u);
    EXPECT_STREQ(buffer, "C:\\Sounds\\ding.wav");
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, 5), 4u); // truncated, always terminated
    EXPECT_STREQ(buffer, "C:\\S");
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, 0), 0u);
    EXPECT_EQ(DragQueryFileName(drop, 1), "C:\\b.wav");
    EXPECT_EQ(DragQueryFileName(drop, 2), "");

    DragFinish(drop);
    EXPECT_EQ(LiveDropHandles(), before);
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, 260), 0u); // released: nothing to fetch
    EXPECT_EQ(DragQueryFileName(drop, 0), "");
    DragFinish(drop); // a second release is ignored
    DragFinish(nullptr);
    EXPECT_EQ(LiveDropHandles(), before);
}

namespace
{

// Drops mime data on a widget the way Qt delivers a drop from another program.
bool dropOn(QWidget* target, QMimeData* data)
{
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

class DropFilesTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit = new QLineEdit("C:\\", &window);
        DragAcceptFiles(&window, true);
        Application->OnMessage = TMessageEvent(std::function<void(TMsg&, bool&)>([this](TMsg& msg, bool&) {
            if (msg.message != WM_DROPFILES)
                return;
            HDROP drop = reinterpret_cast<HDROP>(msg.wParam);
            for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); ++i)
                received.push_back(DragQueryFileName(drop, i));
            DragFinish(drop);
        }));
    }
    void TearDown() override { Application->OnMessage = TMessageEvent(); }

    QWidget window;
    QLineEdit* edit;
    std::vector<std::string> received;
};

} // namespace

TEST_F(DropFilesTargetTest, LocalFilesDroppedOnAnyControlArePostedAsOneDrop)
{
    const int before = LiveDropHandles();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile("/tmp/a b.wav"), QUrl("https://example.org/x.wav"),
                   QUrl::fromLocalFile("/tmp/c.wav")});
    EXPECT_TRUE(dropOn(edit, data));
    EXPECT_EQ(edit->text(), "C:\\"); // the line edit did not take the text of the URLs
    QTRY_COMPARE(received.size(), std::size_t(2));
    EXPECT_EQ(received[0], "C:\\tmp\\a b.wav");
    EXPECT_EQ(received[1], "C:\\tmp\\c.wav");
    EXPECT_EQ(LiveDropHandles(), before);
    delete data;
}

TEST_F(DropFilesTargetTest, NameBytesThatAreNotUtf8SurviveTheDrop)
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromEncoded("file:///tmp/caf%E9.wav")});
    EXPECT_TRUE(dropOn(&window, data));
    QTRY_COMPARE(received.size(), std::size_t(1));
    EXPECT_EQ(received[0], "C:\\tmp\\caf\xe9.wav");
    delete data;
}

// A name with a backslash or a colon would name another file as a path text, and one with a NUL
// would end at the NUL: such a name reaches the program as no name at all.
TEST_F(DropFilesTargetTest, NamesNoPathTextCanHoldArriveEmpty)
{
    for (const char* url :
         {"file:///tmp/a%5Cb.wav", "file:///tmp/12:30.wav", "file:///tmp/m0000.wav%00.txt"}) {
        SCOPED_TRACE(url);
        received.clear();
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromEncoded(url)});
        EXPECT_TRUE(dropOn(&window, data));
        QTRY_COMPARE(received.size(), std::size_t(1));
        EXPECT_EQ(received[0], "");
        delete data;
    }
}

TEST_F(DropFilesTargetTest, DropsWithoutLocalFilesAreRefused)
{
    auto* text = new QMimeData;
    text->setText("C:\\Sounds");
    auto* web = new QMimeData;
    web->setUrls({QUrl("https://example.org/x.wav")});
    EXPECT_FALSE(dropOn(edit, text));
    EXPECT_FALSE(dropOn(&window, web));
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    delete text;
    delete web;
}

// What a drag out of the program carries: file URLs made from the names' bytes, which a drop
// reads back as the same path texts. A name that is no place travels not at all.
TEST_F(DropFilesTargetTest, FilesDraggedOutTravelAsFileUrlsOfTheSameNames)
{
    const struct {
        const char* pathText;
        const char* url;
    } files[] = {
        {"C:\\tmp\\a b.wav", "file:///tmp/a%20b.wav"},
        {"C:\\tmp\\caf\xe9.wav", "file:///tmp/caf%E9.wav"}, // not UTF-8
        {"C:\\tmp\\100%#?.wav", "file:///tmp/100%25%23%3F.wav"},
    };
    std::vector<std::string> names;
    QStringList urls;
    for (const auto& file : files) {
        names.push_back(file.pathText);
        urls.append(file.url);
    }
    names.push_back("\\\\nohost\\share\\x.wav"); // an unmounted share

    const std::unique_ptr<QMimeData> data = NewFileDragData(names);
    EXPECT_TRUE(data->hasFormat("text/uri-list"));
    QStringList carried;
    for (const QUrl& url : data->urls())
        carried.append(QString::fromLatin1(url.toEncoded()));
    EXPECT_EQ(carried, urls);

    EXPECT_TRUE(dropOn(&window, data.get())); // from another program, which Qt names no source
    names.pop_back();
    QTRY_COMPARE(received.size(), names.size());
    EXPECT_EQ(received, names);
}

TEST_F(DropFilesTargetTest, NoDragStartsWithoutAFileThatIsAPlace)
{
    EXPECT_FALSE(DragFilesOut(&window, {}));
    EXPECT_FALSE(DragFilesOut(&window, {"\\\\nohost\\share\\x.wav"}));
}
