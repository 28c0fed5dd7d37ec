#pragma once

#include "foundation/String.h"
#include "internet/http/URL.h"

#include <memory>
#include <vector>

namespace Korvel {

// Reads web pages with GET requests. Every failure is an HTTPException whose code
// is the HTTP status when a server answered with anything but 200, and 0
// otherwise; its reach tells whether the site answered about the request (a
// status, a redirect that led nowhere, a page refused for its size), took it
// and gave no whole answer in time, or was not reached. A client never
// retries and never asks the user anything.
class HTTPClient
{
public:
    virtual ~HTTPClient() = default;

    // Makes the client ready for requests; call it once before the first one.
    virtual void goOnline() = 0;
    // The page decoded from UTF-8 (ISO-8859-1 when it is not valid UTF-8), up to
    // its first NUL byte.
    virtual String getPage(const URL& url) = 0;
    // The page as raw bytes, exactly as the server sent its body.
    virtual void getPage(const URL& url, std::vector<unsigned char>& bytes) = 0;

    // A new client owned by the caller. It does no network work until goOnline.
    static std::unique_ptr<HTTPClient> create();
};

} // namespace Korvel
