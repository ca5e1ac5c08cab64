#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A read-only FUSE mirror of a folder whose reads of chosen files stall, as on a hung network share.

    stallfs.py SOURCE MOUNTPOINT --hold FILE [--match TEXT] [--seconds N] [--log FILE]
               [--calls reads|all] [--fsname SOURCE --subtype TYPE]

Every file and folder of SOURCE shows under MOUNTPOINT. Looking up, listing and opening answer at
once; a read of a file whose name contains TEXT ("stall") waits while FILE exists, for at most N
seconds (30; "inf" waits until FILE goes or the mirror is unmounted), and is then served.
Removing FILE lets every waiting read go; creating it again makes the next reads wait again. Each
call that waits is written to the log as "held NAME" when it starts waiting, and "served NAME" or
"interrupted NAME" when it ends, so that a test can tell that a program is caught in one.

With --calls all, every call inside a folder whose name contains TEXT waits the same way, and so
does the listing of such a folder: the look-up of an entry's attributes, opening, reading, and the
file system's figures (statfs); with --match "" every call on the mirror does, the root's own
included, as on a share whose server has stopped answering.
The kernel is then told to keep no attributes or names, so that it asks the mirror every time.
--fsname and --subtype set what the mount table shows: "--fsname nas:/music --subtype sshfs" makes
the mirror a fuse.sshfs share from nas:/music, as a desktop's network share shows.

A waiting read whose caller is interrupted by a signal (killed, say, when its program ends) fails
at once with EINTR, as on a network share mounted the usual way: the kernel keeps a thread in a
FUSE read, even a killed one, until the mirror answers.

Files are opened with direct I/O: the kernel keeps none of their pages, so every read of a
stalled file reaches the mirror, also after an earlier one has been served. Runs in the
foreground until unmounted (fusermount3 -u MOUNTPOINT), one thread per request, so that a waiting
read holds up nothing else. Exit code 3 when the mount fails (no FUSE to be had here).
"""

import argparse
import errno
import os
import sys
import threading
import time

try:
    import fusepy as fuse  # Debian's python3-fusepy
except ImportError:
    import fuse  # the same module as pip installs it

# The C library's own test of whether the request the calling thread serves has been called off.
_fuse_interrupted = getattr(getattr(fuse, "_libfuse", None), "fuse_interrupted", None)


def _interrupted():
    return bool(_fuse_interrupted and _fuse_interrupted())


class StallFs(fuse.Operations):
    use_ns = True  # times in nanoseconds, as os.lstat gives them

    def __init__(self, source, hold, match, seconds, log, all_calls=False):
        self.source = os.path.realpath(source)
        self.hold = hold
        self.match = match
        self.seconds = seconds
        self.log = log
        self.all_calls = all_calls
        self.log_lock = threading.Lock()

    def _real(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    def _note(self, what, path):
        if not self.log:
            return
        with self.log_lock, open(self.log, "a", encoding="utf-8") as log:
            log.write(f"{what} {os.path.basename(path) or path}\n")

    def _wait(self, path):
        """Holds the calling request while the hold file is there (at most self.seconds)."""
        if not os.path.exists(self.hold):
            return
        self._note("held", path)
        end = time.monotonic() + self.seconds
        while os.path.exists(self.hold) and time.monotonic() < end:
            if _interrupted():
                self._note("interrupted", path)
                raise fuse.FuseOSError(errno.EINTR)
            time.sleep(0.02)
        self._note("served", path)

    def _call(self, path, listing=False):
        """Held under --calls all when the path lies in a matching folder, or lists one."""
        parts = [part for part in path.split("/") if part]
        folders = parts if listing else parts[:-1]
        if self.all_calls and (not self.match or any(self.match in part for part in folders)):
            self._wait(path)

    def getattr(self, path, fh=None):
        self._call(path)
        try:
            st = os.lstat(self._real(path))
        except OSError as error:
            raise fuse.FuseOSError(error.errno) from None
        attributes = {key: getattr(st, key) for key in ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size")}
        attributes.update({key: getattr(st, key + "_ns") for key in ("st_atime", "st_mtime", "st_ctime")})
        return attributes

    def readdir(self, path, fh):
        self._call(path, listing=True)
        try:
            return [".", ".."] + os.listdir(self._real(path))
        except OSError as error:
            raise fuse.FuseOSError(error.errno) from None

    def readlink(self, path):
        self._call(path)
        return os.readlink(self._real(path))

    def statfs(self, path):
        self._call(path)
        st = os.statvfs(self._real(path))
        return {key: getattr(st, key) for key in (
            "f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail", "f_files", "f_ffree", "f_namemax")}

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise fuse.FuseOSError(errno.EROFS)
        self._call(path)
        try:
            return os.open(self._real(path), os.O_RDONLY)
        except OSError as error:
            raise fuse.FuseOSError(error.errno) from None

    def read(self, path, size, offset, fh):
        if self.all_calls:
            self._call(path)
        elif self.match in os.path.basename(path):
            self._wait(path)
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("source")
    parser.add_argument("mountpoint")
    parser.add_argument("--hold", required=True, help="reads of matching files wait while this file exists")
    parser.add_argument("--match", default="stall", help="reads of files whose name contains this wait")
    parser.add_argument("--seconds", type=float, default=30, help="the longest a read waits")
    parser.add_argument("--log", help="where held calls are written")
    parser.add_argument("--calls", choices=("reads", "all"), default="reads",
                        help="which calls on a matching path wait: reads only, or all of them")
    parser.add_argument("--fsname", default="stallfs", help="the source the mount table shows")
    parser.add_argument("--subtype", help="the type the mount table shows, after fuse.")
    args = parser.parse_args()
    all_calls = args.calls == "all"
    operations = StallFs(args.source, os.path.abspath(args.hold), args.match, args.seconds,
                         args.log and os.path.abspath(args.log), all_calls)
    options = {"subtype": args.subtype} if args.subtype else {}
    if all_calls:
        options.update(attr_timeout=0, entry_timeout=0, negative_timeout=0)
    try:
        # auto_unmount: should the mirror die, fusermount3 takes the mount away.
        fuse.FUSE(operations, args.mountpoint, foreground=True, ro=True, direct_io=True,
                  auto_unmount=True, fsname=args.fsname, **options)
    except RuntimeError:
        print(f"stallfs: could not mount {args.mountpoint}", file=sys.stderr)
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main())
