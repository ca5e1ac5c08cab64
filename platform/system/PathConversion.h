#pragma once

#include <string>
#include <string_view>

namespace plat {

// Path texts (drive letters, backslashes) are how the program names files; the file system
// underneath speaks POSIX. These two functions are the only crossing between the two.

// A POSIX path (from the command line or a drop) as a path text: an absolute path becomes a path
// on the drive whose root matches longest; a relative path stays relative, with backslashes.
std::string PathTextFromPosix(std::string_view posix);

// The POSIX path of a path text. A relative text is resolved against the current directory.
std::string PosixPathOf(std::string_view pathText);

} // namespace plat
