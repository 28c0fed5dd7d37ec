#pragma once

#include "foundation/String.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace Korvel {

// Writes a whole file so that it is never lost or left half written: the bytes
// go to a temporary file in the target's folder, which is flushed, checked,
// synced to disk and only then renamed over the target. Until commit succeeds
// the old file is untouched; any failure throws an Exception saying what failed
// and removes the temporary file.
//
//     SafeFileWriter file(path);
//     element.encode(recordsDtdName, file.stream());
//     file.commit();
//
// A writer that is destroyed without a commit leaves the target as it was.
class SafeFileWriter
{
public:
    // Paths are UTF-8, as the file system takes them.
    explicit SafeFileWriter(const std::string& path);
    explicit SafeFileWriter(const String& path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    std::ostream& stream();
    // Completes the file and puts it in the target's place.
    void commit();

    const std::string& path() const { return m_path; }
    const std::string& temporaryPath() const { return m_temporaryPath; }

    // The whole write in one call: the writer function fills the stream.
    static void write(const String& path, const std::function<void(std::ostream&)>& writer);
    static void write(const String& path, const std::string& bytes);

    // For tests: after this many more bytes have reached any file, every write
    // fails as on a full disk. A negative count switches the failure off.
    static void failWritesAfter(long long bytes);

    class Buffer;

private:
    void discard();
    [[noreturn]] void fail(const char* operation, int error);

    std::string m_path;
    std::string m_temporaryPath;
    int m_descriptor = -1;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
    bool m_committed = false;
};

} // namespace Korvel
