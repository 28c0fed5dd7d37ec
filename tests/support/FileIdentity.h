#pragma once

#include <ostream>
#include <string>

#include <sys/stat.h>

namespace Korvel::Test {

// Which file stands at a path, and when it was last written: every file the
// program writes is a new file renamed over the old one, so a file written
// again, even with the bytes it held, has another identity.
struct FileIdentity
{
    bool exists = false;
    unsigned long long inode = 0;
    long long modifiedSeconds = 0, modifiedNanoseconds = 0;

    bool operator==(const FileIdentity& other) const
    {
        return exists == other.exists && inode == other.inode && modifiedSeconds == other.modifiedSeconds &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

inline void PrintTo(const FileIdentity& identity, std::ostream* out)
{
    if (!identity.exists) *out << "no file";
    else *out << "inode " << identity.inode << ", written " << identity.modifiedSeconds << "." << identity.modifiedNanoseconds;
}

inline FileIdentity fileIdentity(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return FileIdentity();
    return FileIdentity{true, status.st_ino, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

} // namespace Korvel::Test
