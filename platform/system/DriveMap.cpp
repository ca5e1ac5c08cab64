// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/DriveMap.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/CurrentDirectory.h"
#include "platform/system/FileSystemWait.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace plat
{

namespace
{

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr() cuts at the end of the text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// Matches whole path components: "/media/usb" is under "/media", "/mediafiles" is not. The folder
// must come without a trailing slash; "/" needs its own case because the character after it is
// already part of a name.
bool IsUnder(std::string_view path, std::string_view folder)
{
    if (folder == "/")
        return StartsWith(path, "/");
    return StartsWith(path, folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

template <std::size_t N> bool IsOneOf(std::string_view text, const std::array<std::string_view, N>& set)
{
    return std::find(set.begin(), set.end(), text) != set.end();
}

constexpr std::array<std::string_view, 13> networkTypes{
    "nfs", "nfs4", "cifs", "smb3",      "smbfs",          "fuse.sshfs", "sshfs",
    "afs", "ceph", "9p",   "glusterfs", "fuse.glusterfs", "fuse.davfs2"};
constexpr std::array<std::string_view, 2> opticalTypes{"iso9660", "udf"};
constexpr std::array<std::string_view, 2> ramTypes{"tmpfs", "ramfs"};
constexpr std::array<std::string_view, 20> diskTypes{
    "ext2",    "ext3", "ext4", "xfs",      "btrfs", "vfat",    "msdos", "exfat",  "ntfs",     "ntfs3",
    "fuseblk", "f2fs", "jfs",  "reiserfs", "hfs",   "hfsplus", "zfs",   "nilfs2", "bcachefs", "fuse.exfat"};
// Types listed here make DriveOf() mark the drive as not case-sensitive; a type that is missing
// counts as case-sensitive.
constexpr std::array<std::string_view, 9> caseInsensitiveTypes{
    "vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk", "iso9660", "hfsplus", "fuse.exfat"};

// Places where the system keeps its own mounts; nothing mounted there is a user's volume. Under
// /etc are the single files that containers bind-mount into place (/etc/hosts ...).
constexpr std::array<std::string_view, 15> systemFolders{"/proc",
                                                         "/sys",
                                                         "/dev",
                                                         "/run",
                                                         "/snap",
                                                         "/var/snap",
                                                         "/var/lib/snapd",
                                                         "/var/lib/docker",
                                                         "/var/lib/containers",
                                                         "/var/lib/lxc",
                                                         "/boot",
                                                         "/efi",
                                                         "/tmp",
                                                         "/var/tmp",
                                                         "/etc"};
constexpr std::array<std::string_view, 2> userMediaFolders{"/media", "/run/media"};

bool IsSystemMountPoint(std::string_view mountPoint)
{
    // The media folders must be tested first: "/run/media/..." also lies under "/run", which the
    // second loop would reject as a system folder.
    for (std::string_view media : userMediaFolders)
        if (IsUnder(mountPoint, media))
            return false;
    for (std::string_view folder : systemFolders)
        if (IsUnder(mountPoint, folder))
            return true;
    return false;
}

// The drive kind of a mount, DRIVE_UNKNOWN for one that is no drive.
UINT KindOf(const MountEntry& mount)
{
    if (mount.mountPoint.empty() || mount.mountPoint.front() != '/' || IsSystemMountPoint(mount.mountPoint))
        return DRIVE_UNKNOWN;
    const std::string_view type = mount.fsType;
    if (IsOneOf(type, networkTypes))
        return DRIVE_REMOTE;
    if (IsOneOf(type, opticalTypes))
        return DRIVE_CDROM;
    // A writable RAM file system becomes a RAM disk; a read-only one gets no letter.
    if (IsOneOf(type, ramTypes))
        return mount.readOnly ? DRIVE_UNKNOWN : DRIVE_RAMDISK;
    const bool blockDevice = StartsWith(mount.device, "/dev/");
    // A type in none of the lists still counts as a disk when its source is under /dev/, except
    // for squashfs and "fuse." types. "fuse.exfat" passes all the same, because diskTypes names
    // it.
    if (IsOneOf(type, diskTypes) || (blockDevice && !StartsWith(type, "fuse.") && type != "squashfs"))
        return (mount.removable || IsUnder(mount.mountPoint, "/media") ||
                IsUnder(mount.mountPoint, "/run/media"))
                   ? DRIVE_REMOVABLE
                   : DRIVE_FIXED;
    return DRIVE_UNKNOWN;
}

// "\\server\share" for the source of a network mount: "//server/share" (SMB), "server:/export"
// (NFS), "user@host:/path" (SSHFS). Empty when the source names no server.
std::string RemoteNameOf(const MountEntry& mount)
{
    std::string source = mount.device;
    std::string server, path;
    if (StartsWith(source, "//")) {
        // The search starts behind the two leading slashes: "//nas/music/" gives the server "nas"
        // and the path "music/", whose last slash is cut below.
        const std::size_t slash = source.find('/', 2);
        server = source.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        path = slash == std::string::npos ? std::string() : source.substr(slash + 1);
    } else if (const std::size_t colon = source.find(':'); colon != std::string::npos && colon > 0) {
        server = source.substr(0, colon);
        // Drops the user name, up to the last '@', so "user@host:/path" leaves "host".
        if (const std::size_t at = server.rfind('@'); at != std::string::npos)
            server.erase(0, at + 1);
        path = source.substr(colon + 1);
        // The "~" keeps a home-relative path apart from an absolute one once leading slashes are
        // gone: "host:docs" becomes "\\host\~\docs", while "host:/docs" becomes "\\host\docs".
        if (!StartsWith(path, "/"))
            path = path.empty() ? "~" : "~/" + path; // a path relative to the user's home
    } else {
        return {};
    }
    while (StartsWith(path, "/"))
        path.erase(0, 1);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    // A backslash inside a name would read as a separator in the result, so such a source gets no
    // remote name, and FindRemote() then passes the drive over.
    if (server.empty() || server.find('\\') != std::string::npos || path.find('\\') != std::string::npos)
        return {};
    if (path.empty())
        path = "root"; // the whole export of a server ("server:/")
    std::replace(path.begin(), path.end(), '/', '\\');
    return "\\\\" + server + "\\" + path;
}

Drive DriveOf(const MountEntry& mount, char letter, UINT type)
{
    Drive drive;
    drive.letter = letter;
    drive.root = mount.mountPoint;
    drive.type = type;
    drive.label = mount.label;
    drive.caseSensitive = !IsOneOf(std::string_view(mount.fsType), caseInsensitiveTypes);
    if (type == DRIVE_REMOTE)
        drive.remoteName = RemoteNameOf(mount);
    // Tells a drive with a mount point of its own from the one that stands for the root file
    // system.
    drive.ownMount = mount.mountPoint != "/";
    // Only the device is noted here; Label() looks the label up when it is first asked for, so
    // building the map does not wait for it.
    if (!mount.labelRead && StartsWith(mount.device, "/dev/"))
        drive.labelDevice = mount.device; // only block devices have labels to be read
    return drive;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string ReadFirstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Resolves every symbolic link; empty when the path does not exist or cannot be resolved, which
// callers have to test for.
std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Whether the block device under a /dev path is removable media, from sysfs; a partition asks
// its whole disk.
bool IsRemovableDevice(const std::string& device)
{
    if (!StartsWith(device, "/dev/"))
        return false;
    // The source may be a link, such as a /dev/mapper name, while sysfs lists devices by their
    // kernel names; hence the last part of the resolved path.
    std::string name = RealPath(device);
    if (name.empty())
        return false;
    name = name.substr(name.rfind('/') + 1);
    const std::string block = "/sys/class/block/" + name;
    std::string removable = ReadFirstLine(block + "/removable");
    // A partition has no "removable" file. Its entry in /sys/class/block is a link into the folder
    // of its disk, so ".." leads from sdb1 to sdb.
    if (removable.empty())
        removable = ReadFirstLine(block + "/../removable");
    return removable == "1";
}

// A field of the mount table, whose spaces, tabs, newlines and backslashes the kernel writes as
// octal escapes ("\040").
std::string Unescaped(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs a backslash and three octal digits within the field; anything else is
        // copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a space; "\134" gives 64 + 24 + 4 = 92,
            // the backslash itself.
            text += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// A name under /dev/disk/by-label, where udev writes unsafe bytes as "\xHH".
std::string LabelOfLinkName(std::string_view name)
{
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && std::isxdigit(name[i + 2]) &&
            std::isxdigit(name[i + 3])) {
            // The two digits are one byte in hexadecimal, so "\x20" becomes a space. A UTF-8
            // character written as several escapes is put together again byte by byte.
            label += char(std::stoi(std::string(name.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            label += name[i];
        }
    }
    return label;
}

// The label udev found on a block device: the name of its link under /dev/disk/by-label. The
// mounted file system itself is not asked.
std::string LabelOfDevice(const std::string& device)
{
    const std::string target = RealPath(device);
    // Without this return, an unresolvable device would equal the first dangling link in the
    // folder, as both resolve to an empty string.
    if (target.empty())
        return {};
    const std::string folder = "/dev/disk/by-label";
    DIR* links = opendir(folder.c_str());
    if (!links)
        return {};
    std::string label;
    while (const dirent* entry = readdir(links)) {
        const std::string name = entry->d_name;
        // Both sides are compared fully resolved, because the links point to the device by a
        // relative path and the device name may be a link too.
        if (name != "." && name != ".." && RealPath(folder + "/" + name) == target) {
            label = LabelOfLinkName(name);
            break;
        }
    }
    closedir(links);
    return label;
}

// Empty when the table cannot be read; ParseMountInfo() then yields no mounts, and
// FromMountTable() a map with C: alone.
std::string ReadMountInfo()
{
    std::ifstream in("/proc/self/mountinfo");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds the one map of the process, null until first use. Replacing it destroys the old map, so
// references from Current() and Drive pointers into it must not be kept across Install() or
// Reset().
std::unique_ptr<DriveMap>& InstalledMap()
{
    static std::unique_ptr<DriveMap> map;
    return map;
}

} // namespace

// Brings the drives into the form the lookups rely on: upper-case letters for Find(), roots
// without a trailing slash for IsUnder() (only "/" keeps its own), and the order of the letters.
DriveMap::DriveMap(std::vector<Drive> drives) : drives_(std::move(drives))
{
    for (Drive& drive : drives_) {
        drive.letter = AsciiUpper(drive.letter);
        while (drive.root.size() > 1 && drive.root.back() == '/')
            drive.root.pop_back();
    }
    std::sort(drives_.begin(), drives_.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

// The root file system is C: whatever its type; the other mounts that KindOf() accepts get D: to
// Z: in the order of their mount points. Letters thus depend on the whole set: a new mount that
// sorts earlier shifts those behind it.
DriveMap DriveMap::FromMountTable(std::vector<MountEntry> mounts)
{
    // A later mount on the same point hides the earlier one.
    std::map<std::string, MountEntry> byPoint;
    for (MountEntry& mount : mounts) {
        // Trimmed before it serves as the key, so that "/mnt/a/" and "/mnt/a" count as the same
        // mount point.
        while (mount.mountPoint.size() > 1 && mount.mountPoint.back() == '/')
            mount.mountPoint.pop_back();
        byPoint[mount.mountPoint] = std::move(mount);
    }

    std::vector<Drive> drives;
    // Stands in when the table has no entry for "/", so that there is a C: even with an empty
    // table.
    MountEntry root{"/", "ext4", "", "", false, false};
    if (auto it = byPoint.find("/"); it != byPoint.end())
        root = it->second;
    drives.push_back(DriveOf(root, 'C', DRIVE_FIXED));

    char letter = 'D';
    for (const auto& [point, mount] : byPoint) { // std::map: mount-point order
        // The root already has its letter, so it is passed over here instead of getting a second
        // one.
        const UINT type = point == "/" ? DRIVE_UNKNOWN : KindOf(mount);
        if (type == DRIVE_UNKNOWN)
            continue;
        // D to Z make 23 letters; mounts after those get no drive, and FindPosix() assigns their
        // paths to the drive of an enclosing folder.
        if (letter > 'Z')
            break;
        drives.push_back(DriveOf(mount, letter++, type));
    }
    return DriveMap(std::move(drives));
}

// A line: "ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS".
std::vector<MountEntry> DriveMap::ParseMountInfo(std::string_view table)
{
    std::vector<MountEntry> mounts;
    std::istringstream lines{std::string(table)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        // Splitting at white space comes before unescaping: a space in a mount point is still
        // "\040" here and does not break the field.
        for (std::string field; fields >> field;)
            parts.push_back(field);
        // The number of optional fields varies, so type and source are counted from the "-". In
        // "36 35 8:17 / /media/usb rw shared:1 - vfat /dev/sdb1 rw" it is part 7, with the type at
        // 8 and the source at 9.
        const auto separator = std::find(parts.begin(), parts.end(), "-");
        // Requires the six fixed fields before the separator and type and source after it; a line
        // that falls short is skipped, and the rest of the table still counts.
        if (parts.size() < 6 || separator == parts.end() || parts.end() - separator < 3 ||
            separator - parts.begin() < 6)
            continue;
        const auto hasReadOnly = [](const std::string& options) {
            // The added commas make "ro" match only as a whole option, also at either end:
            // "ro,nosuid" matches, "errors=remount-ro" does not.
            return (',' + options + ',').find(",ro,") != std::string::npos;
        };
        MountEntry mount;
        mount.mountPoint = Unescaped(parts[4]);
        mount.fsType = Unescaped(separator[1]);
        mount.device = Unescaped(separator[2]);
        // Either the mount or the file system itself may be read-only. The latter's options may be
        // absent, so their presence is checked before they are read.
        mount.readOnly = hasReadOnly(parts[5]) || (parts.end() - separator > 3 && hasReadOnly(separator[3]));
        mount.labelRead = false;
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::vector<MountEntry> DriveMap::SystemMountTable()
{
    std::vector<MountEntry> table = ParseMountInfo(ReadMountInfo());
    // Has to be filled in before FromMountTable() runs, since KindOf() chooses between a removable
    // and a fixed drive by it.
    for (MountEntry& mount : table)
        mount.removable = IsRemovableDevice(mount.device); // sysfs, not the medium
    return table;
}

DriveMap DriveMap::System()
{
    return FromMountTable(SystemMountTable());
}

const Drive* DriveMap::Find(char letter) const
{
    letter = AsciiUpper(letter);
    for (const Drive& drive : drives_)
        if (drive.letter == letter)
            return &drive;
    return nullptr;
}

// Finds the drive whose remote name is the longest prefix of the text, ending at a separator or at
// the text's end. "\\NAS\Music\a" matches "\\nas\music" with 11 characters matched; "\\nas\music2"
// does not. Without a match, *matched is left alone.
const Drive* DriveMap::FindRemote(std::string_view uncText, std::size_t* matched) const
{
    const Drive* best = nullptr;
    for (const Drive& drive : drives_) {
        const std::string& remote = drive.remoteName;
        if (remote.empty() || remote.size() > uncText.size())
            continue;
        if (!EqualIgnoringAsciiCase(uncText.substr(0, remote.size()), remote))
            continue;
        if (uncText.size() > remote.size() && uncText[remote.size()] != '\\')
            continue;
        if (!best || remote.size() > best->remoteName.size())
            best = &drive;
    }
    if (best && matched)
        *matched = best->remoteName.size();
    return best;
}

// The deepest root wins: "/media/usb/a" is under both "/" and "/media/usb", and belongs to the
// latter. A relative path is under no absolute root and gives nullptr.
const Drive* DriveMap::FindPosix(std::string_view posixPath) const
{
    const Drive* best = nullptr;
    for (const Drive& drive : drives_) {
        if (!IsUnder(posixPath, drive.root))
            continue;
        if (!best || drive.root.size() > best->root.size())
            best = &drive;
    }
    return best;
}

bool DriveMap::IsMountPoint(const std::string& posixFolder)
{
    // Reads the table afresh instead of using the current map, so it sees mounts made since then
    // and those that are no drives. The folder must be written as the kernel has it, without a
    // trailing slash.
    const std::vector<MountEntry> table = ParseMountInfo(ReadMountInfo());
    return std::any_of(table.begin(), table.end(),
                       [&](const MountEntry& mount) { return mount.mountPoint == posixFolder; });
}

std::string DriveMap::Label(const Drive& drive) const
{
    if (drive.labelDevice.empty())
        return drive.label;
    // An empty label is kept as well, so a device without one is looked up only once for this map.
    // A new map starts with its own labels.
    if (const auto it = readLabels_.find(drive.letter); it != readLabels_.end())
        return it->second;
    const std::string label = FileSystemWait::Run([&] { return LabelOfDevice(drive.labelDevice); });
    readLabels_[drive.letter] = label;
    return label;
}

const DriveMap& DriveMap::Current()
{
    // The mount table is read on first use only; later mounts show up after Reset().
    std::unique_ptr<DriveMap>& map = InstalledMap();
    if (!map)
        map = std::make_unique<DriveMap>(System());
    return *map;
}

void DriveMap::Install(DriveMap map)
{
    InstalledMap() = std::make_unique<DriveMap>(std::move(map));
    // Must follow the exchange of the map: CurrentDirectory::Reset() asks Current() for the drives
    // and rebuilds its path text from them, and it may move the real working directory.
    CurrentDirectory::Reset();
}

void DriveMap::Reset()
{
    InstalledMap() = std::make_unique<DriveMap>(System());
    CurrentDirectory::Reset();
}

} // namespace plat
