#include "foundation/SafeFileWriter.h"

#include "foundation/Exception.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <streambuf>

#include <fcntl.h>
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

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string randomSuffix()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(8, 'x');
    for (char& c : suffix) c = letters[generator() % (sizeof(letters) - 1)];
    return suffix;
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

SafeFileWriter::SafeFileWriter(const String& path) : SafeFileWriter(path.toUTF8()) {}

SafeFileWriter::SafeFileWriter(const std::string& path) : m_path(path)
{
    const std::string folder = folderOf(path);
    const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // The temporary file sits beside the target, so the rename stays within one file system.
    for (int attempt = 0; m_descriptor < 0; ++attempt) {
        m_temporaryPath = folder + "/." + base + "." + randomSuffix() + ".tmp";
        m_descriptor = ::open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor < 0 && (errno != EEXIST || attempt > 100)) {
            const int error = errno;
            m_temporaryPath.clear();
            fail("create temporary file for", error);
        }
    }
    // A replaced file keeps its permissions.
    struct stat target;
    if (::stat(m_path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) ::fchmod(m_descriptor, target.st_mode & 07777);
    m_buffer = std::make_unique<Buffer>(m_descriptor);
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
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
    if (m_descriptor >= 0) ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporaryPath.empty()) ::unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

void SafeFileWriter::fail(const char* operation, int error)
{
    discard();
    throw Exception(String(u"SafeFileWriter - cannot ") + String(operation) + u" " + String(m_path) + u" : " +
                    errorText(error));
}

void SafeFileWriter::commit()
{
    if (m_committed || m_descriptor < 0)
        throw Exception(String(u"SafeFileWriter::commit - nothing left to commit for ") + String(m_path));
    m_stream->flush();
    if (m_buffer->error() || m_buffer->flushAll() != 0) fail("write", m_buffer->error());
    if (!m_stream->good()) fail("write", EIO);
    if (::fsync(m_descriptor) != 0) fail("sync", errno);
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0) fail("close", errno);
    if (::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) fail("replace", errno);
    m_committed = true;
    // Make the rename itself durable; the new file is complete either way.
    const int folder = ::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void SafeFileWriter::write(const String& path, const std::function<void(std::ostream&)>& writer)
{
    SafeFileWriter file(path);
    writer(file.stream());
    file.commit();
}

void SafeFileWriter::write(const String& path, const std::string& bytes)
{
    write(path, [&bytes](std::ostream& out) { out.write(bytes.data(), std::streamsize(bytes.size())); });
}

void SafeFileWriter::failWritesAfter(long long bytes)
{
    bytesBeforeFailure.store(bytes < 0 ? -1 : bytes);
}

} // namespace Korvel
