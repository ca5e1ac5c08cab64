// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/DriveMap.h"

#include "platform/system/LastError.h"
#include "platform/system/PathConversion.h"
#include "platform/system/Volumes.h"

#include <gtest/gtest.h>

using namespace plat;

namespace
{

// A desktop machine's mounts, pseudo and system ones included, in the order the kernel lists them.
std::vector<MountEntry> desktopMounts()
{
    // Each row gives mount point, file system type, device and label, then flags. The fifth value
    // is true only for /mnt/usbdisk, the one mount outside /media expected below as
    // DRIVE_REMOVABLE. /mnt/placeholder alone sets a sixth value and gets no letter, while
    // /mnt/ram, also a tmpfs under /mnt, gets J:. The rows are deliberately not sorted by mount
    // point, so a map that handed out letters in table order would fail the test below.
    return {
        {"/", "ext4", "/dev/nvme0n1p2", "system", false},
        {"/proc", "proc", "proc", "", false},
        {"/sys/fs/cgroup", "cgroup2", "cgroup2", "", false},
        {"/dev/shm", "tmpfs", "tmpfs", "", false},
        {"/run/user/1000", "tmpfs", "tmpfs", "", false},
        {"/run/user/1000/doc", "fuse.portal", "portal", "", false},
        {"/snap/core22/1380", "squashfs", "/dev/loop3", "", false},
        {"/var/lib/docker/overlay2/f00/merged", "overlay", "overlay", "", false},
        {"/boot/efi", "vfat", "/dev/nvme0n1p1", "", false},
        {"/tmp", "tmpfs", "tmpfs", "", false},
        {"/mnt/usbdisk", "exfat", "/dev/sdc1", "Backup", true},
        {"/media/me/STICK", "vfat", "/dev/sdb1", "STICK", false},
        {"/home", "ext4", "/dev/nvme0n1p3", "", false},
        {"/mnt/nas", "cifs", "//server/share", "", false},
        {"/mnt/nfs", "nfs4", "fileserver:/export/music", "", false},
        {"/mnt/whole", "nfs4", "fileserver:/", "", false},
        {"/mnt/ssh", "fuse.sshfs", "me@host:/srv/data", "", false},
        {"/media/me/DVD", "iso9660", "/dev/sr0", "MY_DVD", false},
        {"/mnt/ram", "tmpfs", "tmpfs", "", false},
        {"/mnt/placeholder", "tmpfs", "none", "", false, true},
        {"/mnt/data", "ntfs3", "/dev/sdd1", "Data", false},
    };
}

// Puts a map built from the table above in place as the current one before each test. The drive
// calls under test take no map argument, so installing it is the only way to make them see these
// mounts instead of the machine's own.
class DriveMapTest : public ::testing::Test
{
protected:
    void SetUp() override { DriveMap::Install(DriveMap::FromMountTable(desktopMounts())); }
    // The installed map outlives the fixture object, so it must be taken out here or later tests
    // would still see the made-up drives.
    void TearDown() override { DriveMap::Reset(); }
};

// Letters follow the sorted mount points, not the table. /mnt/usbdisk comes before /home in the
// table but gets L: while /home gets D:. The root is C:, and mounts such as /proc, /boot/efi, /tmp
// and the snap and docker ones use up no letter.
TEST_F(DriveMapTest, VolumesAUserBrowsesGetLettersFromDInMountPointOrder)
{
    struct Case {
        char letter;
        UINT type;
        std::string root, label;
        bool caseSensitive;
        // Empty means that the drive is no network drive, and the loop then expects
        // ERROR_NOT_CONNECTED.
        std::string remote;
    };
    // The remote names show how a device is rewritten. "//server/share" only changes its slashes,
    // "me@host:/srv/data" loses the user and the colon, and "fileserver:/", which exports the
    // whole tree and so has no folder to name the share after, becomes the share "root".
    const std::vector<Case> cases{
        {'C', DRIVE_FIXED, "/", "system", true, ""},
        {'D', DRIVE_FIXED, "/home", "", true, ""},
        {'E', DRIVE_CDROM, "/media/me/DVD", "MY_DVD", false, ""},
        {'F', DRIVE_REMOVABLE, "/media/me/STICK", "STICK", false, ""},
        {'G', DRIVE_FIXED, "/mnt/data", "Data", false, ""},
        {'H', DRIVE_REMOTE, "/mnt/nas", "", true, "\\\\server\\share"},
        {'I', DRIVE_REMOTE, "/mnt/nfs", "", true, "\\\\fileserver\\export\\music"},
        {'J', DRIVE_RAMDISK, "/mnt/ram", "", true, ""},
        {'K', DRIVE_REMOTE, "/mnt/ssh", "", true, "\\\\host\\srv\\data"},
        {'L', DRIVE_REMOVABLE, "/mnt/usbdisk", "Backup", false, ""},
        {'M', DRIVE_REMOTE, "/mnt/whole", "", true, "\\\\fileserver\\root"},
    };
    // Bit 0 stands for A:, so C: is bit 2 and M: is bit 12. Bits 2 to 12 set give 0x1FFC.
    EXPECT_EQ(GetLogicalDrives(), 0x1FFCu) << "C: to M:, nothing else";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        // Adds the distance between the cases, so 'C' becomes "c:\". The calls below thereby also
        // show that a drive letter is accepted in lower case.
        const std::string root = std::string(1, char(c.letter + 'a' - 'A')) + ":\\";
        const Drive* drive = DriveMap::Current().Find(c.letter);
        // Has to be fatal, as the next line reads through the pointer.
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->root, c.root);
        EXPECT_EQ(GetDriveTypeA(root), c.type);

        // Starts with a text that no drive has, so for a drive without a label, such as /home, the
        // check proves that an empty label was really written.
        std::string label = "unchanged";
        DWORD flags = 0;
        ASSERT_TRUE(GetVolumeInformationA(root, &label, &flags));
        EXPECT_EQ(label, c.label);
        // Only this bit is compared, so other flags may be set without failing the test.
        EXPECT_EQ((flags & FILE_CASE_SENSITIVE_SEARCH) != 0, c.caseSensitive);

        std::string remote;
        // The connection call wants the letter and colon alone. With a backslash behind them it
        // answers ERROR_BAD_DEVICE, as the next test shows.
        const std::string local{c.letter, ':'};
        if (c.remote.empty()) {
            EXPECT_EQ(WNetGetConnectionA(local, remote), ERROR_NOT_CONNECTED);
        } else {
            EXPECT_EQ(WNetGetConnectionA(local, remote), NO_ERROR);
            EXPECT_EQ(remote, c.remote);
        }
    }
}

// A root is a letter with a colon, or a server with a share, each with or without one closing
// backslash. Anything longer, shorter or unmapped is no root, and both calls must agree on that.
TEST_F(DriveMapTest, RootsThatAreNoDrivesAreReportedSo)
{
    // N is the first letter after the last drive, M:. "c:\Windows" and "\\server\share\x\" lie
    // below roots that exist, "\\server\other\" names a share that is not mounted, and "cc" lacks
    // the colon.
    for (const std::string root :
         {"n:\\", "N:", "c:\\Windows", "\\\\server\\other\\", "\\\\server\\share\\x\\", "cc"}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(GetDriveTypeA(root), DRIVE_NO_ROOT_DIR);
        EXPECT_FALSE(GetVolumeInformationA(root, nullptr, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    }
    EXPECT_EQ(GetDriveTypeA("C:"), DRIVE_FIXED);
    // Found through the remote name of /mnt/nas, "\\server\share", which is compared without
    // regard to case.
    EXPECT_EQ(GetDriveTypeA("\\\\SERVER\\Share\\"), DRIVE_REMOTE);
    EXPECT_EQ(GetDriveTypeA(""), DRIVE_FIXED) << "the current directory's drive";

    // Keeps this value through all three calls, since a failing call must leave the caller's
    // string alone.
    std::string remote = "unchanged";
    EXPECT_EQ(WNetGetConnectionA("N:", remote), ERROR_NOT_CONNECTED);
    // H: is a connected drive, so the refusal here and on the next line comes from the form of the
    // name and not from a missing connection.
    EXPECT_EQ(WNetGetConnectionA("H", remote), ERROR_BAD_DEVICE);
    EXPECT_EQ(WNetGetConnectionA("H:\\", remote), ERROR_BAD_DEVICE);
    EXPECT_EQ(remote, "unchanged");
}

// Each row is converted in both directions, so the two functions must be exact inverses for these
// paths.
TEST_F(DriveMapTest, PathsCrossBetweenMountsAndLetters)
{
    // The deepest mount that holds the path decides, and it must end at a whole path part.
    // /home/me/ding.wav is on D:, but /homework only shares letters with /home and stays on C:.
    // /proc has no letter, so its paths are reached through C: as well.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/usr/share/sounds", "C:\\usr\\share\\sounds"},
        {"/", "C:\\"},
        {"/home/me/ding.wav", "D:\\me\\ding.wav"},
        {"/home", "D:\\"},
        {"/homework", "C:\\homework"},
        {"/mnt/nas/Music", "H:\\Music"},
        {"/proc/self", "C:\\proc\\self"},
    };
    for (const auto& [posix, text] : cases) {
        SCOPED_TRACE(posix);
        EXPECT_EQ(PathTextFromPosix(posix), text);
        EXPECT_EQ(PosixPathOf(text), posix);
    }
    EXPECT_EQ(PosixPathOf("\\\\server\\share\\Music\\a.wav"), "/mnt/nas/Music/a.wav");
    // Server and share match in any case, and the match covers the whole remote name
    // "\\fileserver\export\music". Only "Jazz" is left to append to /mnt/nfs.
    EXPECT_EQ(PosixPathOf("\\\\FileServer\\Export\\Music\\Jazz"), "/mnt/nfs/Jazz");
    EXPECT_EQ(PosixPathOf("\\\\fileserver\\export\\other"), "") << "no mount of that share";
}

// The second mount point differs by its closing slash and must still count as the same one. The
// later row wins entirely: label, file system and with it case sensitivity.
TEST(DriveMapBuildTest, ALaterMountOnTheSamePointHidesTheEarlierOne)
{
    const DriveMap map = DriveMap::FromMountTable({
        {"/media/me/CARD", "vfat", "/dev/sdb1", "OLD", false},
        {"/media/me/CARD/", "ext4", "/dev/sdc1", "NEW", false},
    });
    // C: and one drive for the card. Fatal, because the lines below index both.
    ASSERT_EQ(map.Drives().size(), 2u);
    EXPECT_EQ(map.Drives()[1].label, "NEW");
    EXPECT_TRUE(map.Drives()[1].caseSensitive);
    EXPECT_EQ(map.Drives()[0].root, "/") << "C: is the root even when the table lacks it";
    EXPECT_FALSE(map.Drives()[0].ownMount);
    EXPECT_TRUE(map.Drives()[1].ownMount) << "losing its mount takes the medium away";
}

// The kernel's table is all the map is made from: a share whose server is gone is a drive with
// its remote name, and nothing is asked of any mounted file system.
TEST(DriveMapBuildTest, TheKernelsMountTableGivesTheDrives)
{
    // In each line a lone "-" ends a run of optional fields that may be empty, as for /proc, so
    // the file system type can't be found by counting from the left. The fourth field is the part
    // of the file system that is mounted: "/hosts" marks a single file bound over /etc/hosts.
    const std::vector<MountEntry> mounts = DriveMap::ParseMountInfo(
        "21 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
        "22 21 0:5 / /proc rw,nosuid - proc proc rw\n"
        "90 21 0:50 / /media/nas rw,nosuid,nodev shared:9 - fuse.sshfs nas:/music rw,user_id=0\n"
        "91 21 8:17 / /media/me/MY\\040STICK rw master:3 - vfat /dev/sdb1 rw,fmask=0022\n"
        "92 21 11:0 / /media/me/DVD ro,relatime - iso9660 /dev/sr0 ro\n"
        "93 21 8:33 / /mnt/old rw - ext4 /dev/sdc1 ro,errors=remount-ro\n"
        "94 21 8:1 /hosts /etc/hosts rw - ext4 /dev/sda1 rw\n"
        "a line that is no mount\n");
    // Eight lines go in, and the last one is dropped without spoiling the others.
    ASSERT_EQ(mounts.size(), 7u);
    // The kernel writes a space in a mount point as the octal escape \040, which has to be decoded
    // before the path is usable.
    EXPECT_EQ(mounts[3].mountPoint, "/media/me/MY STICK");
    EXPECT_EQ(mounts[2].fsType, "fuse.sshfs");
    EXPECT_EQ(mounts[2].device, "nas:/music");
    EXPECT_FALSE(mounts[2].readOnly);
    EXPECT_TRUE(mounts[4].readOnly) << "read-only mount";
    // This line says "rw" for the mount but "ro" among the options after the device. Either one is
    // enough to make the entry read-only.
    EXPECT_TRUE(mounts[5].readOnly) << "read-only file system";
    for (const MountEntry& mount : mounts)
        EXPECT_FALSE(mount.labelRead) << mount.mountPoint;

    const DriveMap map = DriveMap::FromMountTable(mounts);
    std::vector<std::string> roots;
    for (const Drive& drive : map.Drives())
        roots.push_back(std::string{drive.letter, ' '} + drive.root);
    // Sorted by mount point again, so the DVD is D: although its line comes after those of the
    // share and the stick.
    EXPECT_EQ(roots, (std::vector<std::string>{"C /", "D /media/me/DVD", "E /media/me/MY STICK",
                                               "F /media/nas", "G /mnt/old"}))
        << "no bind-mounted file under /etc";
    const Drive* share = map.Find('F');
    EXPECT_EQ(share->type, DRIVE_REMOTE);
    EXPECT_EQ(share->remoteName, "\\\\nas\\music");
    EXPECT_EQ(map.Label(*share), "") << "a share's label is never asked for";
    EXPECT_EQ(map.Find('E')->labelDevice, "/dev/sdb1") << "read when first asked for";
}

// Runs against the mounts of the machine the test is on, so it can only check what must hold
// everywhere and not which drives exist.
TEST(DriveMapBuildTest, TheSystemMapPutsCOnTheRootAndNoPseudoMountOnALetter)
{
    const DriveMap map = DriveMap::System();
    ASSERT_NE(map.Find('C'), nullptr);
    EXPECT_EQ(map.Find('C')->root, "/");
    for (const Drive& drive : map.Drives()) {
        SCOPED_TRACE(drive.root);
        for (const char* system : {"/proc", "/sys", "/dev", "/run/user"})
            EXPECT_NE(drive.root.rfind(system, 0), 0u);
    }
}

} // namespace

namespace
{

// Has no SetUp, because a test that needs drives installs its own list, built directly from Drive
// values without a mount table.
class DriveMapInjectedDrivesTest : public ::testing::Test
{
protected:
    void TearDown() override { DriveMap::Reset(); }
};

TEST_F(DriveMapInjectedDrivesTest, ADriveWithoutMediumIsListedButNotReady)
{
    // The last value tells whether a medium is present. The letters are in lower case and out of
    // order, and the floppy's root has a closing slash. The map is expected to tidy these, as the
    // checks find it under 'A' with the root "/media/floppy".
    DriveMap::Install(DriveMap({
        Drive{'c', "/", DRIVE_FIXED, "system", true, "", true},
        Drive{'a', "/media/floppy/", DRIVE_REMOVABLE, "", false, "", false},
    }));
    // Bits 0 and 2, A: and C:. A drive counts as present even while it is empty.
    EXPECT_EQ(GetLogicalDrives(), 0b101u);
    EXPECT_EQ(GetDriveTypeA("a:\\"), DRIVE_REMOVABLE);
    EXPECT_EQ(DriveMap::Current().Find('A')->root, "/media/floppy");
    std::string label;
    // Type and letter are known without a medium, but volume data is not, so this call is the one
    // that fails.
    EXPECT_FALSE(GetVolumeInformationA("a:\\", &label, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
}

TEST_F(DriveMapInjectedDrivesTest, ErrorModeIsKeptAndHandedBack)
{
    // Each call returns the mode it replaces. The second call therefore both proves that the first
    // value was kept and puts the earlier mode back for later tests.
    const UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(before), SEM_FAILCRITICALERRORS);
}

} // namespace
