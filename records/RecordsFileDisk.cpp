// Reading what the records path holds, without ever waiting on it.
#include "records/RecordsFile.h"

#include "foundation/Exception.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xxhash.h>

namespace Korvel {

namespace {

// Past this many links in a row the path is a loop, as the system itself counts.
constexpr int mostLinksFollowed = 40;

String kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return String(u"folder");
    if (S_ISFIFO(mode)) return String(u"named pipe");
    if (S_ISSOCK(mode)) return String(u"socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return String(u"device");
    if (S_ISLNK(mode)) return String(u"loop of links");
    return String(u"special file");
}

// Opened only once the path is known to be a regular file, and even then
// without waiting: another program may have put a pipe there in between.
int openWithoutWaiting(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

[[noreturn]] void failToRead(const std::string& path, const char* why)
{
    throw Exception(String("RecordsFile - cannot read " + path + " : " + why));
}

} // namespace

bool RecordsFile::Identity::operator==(const Identity& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

RecordsFile::Identity RecordsFile::identityOf(const std::string& path)
{
    Identity identity;
    struct stat file;
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return identity;
    identity.exists = true;
    identity.device = file.st_dev;
    identity.inode = file.st_ino;
    identity.size = file.st_size;
    identity.modifiedSeconds = file.st_mtim.tv_sec;
    identity.modifiedNanoseconds = file.st_mtim.tv_nsec;
    identity.changedSeconds = file.st_ctim.tv_sec;
    identity.changedNanoseconds = file.st_ctim.tv_nsec;
    return identity;
}

// The file a link leads to, through any number of links; the path itself
// when it is no link. A link to nothing answers where the file would be.
std::string RecordsFile::endOfLinks(const std::string& path)
{
    std::string current = path;
    for (int i = 0; i < mostLinksFollowed; ++i) {
        struct stat file;
        if (::lstat(current.c_str(), &file) != 0 || !S_ISLNK(file.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
        if (length < 0) return current;
        const std::string next(target, size_t(length));
        current = next[0] == '/' ? next : current.substr(0, current.rfind('/') + 1) + next;
    }
    return current;
}

bool RecordsFile::isUnreadable(const std::string& path)
{
    const int descriptor = openWithoutWaiting(path);
    if (descriptor >= 0) {
        ::close(descriptor);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

std::string RecordsFile::bytesOf(const std::string& path)
{
    const int descriptor = openWithoutWaiting(path);
    if (descriptor < 0) failToRead(path, std::strerror(errno));
    struct stat file;
    if (::fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(descriptor);
        failToRead(path, "not a file");
    }
    // Room for the whole file at once: a string grown by doubling touches
    // twice the file's size in fresh pages. The size is only a start: the
    // read goes on to the end, whether another program made the file longer
    // or shorter meanwhile.
    std::string bytes;
    bytes.reserve(size_t(file.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(descriptor);
            failToRead(path, std::strerror(error));
        }
        if (got == 0) break;
        bytes.append(buffer, size_t(got));
    }
    ::close(descriptor);
    return bytes;
}

// XXH3, which takes the bytes many at a step: the digest is paid for every
// byte at each start and each save. A file whose size is the same and whose
// content differs is caught but for odds far below any other failure of the
// disk.
std::uint64_t RecordsFile::digestOf(const std::string& bytes)
{
    return XXH3_64bits(bytes.data(), bytes.size());
}

// The one place that says what the path holds. The inode, size and times are
// read first; the bytes only when those differ from the file last read or
// written and the size is the same (a touch, or the same bytes written anew
// through a rename or in place, is no change). A file this user may not read
// whose change time moved cannot be told from other bytes: it is kept aside
// unread.
RecordsFile::Reading RecordsFile::readPath() const
{
    Reading reading;
    reading.target = endOfLinks(m_path.toUTF8());
    struct stat file;
    if (::lstat(reading.target.c_str(), &file) != 0) {
        reading.state = PathState::Missing;
        return reading;
    }
    if (!S_ISREG(file.st_mode)) {
        if (reading.target != m_path.toUTF8()) {
            reading.state = PathState::LinkToNotAFile;
            reading.whatWasThere = String(u"a link to a ") + kindOf(file.st_mode);
        } else {
            reading.state = S_ISDIR(file.st_mode) ? PathState::Folder : PathState::NotAFile;
            reading.whatWasThere = String(u"a ") + kindOf(file.st_mode);
        }
        return reading;
    }
    reading.now.identity = identityOf(reading.target);
    const bool sameFile = reading.now.identity == m_known.identity;
    if (sameFile) reading.now = m_known;
    if (isUnreadable(reading.target)) {
        reading.state = sameFile && !m_damaged ? PathState::AsKnown : PathState::Unreadable;
        return reading;
    }
    bool sameBytes = sameFile;
    if (!sameFile && m_known.identity.exists && m_known.haveDigest &&
        reading.now.identity.size == m_known.identity.size) {
        reading.now.haveDigest = true;
        reading.now.digest = digestOf(bytesOf(reading.target));
        sameBytes = reading.now.digest == m_known.digest;
    }
    if (!sameBytes) reading.state = PathState::OtherBytes;
    else reading.state = m_damaged ? PathState::DamagedAsLoaded : PathState::AsKnown;
    return reading;
}

} // namespace Korvel
