// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/DriveEntries.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/Volumes.h"

#include <QString>

namespace browse
{

using namespace plat;

namespace
{

std::string BracketedLabel(char letter)
{
    // The label is read with the system's critical-error dialogs off: a drive without a medium
    // simply has no label.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    std::string label;
    // A failed read still yields "[]", so the drive stays in the list, as "d: []".
    if (!GetVolumeInformationA(std::string{letter, ':', '\\'}, &label, nullptr))
        label.clear();
    // Reached whether or not the read succeeded, so the caller's error mode always comes back.
    SetErrorMode(oldMode);
    return "[" + label + "]";
}

std::string RemoteNameOrLabel(char letter)
{
    std::string remote;
    if (WNetGetConnectionA(std::string{AsciiUpper(letter), ':'}, remote) == NO_ERROR)
        return remote;
    return BracketedLabel(letter);
}

std::string EntryText(char letter, UINT kind)
{
    const std::string drive{letter, ':'};
    switch (kind) {
    case DRIVE_REMOVABLE:
        return drive;
    case DRIVE_FIXED:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        return drive + " " + BracketedLabel(letter);
    case DRIVE_REMOTE:
        return drive + " " + RemoteNameOrLabel(letter);
    // An empty text tells ReadDriveEntries to leave the drive out.
    default:
        return {};
    }
}

} // namespace

std::vector<DriveEntry> ReadDriveEntries()
{
    std::vector<DriveEntry> entries;
    const DWORD present = GetLogicalDrives();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        // Bit 0 stands for a, so c is tested with 1 << 2 = 4, and a mask of 5 means a and c.
        if (!(present & (DWORD{1} << (letter - 'a'))))
            continue;
        const UINT kind = GetDriveTypeA(std::string{letter, ':', '\\'});
        const std::string text = EntryText(letter, kind);
        if (!text.empty())
            entries.push_back({letter, kind, LowerCaseText(text)});
    }
    return entries;
}

std::string LowerCaseText(const std::string& text)
{
    const QString decoded = QString::fromUtf8(text);
    // Decoding puts a replacement character in place of invalid bytes, so such a text does not
    // survive the round trip. A lone byte 0xC4 would come back as EF BF BD, for instance.
    if (decoded.toUtf8().toStdString() == text)
        return decoded.toLower().toStdString();
    // Lowering the original bytes, not the decoded text, keeps the undecodable ones as they were.
    std::string lowered = text;
    for (char& c : lowered)
        c = AsciiLower(c);
    return lowered;
}

} // namespace browse
