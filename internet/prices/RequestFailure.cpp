#include "internet/prices/RequestFailure.h"

#include "foundation/Exception.h"

namespace Korvel {

// An HTTP failure is read from how far its request came; any other failure of
// a page fetched (a parse, a locator that finds nothing, a row that does not
// read) is of a page the site gave.
RequestFailure requestFailureOf(const Exception& failure)
{
    const auto* http = dynamic_cast<const HTTPException*>(&failure);
    if (!http) return RequestFailure::PageUnreadable;
    switch (http->reach) {
    case HTTPException::Reach::NotReached: return RequestFailure::SiteNotReached;
    case HTTPException::Reach::TimedOut: return RequestFailure::TimedOut;
    case HTTPException::Reach::Answered: break;
    }
    return RequestFailure::PageRefused;
}

RequestFailure SiteSilence::weigh(RequestFailure failure)
{
    if (failure != RequestFailure::TimedOut) {
        if (failure != RequestFailure::SiteNotReached) answered();
        return failure;
    }
    return ++m_timeOutsInARow >= timeOutsForSilence ? RequestFailure::SiteNotReached : RequestFailure::TimedOut;
}

} // namespace Korvel
