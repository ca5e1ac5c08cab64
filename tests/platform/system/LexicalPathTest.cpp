// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/LexicalPath.h"

#include <gtest/gtest.h>
#include <map>

using namespace plat;

namespace
{

struct Case {
    std::string text, current, expected;
    std::size_t rootLength;
};

FullPathText resolve(const std::string& text, const std::string& current)
{
    const std::map<char, std::string> kept{{'D', "d:\\Music\\Jazz"}};
    return ResolvePathText(text, current, [&](char letter) {
        if (current.size() > 1 && current[1] == ':' && std::toupper(current[0]) == letter)
            return current;
        const auto it = kept.find(letter);
        return it == kept.end() ? std::string() : it->second;
    });
}

TEST(LexicalPathTest, ResolvesEveryFormOfPathText)
{
    const std::vector<Case> cases{
        {"C:\\Sounds\\ding.wav", "C:\\", "C:\\Sounds\\ding.wav", 2},
        {"c:\\SOUNDS\\", "C:\\", "c:\\SOUNDS", 2},
        {"C:/a//b/./c/", "C:\\", "C:\\a\\b\\c", 2},
        {"Media", "C:\\Sounds", "C:\\Sounds\\Media", 2},
        {"..", "C:\\Sounds", "C:\\", 2},
        {"..\\..\\..", "C:\\Sounds", "C:\\", 2},
        {"a\\..\\..\\b", "C:\\Sounds", "C:\\b", 2},
        {".", "C:\\", "C:\\", 2},
        {"\\Media", "C:\\Sounds", "C:\\Media", 2},
        {"\\", "\\\\srv\\share\\a", "\\\\srv\\share\\", 11},
        {"x", "\\\\srv\\share", "\\\\srv\\share\\x", 11},
        {"..", "\\\\srv\\share\\a", "\\\\srv\\share\\", 11},
        {"\\\\srv\\share\\a\\..\\..\\..", "C:\\", "\\\\srv\\share\\", 11},
        {"D:", "C:\\Sounds", "d:\\Music\\Jazz", 2},
        {"D:..\\Rock", "C:\\Sounds", "d:\\Music\\Rock", 2},
        {"E:", "C:\\Sounds", "E:\\", 2},
        {"e:x", "C:\\Sounds", "e:\\x", 2},
        {"C:", "C:\\Sounds", "C:\\Sounds", 2},
        {"c:Media", "C:\\Sounds", "C:\\Sounds\\Media", 2},
        {"ding...wav", "C:\\", "C:\\ding...wav", 2},
        {"caf\xe9\\\xff", "C:\\", "C:\\caf\xe9\\\xff", 2},
        {std::string("a\0b", 3), "C:\\", "C:\\a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + c.current);
        const FullPathText full = resolve(c.text, c.current);
        EXPECT_EQ(full.error, ERROR_SUCCESS);
        EXPECT_EQ(full.text, c.expected);
        EXPECT_EQ(full.rootLength, c.rootLength);
    }
}

TEST(LexicalPathTest, RejectsTextsThatNameNoPlace)
{
    const std::vector<std::pair<std::string, DWORD>> cases{
        {"", ERROR_INVALID_NAME},
        {"\\\\", ERROR_INVALID_NAME},
        {"\\\\server", ERROR_BAD_NETPATH},
        {"\\\\server\\", ERROR_BAD_NETPATH},
        {"\\\\\\share", ERROR_BAD_NETPATH},
        // A colon within a name.
        {"C:\\a:b", ERROR_INVALID_NAME},
        {"12:30.wav", ERROR_INVALID_NAME},
        {"C:\\x\\c:d\\e", ERROR_INVALID_NAME},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(resolve(text, "C:\\").error, code);
    }
}

} // namespace
