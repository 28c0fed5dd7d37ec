#pragma once

#include "internet/http/URL.h"
#include "internet/interpreters/URLVariablesProvider.h"

namespace Korvel {

class XMLURLLocator;

// Builds a page's URL from a URL locator: literal parts as they stand, variable
// parts percent-encoded so that no value can change the shape of the request.
class URLResolver
{
public:
    explicit URLResolver(const XMLURLLocator* locator);

    // Throws HTMLException for a missing locator, whatever the provider throws
    // for a variable it cannot supply, and the URL parser's HTTPException for a
    // text without a host.
    URL operator()(const URLVariablesProvider& variables) const;

    // The value's 8-bit form (units above 0xFF become "?") with every byte that
    // is a blank, control byte, one of "\"#$%&+,/:;<=>?@", or above 0x7E written
    // as "%" and two upper-case hexadecimal digits.
    static String escape(const String& value);

private:
    const XMLURLLocator* m_locator;
};

} // namespace Korvel
