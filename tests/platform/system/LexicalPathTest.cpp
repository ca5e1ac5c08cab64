// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/LexicalPath.h"

#include <gtest/gtest.h>
#include <map>

using namespace plat;

namespace
{

// Checks how ResolvePathText turns a text and a current directory into a full path. The first test
// sends each Case row through resolve(), which also supplies the folder kept for each drive
// letter, and compares the full text, the root length and both flags. The second test sends in
// texts that must fail and compares the error code alone.
struct Case {
    std::string text, current, expected;
    // Counts the root without its closing separator: 2 for "C:", and 11 for "\\srv\share" (2 + 3 +
    // 1 + 5).
    std::size_t rootLength;
    // Both default to false, so a row that leaves them out still asserts that the flag is clear.
    bool wildcards = false, trailingSeparator = false;
};

// Plays the part of the system's per-drive folders: the lambda is asked for a letter and answers
// with the folder that drive is at.
FullPathText resolve(const std::string& text, const std::string& current)
{
    // The small "d" is deliberate: the row "D:" expects "d:\Music\Jazz", so the spelling comes
    // from the kept folder and not from the text.
    const std::map<char, std::string> kept{{'D', "d:\\Music\\Jazz"}};
    return ResolvePathText(text, current, [&](char letter) {
        // The current directory speaks for its own drive. Only its letter is folded, so `letter`
        // has to arrive as a capital; a share such as "\\srv\share" has no colon at index 1 and
        // never matches.
        if (current.size() > 1 && current[1] == ':' && std::toupper(current[0]) == letter)
            return current;
        const auto it = kept.find(letter);
        // An empty answer means that no folder is kept for the drive, and the path then starts at
        // its root: "E:" gives "E:\".
        return it == kept.end() ? std::string() : it->second;
    });
}

TEST(LexicalPathTest, ResolvesEveryFormOfPathText)
{
    // ".." stops at the root. "a\..\..\b" in C:\Sounds enters a, leaves it, leaves Sounds and ends
    // as C:\b. Strings with a NUL are built with an explicit length, as a plain literal would be
    // cut there before the call.
    const std::vector<Case> cases{
        {"C:\\Sounds\\ding.wav", "C:\\", "C:\\Sounds\\ding.wav", 2},
        {"c:\\SOUNDS\\", "C:\\", "c:\\SOUNDS", 2, false, true},
        {"C:/a//b/./c/", "C:\\", "C:\\a\\b\\c", 2, false, true},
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
        // A '*' or '?' in a name of the text's own is marked; a name of the folder it is relative
        // to, or one that ".." takes back, does not count.
        {"Sounds\\*.wav", "C:\\", "C:\\Sounds\\*.wav", 2, true},
        {"S*\\Media", "C:\\", "C:\\S*\\Media", 2, true},
        {"C:\\Sounds\\ding?.wav", "D:\\", "C:\\Sounds\\ding?.wav", 2, true},
        {"S*\\..\\Sounds", "C:\\", "C:\\Sounds", 2},
        {"x.wav", "C:\\Odd*", "C:\\Odd*\\x.wav", 2},
        {"..\\Odd?", "C:\\Odd?", "C:\\Odd?", 2, true},
        {"D:x", "C:\\", "d:\\Music\\Jazz\\x", 2},
        // So is a separator after the last name, which only a folder may have; not a root's.
        {"Sounds\\a.wav\\", "C:\\", "C:\\Sounds\\a.wav", 2, false, true},
        {"Sounds\\a.wav\\.\\", "C:\\", "C:\\Sounds\\a.wav", 2, false, true},
        {"Sounds\\*\\", "C:\\", "C:\\Sounds\\*", 2, true, true},
        {"Sounds\\a.wav\\.", "C:\\", "C:\\Sounds\\a.wav", 2},
        {"Sounds\\a.wav\\..", "C:\\", "C:\\Sounds", 2},
        {"..\\", "C:\\Sounds\\Media", "C:\\Sounds", 2, false, true},
        {"C:\\", "D:\\", "C:\\", 2},
        {"\\\\srv\\share\\", "C:\\", "\\\\srv\\share\\", 11},
        {std::string("a.wav\\\0x", 8), "C:\\", "C:\\a.wav", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + c.current);
        const FullPathText full = resolve(c.text, c.current);
        EXPECT_EQ(full.error, ERROR_SUCCESS);
        EXPECT_EQ(full.text, c.expected);
        EXPECT_EQ(full.rootLength, c.rootLength);
        EXPECT_EQ(full.wildcards, c.wildcards);
        EXPECT_EQ(full.trailingSeparator, c.trailingSeparator);
    }
}

TEST(LexicalPathTest, RejectsTextsThatNameNoPlace)
{
    // Two backslashes alone are an invalid name, but a server without a share, or a share without
    // a server, is a bad network path.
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
