#pragma once

#include "foundation/String.h"

#include <cstdint>

namespace Korvel {

// A URL text split into host, port and path. Value type, copied freely.
class URL
{
public:
    // Throws HTTPException "URL::URL - no host found " when no host stands in the text.
    explicit URL(const String& text);

    String host() const { return m_host; }
    // The path with its query, always beginning with "/".
    String path() const { return m_path; }
    // The text the URL was made from, unchanged.
    String text() const { return m_url; }
    // True for a text that begins with "https://" (in any case): spoken as HTTPS.
    bool isSecure() const { return m_secure; }

private:
    String m_host;
    String m_path;
    String m_url;

public:
    // 80 unless the text gives one (443 for an "https://" text).
    uint32_t port;

private:
    bool m_secure;
};

} // namespace Korvel
