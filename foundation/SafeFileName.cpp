#include "foundation/SafeFileName.h"

#include "foundation/ShortenedName.h"

namespace Korvel {

namespace {

bool needsEncoding(XMLCh unit, bool first)
{
    return unit < 0x20 || unit == 0x7F || unit == u'/' || unit == u'\\' || unit == u':' || unit == u'%' ||
           (first && unit == u'.');
}

void appendEncoded(String& out, XMLCh unit)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    out += u'%';
    out += digits[(unit >> 4) & 0xF];
    out += digits[unit & 0xF];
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
    const size_t suffixBytes = suffix.toUTF8().size();
    const std::string bytes = out.toUTF8();
    if (bytes.size() + suffixBytes <= maxFileNameBytes) return out + suffix;
    return String(shortenedName(bytes, maxFileNameBytes - suffixBytes)) + suffix;
}

} // namespace Korvel
