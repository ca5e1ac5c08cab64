// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/CurrentDirectory.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/DriveMap.h"
#include "platform/system/LastError.h"
#include "platform/system/PathConversion.h"

#include <cerrno>
#include <map>
#include <unistd.h>

namespace plat
{

namespace
{

struct State {
    bool initialised = false;
    std::string current;                 // full path text
    std::map<char, std::string> folders; // upper-case letter -> last folder on that drive
};

State& state()
{
    static State s;
    return s;
}

bool isDrivePath(std::string_view text)
{
    return text.size() >= 2 && text[1] == ':';
}

void remember(State& s, std::string text)
{
    if (isDrivePath(text))
        s.folders[AsciiUpper(text[0])] = text;
    s.current = std::move(text);
}

State& initialised()
{
    State& s = state();
    if (!s.initialised)
        CurrentDirectory::reset();
    return s;
}

std::string realWorkingDirectory()
{
    std::string buffer(4096, '\0');
    if (!getcwd(buffer.data(), buffer.size()))
        return {};
    buffer.resize(buffer.find('\0'));
    return buffer;
}

} // namespace

std::string CurrentDirectory::text()
{
    return initialised().current;
}

FullPathText CurrentDirectory::resolve(std::string_view pathText)
{
    const State& s = initialised();
    return ResolvePathText(pathText, s.current, [&s](char letter) -> std::string {
        if (isDrivePath(s.current) && AsciiUpper(s.current[0]) == letter)
            return s.current;
        const auto it = s.folders.find(letter);
        return it == s.folders.end() ? std::string() : it->second;
    });
}

DWORD CurrentDirectory::change(std::string_view pathText)
{
    State& s = initialised();
    const PathLocation location = LocatePathText(pathText);
    if (location.error != ERROR_SUCCESS)
        return location.error;
    // The platform keeps the folder with a trailing backslash within MAX_PATH - 1 characters.
    if (!location.isRoot && location.text.size() + 1 > MAX_PATH - 1)
        return ERROR_FILENAME_EXCED_RANGE;
    if (chdir(location.posix.c_str()) != 0)
        return AccessError(location, errno, true);
    remember(s, location.text);
    return ERROR_SUCCESS;
}

void CurrentDirectory::reset()
{
    State& s = state();
    s = State{};
    s.initialised = true;
    const DriveMap& map = DriveMap::current();

    const std::string here = PathTextFromPosix(realWorkingDirectory());
    if (!here.empty() && here.size() < MAX_PATH) {
        remember(s, here);
        return;
    }
    const Drive* start = map.find('C');
    if (!start && !map.drives().empty())
        start = &map.drives().front();
    if (!start) {
        s.current = "C:\\";
        return;
    }
    remember(s, std::string{start->letter, ':', '\\'});
    // When even the root cannot be entered, the next change of directory reports why.
    [[maybe_unused]] const int entered = chdir(start->root.c_str());
}

bool SetCurrentDirectoryA(const std::string& path)
{
    const DWORD error = CurrentDirectory::change(path);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return false;
    }
    return true;
}

std::string GetCurrentDirectoryA()
{
    return CurrentDirectory::text();
}

} // namespace plat
