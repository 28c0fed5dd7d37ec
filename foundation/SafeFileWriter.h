#pragma once

#include "foundation/FileDescriptor.h"
#include "foundation/String.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace Korvel {

// Writes a whole file so that it is never lost or left half written: the bytes
// go to a temporary file in the target's folder, which is flushed, checked,
// synced to disk and only then renamed over the target. Until commit succeeds
// the old file is untouched; any failure throws an Exception saying what failed
// and removes the temporary file.
//
// A writer killed part-way (SIGKILL, power loss) leaves nothing behind: the
// temporary file has no name while it is written (O_TMPFILE) and is linked
// beside the target only to be renamed over it. Where the file system cannot
// make unnamed files, it is named ".<target>.<8 letters or digits>.tmp" (the
// target's name shortened when the whole would pass the file system's limit),
// and held under an exclusive lock while it is in use. Before each write, the
// files of that pattern beside the target that nobody holds (left by a killed
// writer) are removed.
//
//     SafeFileWriter file(path);
//     element.encode(recordsDtdName, file.stream());
//     file.commit();
//
// A writer that is destroyed without a commit leaves the target as it was.
//
// The new file has the permission bits given; without them, those of the file
// it replaces, or for a new file what the umask leaves. It is never more open
// than that, not even while it is written: a file made from a private one
// (a copy, a backup) is given that file's bits, so no other user may open it
// at any moment.
//
// The folder is opened once, and everything after (the temporary file, the
// rename, the clean-up) goes through that descriptor: a folder swapped for
// another under its path meanwhile (a link put in its place) is not written
// into. A caller that has checked a folder it holds open writes into it by
// that descriptor.
class SafeFileWriter
{
public:
    // Paths are UTF-8, as the file system takes them.
    explicit SafeFileWriter(const std::string& path, std::optional<unsigned> mode = std::nullopt);
    explicit SafeFileWriter(const String& path, std::optional<unsigned> mode = std::nullopt);
    // The file in the folder open at the descriptor (the caller's still),
    // named by the last part of the path; the path names it in messages.
    SafeFileWriter(const FileDescriptor& folder, const String& path, std::optional<unsigned> mode = std::nullopt);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    std::ostream& stream();
    // Completes the file and puts it in the target's place.
    void commit();

    const std::string& path() const { return m_path; }
    // Empty while the temporary file has no name.
    const std::string& temporaryPath() const { return m_temporaryPath; }

    // The whole write in one call: the writer function fills the stream.
    static void write(const String& path, const std::function<void(std::ostream&)>& writer,
                      std::optional<unsigned> mode = std::nullopt);
    static void write(const String& path, const std::string& bytes, std::optional<unsigned> mode = std::nullopt);
    // Removes the temporary files of the target that a killed writer left
    // beside it; those of a writer still at work stay. Each write does this
    // itself; a reader that finds the target at start-up calls it too.
    static void removeAbandonedTemporaries(const String& path);

    // For tests: after this many more bytes have reached any file, every write
    // fails as on a full disk. A negative count switches the failure off.
    static void failWritesAfter(long long bytes);
    // For tests: false makes every writer use a named temporary file, as on a
    // file system without unnamed ones.
    static void useUnnamedTemporaries(bool use);

    class Buffer;

private:
    SafeFileWriter(const std::string& path, std::optional<unsigned> mode, FileDescriptor folder);
    bool openUnnamedTemporary();
    void openNamedTemporary();
    unsigned creationMode() const;
    void linkUnnamedTemporary();
    void placeTemporary(const char* operation, const std::function<int(const std::string&)>& onName);
    void discard();
    [[noreturn]] void fail(const char* operation, int error);

    std::string m_path;
    std::string m_name; // the target's name in its folder
    FileDescriptor m_folder;
    std::string m_temporaryPrefix; // the temporary file's name up to its random part
    std::string m_temporaryName;
    std::string m_temporaryPath;
    int m_descriptor = -1;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
    // The permission bits the file is to have; none: what the umask leaves.
    std::optional<unsigned> m_mode;
    bool m_committed = false;
};

} // namespace Korvel
