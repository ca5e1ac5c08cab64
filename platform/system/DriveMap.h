// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat
{

// One drive letter over the real file tree.
struct Drive {
    char letter = 'C';         // upper case, 'A'..'Z'
    std::string root;          // the POSIX folder that the drive's root shows, e.g. "/"
    UINT type = DRIVE_FIXED;   // DRIVE_REMOVABLE .. DRIVE_RAMDISK
    std::string label;         // the file system's label, may be empty
    bool caseSensitive = true; // names differing only in case are different files
    std::string remoteName;    // network drives: "\\server\share"
    bool mediumPresent = true; // false: every access fails as "not ready"
    bool ownMount = false;     // the root is a mount point: once unmounted, the medium is gone
    std::string labelDevice{}; // when set, the label is unread: it is read from this device when asked
};

// One line of a mount table, as the system reports it.
struct MountEntry {
    std::string mountPoint; // "/media/me/STICK"
    std::string fsType;     // "vfat", "nfs4", "fuse.sshfs" ...
    std::string device;     // "/dev/sdb1", "//server/share", "server:/export"
    std::string label;      // file system label, may be empty
    bool removable = false; // the device is removable media
    bool readOnly = false;  // mounted read-only
    bool labelRead = true;  // false: the label is read from the device when it is first asked for
};

// The letters the file services know, each with its POSIX root. C: is "/" on a real system; the
// volumes a user browses follow from D: in mount-point order. Tests install a map of their own
// (C: on a temp folder, a removable A: without medium, a remote X: ...).
class DriveMap
{
public:
    DriveMap() = default;
    explicit DriveMap(std::vector<Drive> drives);

    // C: is the "/" entry (or a plain case-sensitive fixed disk when the table has none); the other
    // mounts become drives by kind: removable 2, local disk 3, network 4, CD/DVD 5, RAM 6. Pseudo
    // and system mounts are left out, and so are read-only RAM mounts (placeholders, not a user's
    // RAM disk).
    static DriveMap FromMountTable(std::vector<MountEntry> mounts);
    // The mounts of this machine, from the kernel's mount table alone: no mounted file system is
    // asked anything, so a share whose server is gone cannot hold the start. Labels are left unread.
    static std::vector<MountEntry> SystemMountTable();
    // The lines of a table in the kernel's mountinfo format.
    static std::vector<MountEntry> ParseMountInfo(std::string_view table);
    static DriveMap System();

    const std::vector<Drive>& Drives() const { return drives_; }
    // The drive of a letter in either case, or null.
    const Drive* Find(char letter) const;
    // The network drive whose remote name is the longest prefix, by whole parts and ignoring case,
    // of a "\\server\share\..." text; *matched receives the length of that prefix.
    const Drive* FindRemote(std::string_view uncText, std::size_t* matched = nullptr) const;
    // The drive whose root is the longest prefix, by whole parts, of an absolute POSIX path.
    const Drive* FindPosix(std::string_view posixPath) const;

    // Whether a folder is where a file system is mounted, by the kernel's mount table.
    static bool IsMountPoint(const std::string& posixFolder);

    // The label of a drive of this map. A label left unread is read now (from the device's entry
    // under /dev/disk/by-label, never from the mounted file system) and kept.
    std::string Label(const Drive& drive) const;

    // The map every file service uses. Until Install() it is the system map, built on first use.
    static const DriveMap& Current();
    // Replace the map; also resets the current directory state (see CurrentDirectory::Reset).
    static void Install(DriveMap map);
    // Back to the system map, with the current directory state reset.
    static void Reset();

private:
    std::vector<Drive> drives_;
    mutable std::map<char, std::string> readLabels_;
};

} // namespace plat
