// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TApplication.h"

#include <string>
#include <vector>

// Captures what the application reports instead of showing the error box, for one test.
class ReportCapture
{
public:
    struct Report {
        std::string caption;
        std::string text;
    };

    ReportCapture()
    {
        plat::Application->SetReportHook([this](const std::string& caption, const std::string& text) {
            Reports.push_back({caption, text});
        });
    }
    ~ReportCapture() { plat::Application->SetReportHook(nullptr); }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& report : Reports)
            texts.push_back(report.text);
        return texts;
    }

    std::vector<Report> Reports;
};
