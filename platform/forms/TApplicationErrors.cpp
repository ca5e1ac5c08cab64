// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object's error reports: the message of a caught error, shown in the error box
// or handed to the test hook.

#include "platform/forms/ErrorBox.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TApplication.h"

namespace plat
{

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    try {
        ShowException(message);
    } catch (...) {
        // The report itself failed (out of memory); there is nowhere left to tell.
    }
}

void TApplication::ShowException(const std::string& message)
{
    const std::string text = ErrorBoxText(message);
    if (reportHook_)
        reportHook_(title_, text);
    else {
        ++errorBoxesShown_;
        struct Leave {
            int& count;
            ~Leave() { --count; }
        } leave{errorBoxesShown_};
        ShowErrorBox(title_, text);
    }
}

} // namespace plat
