/*
 * Picks the libcurl client behind the interface, so callers need not name it.
 */
#include "internet/http/HTTPClient.h"

#include "internet/http/CurlHTTPClient.h"

namespace Korvel {

std::unique_ptr<HTTPClient> HTTPClient::create()
{
    return std::make_unique<CurlHTTPClient>();
}

} // namespace Korvel
