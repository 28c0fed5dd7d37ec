#include "foundation/SafeFileName.h"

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

String safeFileName(const String& name)
{
    String out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (needsEncoding(name[i], i == 0))
            appendEncoded(out, name[i]);
        else
            out += name[i];
    }
    return out;
}

} // namespace Korvel
