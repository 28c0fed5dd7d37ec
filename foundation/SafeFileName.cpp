/*
 * Escapes a name unit by unit, shortening it when over the byte limit, and finds unused dated
 * names by probing a folder. Both dated forms share one numbering loop and differ in the probe
 * they pass, by path or by descriptor. Nothing is created here, so a name is free only as of its
 * probe.
 */
#include "foundation/SafeFileName.h"

#include "foundation/ShortenedName.h"

#include <ctime>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace Korvel {

namespace {

// Matches only units below 0x80, so the two hex digits of appendEncoded hold the whole code.
bool needsEncoding(XMLCh unit, bool first)
{
    return unit < 0x20 || unit == 0x7F || unit == u'/' || unit == u'\\' || unit == u':' || unit == u'%' ||
           (first && unit == u'.');
}

void appendEncoded(String& out, XMLCh unit)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    out += u'%';
    // High four bits first: ':' is 0x3A, giving "%3A".
    out += digits[(unit >> 4) & 0xF];
    out += digits[unit & 0xF];
}

// The stem, the local date and time and the extension, numbered while the
// name is taken.
String datedFreeName(const String& stem, const String& extension, const std::function<bool(const String&)>& taken)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    const String base = stem + u" " + String(std::string(stamp));
    String name = base + extension;
    for (long n = 2; taken(name); ++n) name = base + u" (" + String::fromLong(n) + u")" + extension;
    return name;
}

} // namespace

String safeFileName(const String& name, const String& suffix)
{
    String out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (needsEncoding(name[i], i == 0))
            appendEncoded(out, name[i]);
        else
            out += name[i];
    }
    // The limit counts UTF-8 bytes, and the suffix is never cut: a 4-byte one leaves 251 for the
    // name.
    const size_t suffixBytes = suffix.toUTF8().size();
    const std::string bytes = out.toUTF8();
    if (bytes.size() + suffixBytes <= maxFileNameBytes) return out + suffix;
    return String(shortenedName(bytes, maxFileNameBytes - suffixBytes)) + suffix;
}

bool pathExists(const String& path)
{
    std::error_code error;
    return std::filesystem::exists(path.toUTF8(), error);
}

String datedFreePath(const String& folder, const String& stem, const String& extension)
{
    return folder +
           datedFreeName(stem, extension, [&folder](const String& name) { return pathExists(folder + name); });
}

String datedFreeName(int folder, const String& stem, const String& extension)
{
    return datedFreeName(stem, extension, [folder](const String& name) {
        struct stat status;
        // Links are not followed, so a dangling link also counts as taken.
        return ::fstatat(folder, name.toUTF8().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    });
}

} // namespace Korvel
