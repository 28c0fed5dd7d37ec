#pragma once

namespace Korvel {

class Exception;

// What a failed request for one code's page says of the quote site and of the
// code. Every reader of a request's failure (the updater's pass, a command's
// wait for a close or a price, the forms' price lookup) reads it from here,
// so that one failure never means one thing in one place and another
// elsewhere.
enum class RequestFailure
{
    // Nothing came from the site (no connection, a name not found, offline,
    // the site given up earlier in the same work): every page fails alike.
    SiteNotReached,
    // The site took the request and gave no whole answer in time: the page's
    // failure, unless the site does so again and again (SiteSilence).
    TimedOut,
    // The site answered about this request with a failure: an error status, a
    // redirect that led nowhere, a page over the size bound.
    PageRefused,
    // The site gave a page that does not read as its locator describes: a
    // page saying it knows no such code, or one laid out otherwise.
    PageUnreadable,
};

RequestFailure requestFailureOf(const Exception& failure);

// Whether the failure is the code's own, the site answering others meanwhile.
inline bool isCodesOwn(RequestFailure failure)
{
    return failure != RequestFailure::SiteNotReached;
}

// Whether the failure may mean the site no longer knows the code: only a
// page the site gave that does not read. An error status, a time-out or a
// site not reached says nothing of the code.
inline bool mayBeDelisted(RequestFailure failure)
{
    return failure == RequestFailure::PageUnreadable;
}

// Time-outs one after another, with no answer between them, are the site's
// silence, not one page's: the second in a row counts as a site not reached,
// so a site that answers nothing ends a pass within two time-outs.
class SiteSilence
{
public:
    // The failure as it counts after those before it in the same work.
    RequestFailure weigh(RequestFailure failure);
    // A page came: the site answers.
    void answered() { m_timeOutsInARow = 0; }

private:
    static constexpr int timeOutsForSilence = 2;
    int m_timeOutsInARow = 0;
};

} // namespace Korvel
