#pragma once

#include <string>

#include <sys/stat.h>

namespace Korvel::Test {

// The permission bits of what stands at the path, a link not followed;
// 01000000, which no mode has, when nothing does.
inline unsigned modeOf(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 01000000u;
}

} // namespace Korvel::Test
