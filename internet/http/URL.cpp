#include "internet/http/URL.h"

#include "foundation/Exception.h"

namespace Korvel {

namespace {

const uint32_t HTTPPort = 80;
const uint32_t HTTPSPort = 443;

bool isSchemeHTTPS(const String& scheme)
{
    if (scheme.size() != 5) return false;
    const char16_t* expected = u"https";
    for (size_t i = 0; i < 5; ++i) {
        char16_t c = scheme[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c + (u'a' - u'A'));
        if (c != expected[i]) return false;
    }
    return true;
}

} // namespace

URL::URL(const String& text) : m_url(text), port(HTTPPort), m_secure(false)
{
    String remainder = text;
    size_t schemeEnd = text.find(u"://");
    if (schemeEnd != String::npos) {
        m_secure = isSchemeHTTPS(text.substr(0, schemeEnd));
        remainder = text.substr(schemeEnd + 3);
        if (m_secure) port = HTTPSPort;
    }

    // The host ends at the earliest separator, so a ':' or '\' later in the path
    // (a time in a query, say) never cuts the host short.
    size_t hostEnd = remainder.find_first_of(u":/\\");
    m_host = remainder.substr(0, hostEnd);
    // A text that starts with a separator names no host either: refused here
    // rather than failing later at the connection.
    if (m_host.empty()) throw HTTPException(String(u"URL::URL - no host found "), 0);
    if (hostEnd == String::npos) {
        m_path = u"/";
        return;
    }

    String rest;
    if (remainder[hostEnd] == u':') {
        size_t portEnd = remainder.find_first_of(u"/\\", hostEnd + 1);
        port = uint32_t(remainder.substr(hostEnd + 1, portEnd == String::npos ? String::npos : portEnd - hostEnd - 1)
                            .toLong());
        if (portEnd != String::npos) rest = remainder.substr(portEnd + 1);
    } else {
        rest = remainder.substr(hostEnd + 1);
    }
    m_path = u"/" + rest;
}

} // namespace Korvel
