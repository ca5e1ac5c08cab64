// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/CurrentDirectory.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/DriveMap.h"
#include "platform/system/FileSystemWait.h"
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

State& ProcessState()
{
    static State s;
    return s;
}

bool IsDrivePath(std::string_view text)
{
    return text.size() >= 2 && text[1] == ':';
}

void Remember(State& s, std::string text)
{
    if (IsDrivePath(text))
        s.folders[AsciiUpper(text[0])] = text;
    s.current = std::move(text);
}

State& Initialised()
{
    State& s = ProcessState();
    if (!s.initialised)
        CurrentDirectory::Reset();
    return s;
}

std::string RealWorkingDirectory()
{
    std::string buffer(4096, '\0');
    if (!getcwd(buffer.data(), buffer.size()))
        return {};
    buffer.resize(buffer.find('\0'));
    return buffer;
}

} // namespace

std::string CurrentDirectory::Text()
{
    return Initialised().current;
}

FullPathText CurrentDirectory::Resolve(std::string_view pathText)
{
    const State& s = Initialised();
    return ResolvePathText(pathText, s.current, [&s](char letter) -> std::string {
        if (IsDrivePath(s.current) && AsciiUpper(s.current[0]) == letter)
            return s.current;
        const auto it = s.folders.find(letter);
        return it == s.folders.end() ? std::string() : it->second;
    });
}

DWORD CurrentDirectory::Change(std::string_view pathText)
{
    // The move looks the folder up: on a share that stops answering, it waits off the GUI thread.
    return FileSystemWait::Run([pathText] { return ChangeHere(pathText); });
}

DWORD CurrentDirectory::ChangeHere(std::string_view pathText)
{
    State& s = Initialised();
    const PathLocation location = LocatePathText(pathText);
    if (location.error != ERROR_SUCCESS)
        return location.error;
    // The platform keeps the folder with a trailing backslash within MAX_PATH - 1 characters.
    if (!location.isRoot && location.text.size() + 1 > MAX_PATH - 1)
        return ERROR_FILENAME_EXCED_RANGE;
    if (chdir(location.posix.c_str()) != 0) {
        const DWORD error = AccessError(location, errno, true);
        // A file is no folder (267); followed by a separator, it is no valid name at all.
        return error == ERROR_DIRECTORY && location.trailingSeparator ? ERROR_INVALID_NAME : error;
    }
    Remember(s, location.text);
    return ERROR_SUCCESS;
}

void CurrentDirectory::Reset()
{
    State& s = ProcessState();
    s = State{};
    s.initialised = true;
    const DriveMap& map = DriveMap::Current();

    const std::string here = PathTextFromPosix(RealWorkingDirectory());
    if (!here.empty() && here.size() < MAX_PATH) {
        Remember(s, here);
        return;
    }
    const Drive* start = map.Find('C');
    if (!start && !map.Drives().empty())
        start = &map.Drives().front();
    if (!start) {
        s.current = "C:\\";
        return;
    }
    Remember(s, std::string{start->letter, ':', '\\'});
    // When even the root cannot be entered, the next change of directory reports why.
    [[maybe_unused]] const int entered = chdir(start->root.c_str());
}

bool SetCurrentDirectoryA(const std::string& path)
{
    const DWORD error = CurrentDirectory::Change(path);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return false;
    }
    return true;
}

std::string GetCurrentDirectoryA()
{
    return CurrentDirectory::Text();
}

} // namespace plat
