// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/TempDriveFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Keeps a temporary tree that can serve as drives and takes it down again. The constructor stores
// the folder's real path, or leaves it empty when no folder could be made; the destructor runs the
// removal, which a flag limits to once.
TempDriveFolder::TempDriveFolder()
{
    if (dir_.isValid())
        base_ = std::filesystem::canonical(dir_.path().toStdString()).string();
}

TempDriveFolder::~TempDriveFolder()
{
    Remove();
}

void TempDriveFolder::Install(std::vector<plat::Drive> drives)
{
    plat::DriveMap::Install(plat::DriveMap(std::move(drives)));
}

void TempDriveFolder::Remove()
{
    if (removed_)
        return;
    removed_ = true;
    std::error_code ignored;
    // No folder was made, so only the map needs resetting.
    if (base_.empty()) {
        plat::DriveMap::Reset();
        return;
    }
    for (auto entry = std::filesystem::recursive_directory_iterator(
             base_, std::filesystem::directory_options::skip_permission_denied, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
        // Opened before the iterator steps into it; links are skipped because chmod would change
        // their target.
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
            chmod(entry->path().c_str(), 0755);
    }
    chmod(base_.c_str(), 0755);
    plat::DriveMap::Reset();
    std::filesystem::remove_all(base_, ignored);
}

void TempDriveFolder::SetModified(const std::string& posixPath, std::time_t seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, posixPath.c_str(), times, 0), 0);
}
