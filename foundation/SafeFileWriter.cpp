#include "foundation/SafeFileWriter.h"

#include "foundation/Exception.h"
#include "foundation/SafeFileName.h"
#include "foundation/ShortenedName.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <streambuf>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvel {

namespace {

std::atomic<long long> bytesBeforeFailure{-1};

// Takes bytes from the budget the test seam allows; false once it is spent.
bool withinTestBudget(size_t& count)
{
    long long budget = bytesBeforeFailure.load();
    while (budget >= 0) {
        const long long allowed = std::min<long long>(budget, (long long)count);
        if (bytesBeforeFailure.compare_exchange_weak(budget, budget - allowed)) {
            count = size_t(allowed);
            return allowed > 0;
        }
    }
    return true;
}

String errorText(int error)
{
    return String(std::strerror(error));
}

std::atomic<bool> unnamedTemporaries{true};

const size_t randomLength = 8;
const std::string temporaryExtension = ".tmp";

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<target>." with the target's name shortened so that the whole temporary
// name stays within the file system's limit.
std::string temporaryPrefixFor(const std::string& base)
{
    const size_t fixedBytes = 2 + randomLength + temporaryExtension.size();
    return "." + shortenedName(base, maxFileNameBytes - fixedBytes) + ".";
}

std::string randomSuffix()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(randomLength, 'x');
    for (char& c : suffix) c = letters[generator() % (sizeof(letters) - 1)];
    return suffix;
}

bool isTemporaryOf(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + randomLength + temporaryExtension.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - temporaryExtension.size(), std::string::npos, temporaryExtension) != 0)
        return false;
    return std::all_of(name.begin() + long(prefix.size()), name.end() - long(temporaryExtension.size()),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The name by which an open descriptor can be linked into a folder.
std::string descriptorPath(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int lockExclusively(int descriptor, int how)
{
    int result;
    do result = ::flock(descriptor, how);
    while (result != 0 && errno == EINTR);
    return result;
}

// A temporary file nobody holds was left by a writer that died; one still
// held belongs to a writer at work and stays.
void removeIfAbandoned(int folder, const char* name)
{
    const FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) return;
    struct stat opened, named;
    if (::fstat(file.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
        lockExclusively(file.get(), LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
        ::unlinkat(folder, name, 0);
}

void removeAbandonedIn(int folder, const std::string& prefix)
{
    // Read through a descriptor of its own, which closedir takes.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0) ::close(listed);
        return; // the write itself reports a folder it cannot use
    }
    while (const dirent* entry = ::readdir(entries))
        if (isTemporaryOf(entry->d_name, prefix)) removeIfAbandoned(folder, entry->d_name);
    ::closedir(entries);
}

[[noreturn]] void failToWrite(const std::string& path, const char* operation, int error)
{
    throw Exception(String(u"SafeFileWriter - cannot ") + String(operation) + u" " + String(path) + u" : " +
                    errorText(error));
}

// The folder is only to be named through: a folder the user may write into
// but not read is one to write into all the same.
FileDescriptor openFolderOf(const std::string& path)
{
    FileDescriptor folder(::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) failToWrite(path, "create temporary file for", errno);
    return folder;
}

FileDescriptor duplicate(const FileDescriptor& folder, const std::string& path)
{
    FileDescriptor copy(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!copy.isOpen()) failToWrite(path, "create temporary file for", errno);
    return copy;
}

} // namespace

// A stream buffer over the temporary file's descriptor that remembers the
// first failure, so commit can say what went wrong.
class SafeFileWriter::Buffer : public std::streambuf
{
public:
    explicit Buffer(int descriptor) : m_descriptor(descriptor) { setp(m_bytes, m_bytes + sizeof(m_bytes)); }

    int error() const { return m_error; }

    int flushAll() { return drain() ? 0 : -1; }

protected:
    int_type overflow(int_type c) override
    {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return flushAll(); }

private:
    bool drain()
    {
        if (m_error) return false;
        const char* next = pbase();
        while (next < pptr()) {
            size_t count = size_t(pptr() - next);
            if (!withinTestBudget(count)) {
                m_error = ENOSPC;
                return false;
            }
            const ssize_t written = ::write(m_descriptor, next, count);
            if (written < 0) {
                if (errno == EINTR) continue;
                m_error = errno;
                return false;
            }
            next += written;
        }
        setp(m_bytes, m_bytes + sizeof(m_bytes));
        return true;
    }

    int m_descriptor;
    int m_error = 0;
    char m_bytes[64 * 1024];
};

SafeFileWriter::SafeFileWriter(const String& path, std::optional<unsigned> mode)
    : SafeFileWriter(path.toUTF8(), mode)
{
}

SafeFileWriter::SafeFileWriter(const std::string& path, std::optional<unsigned> mode)
    : SafeFileWriter(path, mode, openFolderOf(path))
{
}

SafeFileWriter::SafeFileWriter(const FileDescriptor& folder, const String& path, std::optional<unsigned> mode)
    : SafeFileWriter(path.toUTF8(), mode, duplicate(folder, path.toUTF8()))
{
}

SafeFileWriter::SafeFileWriter(const std::string& path, std::optional<unsigned> mode, FileDescriptor folder)
    : m_path(path), m_name(baseOf(path)), m_folder(std::move(folder)), m_temporaryPrefix(temporaryPrefixFor(m_name)),
      m_mode(mode)
{
    // A replaced file keeps its permissions.
    struct stat target;
    if (!m_mode && ::fstatat(m_folder.get(), m_name.c_str(), &target, 0) == 0 && S_ISREG(target.st_mode))
        m_mode = target.st_mode & 07777;
    // The temporary file sits beside the target, so the rename stays within one file system.
    removeAbandonedIn(m_folder.get(), m_temporaryPrefix);
    if (!openUnnamedTemporary()) openNamedTemporary();
    // Exactly the bits asked for: the umask took some at the creation.
    if (m_mode) ::fchmod(m_descriptor, *m_mode);
    m_buffer = std::make_unique<Buffer>(m_descriptor);
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
}

bool SafeFileWriter::openUnnamedTemporary()
{
    if (!unnamedTemporaries.load()) return false;
    const int descriptor = ::openat(m_folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, creationMode());
    if (descriptor < 0) return false;
    // Linking it into place goes through /proc; without it, the named form serves.
    struct stat linkable;
    if (::stat(descriptorPath(descriptor).c_str(), &linkable) != 0) {
        ::close(descriptor);
        return false;
    }
    // Held from the start, so the name it gets at commit is never taken for an abandoned one.
    lockExclusively(descriptor, LOCK_EX);
    m_descriptor = descriptor;
    return true;
}

void SafeFileWriter::openNamedTemporary()
{
    placeTemporary("create temporary file for", [this](const std::string& name) {
        const int descriptor =
            ::openat(m_folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creationMode());
        if (descriptor < 0) return errno;
        // Another writer's clean-up may have taken the file in the moment before the lock.
        lockExclusively(descriptor, LOCK_EX);
        struct stat opened, named;
        if (::fstat(descriptor, &opened) != 0 ||
            ::fstatat(m_folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(opened, named)) {
            ::close(descriptor);
            return EAGAIN;
        }
        m_descriptor = descriptor;
        return 0;
    });
}

// Made no more open than the file is to be: a named temporary file others
// could open at its creation would let them read the bytes as they come.
unsigned SafeFileWriter::creationMode() const
{
    return m_mode ? *m_mode & 0777 : 0666;
}

void SafeFileWriter::linkUnnamedTemporary()
{
    placeTemporary("name temporary file for", [this](const std::string& name) {
        const bool linked = ::linkat(AT_FDCWD, descriptorPath(m_descriptor).c_str(), m_folder.get(), name.c_str(),
                                     AT_SYMLINK_FOLLOW) == 0;
        return linked ? 0 : errno;
    });
}

// Tries fresh random names until the operation succeeds (it gives 0) or fails
// for another reason than a name already taken (it gives the error).
void SafeFileWriter::placeTemporary(const char* operation, const std::function<int(const std::string&)>& onName)
{
    for (int attempt = 0;; ++attempt) {
        m_temporaryName = m_temporaryPrefix + randomSuffix() + temporaryExtension;
        m_temporaryPath = folderOf(m_path) + "/" + m_temporaryName;
        const int error = onName(m_temporaryName);
        if (error == 0) return;
        if ((error == EEXIST || error == EAGAIN) && attempt < 100) continue;
        m_temporaryName.clear();
        m_temporaryPath.clear();
        fail(operation, error);
    }
}

SafeFileWriter::~SafeFileWriter()
{
    if (!m_committed) discard();
}

std::ostream& SafeFileWriter::stream()
{
    return *m_stream;
}

void SafeFileWriter::discard()
{
    if (!m_temporaryName.empty()) ::unlinkat(m_folder.get(), m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
    m_temporaryPath.clear();
    if (m_descriptor >= 0) ::close(m_descriptor);
    m_descriptor = -1;
}

void SafeFileWriter::fail(const char* operation, int error)
{
    discard();
    failToWrite(m_path, operation, error);
}

void SafeFileWriter::commit()
{
    if (m_committed || m_descriptor < 0)
        throw Exception(String(u"SafeFileWriter::commit - nothing left to commit for ") + String(m_path));
    m_stream->flush();
    if (m_buffer->error() || m_buffer->flushAll() != 0) fail("write", m_buffer->error());
    if (!m_stream->good()) fail("write", EIO);
    if (::fsync(m_descriptor) != 0) fail("sync", errno);
    if (m_temporaryName.empty()) linkUnnamedTemporary();
    if (::renameat(m_folder.get(), m_temporaryName.c_str(), m_folder.get(), m_name.c_str()) != 0)
        fail("replace", errno);
    m_committed = true;
    // Closed only now: the lock kept other writers' clean-up off the named file
    // until the rename. Its bytes are on disk already.
    ::close(m_descriptor);
    m_descriptor = -1;
    // Make the rename itself durable; the new file is complete either way.
    const FileDescriptor folder(::openat(m_folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen()) ::fsync(folder.get());
}

void SafeFileWriter::write(const String& path, const std::function<void(std::ostream&)>& writer,
                           std::optional<unsigned> mode)
{
    SafeFileWriter file(path, mode);
    writer(file.stream());
    file.commit();
}

void SafeFileWriter::write(const String& path, const std::string& bytes, std::optional<unsigned> mode)
{
    write(path, [&bytes](std::ostream& out) { out.write(bytes.data(), std::streamsize(bytes.size())); }, mode);
}

void SafeFileWriter::removeAbandonedTemporaries(const String& path)
{
    const std::string target = path.toUTF8();
    const FileDescriptor folder(::open(folderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen()) removeAbandonedIn(folder.get(), temporaryPrefixFor(baseOf(target)));
}

void SafeFileWriter::failWritesAfter(long long bytes)
{
    bytesBeforeFailure.store(bytes < 0 ? -1 : bytes);
}

void SafeFileWriter::useUnnamedTemporaries(bool use)
{
    unnamedTemporaries.store(use);
}

} // namespace Korvel
