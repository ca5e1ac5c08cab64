// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A drag source for the end-to-end tests: a small window titled "DragSource" that starts a drag
// of the local files named on its command line when the mouse is pressed on it, the way a file
// manager does. Each drag carries the files as URLs, in the order given. After a drag it prints
// "dropped" (or "cancelled") on stdout, with the time the drag ended, and waits for the next.
// "--url URL" puts URL, already percent-encoded, in the place of a file: a name no command line
// can carry (one with a NUL, say) travels so. It is magenta (#ff00ff) all over, so that a test
// finds it on a picture of the screen where it cannot ask where the window is (Wayland).
//
// Usage: DragSource [--at X,Y] (FILE | --url URL)...
#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QStringList>
#include <QTextStream>
#include <QUrl>
#include <cstdio>

namespace
{

class DragLabel : public QLabel
{
public:
    explicit DragLabel(QList<QUrl> urls) : urls_(std::move(urls))
    {
        setText(QStringLiteral("drag %1 file(s)").arg(urls_.size()));
        setAlignment(Qt::AlignCenter);
        setWindowTitle(QStringLiteral("DragSource"));
        setFixedSize(160, 80);
        QPalette magenta = palette();
        magenta.setColor(QPalette::Window, QColor(0xff, 0x00, 0xff));
        setPalette(magenta);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        data->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        QTextStream(stdout) << (action == Qt::IgnoreAction ? "cancelled " : "dropped ")
                            << QDateTime::currentMSecsSinceEpoch() << Qt::endl;
    }

private:
    QList<QUrl> urls_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QPoint at(0, 0);
    if (args.size() >= 2 && args.first() == QStringLiteral("--at")) {
        const QStringList xy = args.at(1).split(',');
        if (xy.size() == 2)
            at = QPoint(xy.at(0).toInt(), xy.at(1).toInt());
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: DragSource [--at X,Y] (FILE | --url URL)...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--url") && i + 1 < args.size())
            urls.append(QUrl::fromEncoded(args.at(++i).toLatin1()));
        else
            urls.append(QUrl::fromLocalFile(args.at(i)));
    }
    DragLabel label(urls);
    label.move(at);
    label.show();
    return app.exec();
}
