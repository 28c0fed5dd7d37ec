#pragma once

// What the fuzz drivers share: the input as the readers receive it, a file
// for the readers that take a path, and the check that stops a run at the
// first input that breaks a rule.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace Korvel::Fuzz {

inline std::string bytesOf(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A file in memory holding the input, named by a path, for the readers that
// open a path: nothing reaches the disk, and each input replaces the last.
class InputFile
{
public:
    InputFile() : m_descriptor(::memfd_create("fuzz-input", MFD_CLOEXEC))
    {
        if (m_descriptor < 0) std::abort();
        m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    }

    const std::string& holding(const uint8_t* data, size_t size)
    {
        if (::ftruncate(m_descriptor, 0) != 0) std::abort();
        size_t written = 0;
        while (written < size) {
            const ssize_t count = ::pwrite(m_descriptor, data + written, size - written, off_t(written));
            if (count <= 0) std::abort();
            written += size_t(count);
        }
        return m_path;
    }

private:
    int m_descriptor;
    std::string m_path;
};

// A broken rule is a finding: the run stops on it, as on a sanitizer's report.
inline void require(bool holds, const char* rule)
{
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

} // namespace Korvel::Fuzz
