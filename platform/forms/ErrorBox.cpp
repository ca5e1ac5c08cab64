// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/ErrorBox.h"

#include "platform/forms/DisplayText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace plat
{

// Prepares an error message's text and shows it in a modal box, handing activation back
// afterwards.
std::string ErrorBoxText(const std::string& message)
{
    // Compared as unsigned, so a message ending in a non-ASCII UTF-8 byte gets its full stop too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // Becomes null if the window is destroyed while the box's event loop runs.
    QPointer<QWidget> previous = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, ToDisplay(caption), ToDisplay(text), QMessageBox::Ok, previous);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (previous) {
        previous->activateWindow();
        QApplication::setActiveWindow(previous);
    }
}

} // namespace plat
