// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A drop target for the end-to-end tests: a small window titled "DropTarget" that takes drops of
// URLs for a copy, the way a file manager's folder window does, and prints each drop on stdout as
// one line: "drop" and the URLs it carried, percent-encoded as they travelled, separated by
// spaces. A drag that only passes over it prints nothing. It is cyan (#00ffff) all over.
//
// Usage: DropTarget [--at X,Y]
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QStringList>
#include <QTextStream>
#include <QUrl>
#include <cstdio>

namespace
{

class DropLabel : public QLabel
{
public:
    DropLabel()
    {
        setText(QStringLiteral("drop files here"));
        setAlignment(Qt::AlignCenter);
        setWindowTitle(QStringLiteral("DropTarget"));
        setFixedSize(160, 80);
        QPalette cyan = palette();
        cyan.setColor(QPalette::Window, QColor(0x00, 0xff, 0xff));
        setPalette(cyan);
        setAutoFillBackground(true);
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { offer(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { offer(event); }

    void dropEvent(QDropEvent* event) override
    {
        if (!offer(event))
            return;
        QTextStream out(stdout);
        out << "drop";
        for (const QUrl& url : event->mimeData()->urls())
            out << ' ' << url.toEncoded();
        out << Qt::endl;
    }

private:
    static bool offer(QDropEvent* event)
    {
        if (!event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
            event->ignore();
            return false;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QPoint at(0, 0);
    if (args.size() == 2 && args.first() == QStringLiteral("--at")) {
        const QStringList xy = args.at(1).split(',');
        if (xy.size() == 2)
            at = QPoint(xy.at(0).toInt(), xy.at(1).toInt());
    } else if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: DropTarget [--at X,Y]\n");
        return 2;
    }
    DropLabel label;
    label.move(at);
    label.show();
    return app.exec();
}
