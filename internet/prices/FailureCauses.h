#pragma once

#include "foundation/String.h"
#include "internet/prices/RequestFailure.h"

#include <map>
#include <tuple>

namespace Korvel {

// What made a request to the quote site fail: the site itself, which cannot
// be reached and so fails every code alike, or one code's own page, which the
// site did not give (an error status, a redirect that led nowhere, a page
// over the size bound, a time-out) or gave in a form that cannot be read.
struct FailureCause
{
    enum class Kind { SiteUnreachable, PageNotGiven, PageUnreadable };

    Kind kind;
    String code; // empty for the site

    static FailureCause site() { return {Kind::SiteUnreachable, String()}; }
    static FailureCause pageNotGiven(const String& code) { return {Kind::PageNotGiven, code}; }
    static FailureCause unreadablePage(const String& code) { return {Kind::PageUnreadable, code}; }
    // The cause of a failed request for the code's page, as RequestFailure reads it.
    static FailureCause of(const String& code, RequestFailure failure);

    bool operator<(const FailureCause& other) const
    {
        return std::tie(kind, code) < std::tie(other.kind, other.code);
    }
};

// What the user was asked and told about each cause of failed requests in
// one run of the price service, and so what comes next. The rules:
// - A request of the user's own asks whether to retry, unless the user has
//   already declined to retry that cause in the run; after a No what
//   follows from the cause is asked too: going offline for the site, the
//   code's being delisted for its unreadable page, nothing for a page not
//   given.
// - Work nobody asked for (unrequestedWork) asks whether to retry only at
//   the cause's first failure in such work in the run, and never about a
//   cause the user declined; what would have been asked next is told in a
//   notice, once per cause and run.
// - Once work nobody asked for has given up on a cause, the same stretch of
//   such work (the start-up, one refill of the views) makes no more requests
//   that would fail of it: nobody is there to wait for them.
// - Whether to treat a code as delisted is asked once in the run, whichever
//   request of the user's own met the code's failure.
class FailureCauses
{
public:
    // What follows a request that is not retried.
    enum class FollowUp { Nothing, Ask, Tell };

    // Whether the retry question is put for this failure of the cause.
    bool asksRetry(const FailureCause& cause, bool requested);
    // The request failed of the cause and is not retried; asked is whether
    // the retry question was put.
    FollowUp notRetried(const FailureCause& cause, bool requested, bool asked);
    // Whether work nobody asked for gave up on the cause in the stretch it is in now.
    bool givenUpNow(const FailureCause& cause) const;
    // Whether the delisted question is put about the code's cause: the first time only.
    bool asksDelisted(const FailureCause& cause);

private:
    struct Record
    {
        bool declinedByUser = false;
        bool askedUnrequested = false;
        bool told = false;
        bool askedDelisted = false;
        // The stretch of unrequested work that gave up on the cause; 0 for none.
        unsigned givenUpInStretch = 0;
    };

    std::map<FailureCause, Record> m_records;
};

} // namespace Korvel
