#include "platform/system/PathConversion.h"

#include <algorithm>

namespace plat
{

// Provisional: C: is "/", nothing else is mapped yet.
std::string PathTextFromPosix(std::string_view posix)
{
    std::string text(posix);
    std::replace(text.begin(), text.end(), '/', '\\');
    if (!text.empty() && text.front() == '\\')
        text.insert(0, "C:");
    return text;
}

std::string PosixPathOf(std::string_view pathText)
{
    std::string path(pathText);
    if (path.size() >= 2 && path[1] == ':')
        path.erase(0, 2);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace plat
