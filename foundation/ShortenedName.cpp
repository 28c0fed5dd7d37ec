#include "foundation/ShortenedName.h"

#include "foundation/String.h"

#include <cstdint>

namespace Korvel {

namespace {

// FNV-1a: stable across runs and builds, which the stored names rely on.
std::uint64_t hashOf(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hashSuffix(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string suffix = "~";
    const std::uint64_t hash = hashOf(text);
    for (int shift = 60; shift >= 0; shift -= 4) suffix += digits[(hash >> shift) & 0xF];
    return suffix;
}

} // namespace

std::string shortenedName(const std::string& name, size_t maxBytes)
{
    if (name.size() <= maxBytes) return name;
    const std::string suffix = hashSuffix(name);
    size_t cut = maxBytes > suffix.size() ? maxBytes - suffix.size() : 0;
    while (cut > 0 && isUtf8ContinuationByte(name[cut])) --cut;
    if (cut >= 1 && name[cut - 1] == '%')
        cut -= 1;
    else if (cut >= 2 && name[cut - 2] == '%')
        cut -= 2;
    return name.substr(0, cut) + suffix;
}

} // namespace Korvel
