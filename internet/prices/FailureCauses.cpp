#include "internet/prices/FailureCauses.h"

#include "foundation/UnrequestedWork.h"

#include <utility>

namespace Korvel {

// A site that cannot be reached fails every code alike: one cause. Whatever
// the site answered about one code, or failed to answer in time while it
// answers others, is that code's own.
FailureCause FailureCause::of(const String& code, RequestFailure failure)
{
    switch (failure) {
    case RequestFailure::SiteNotReached: return site();
    case RequestFailure::TimedOut:
    case RequestFailure::PageRefused: return pageNotGiven(code);
    case RequestFailure::PageUnreadable: break;
    }
    return unreadablePage(code);
}

bool FailureCauses::asksRetry(const FailureCause& cause, bool requested)
{
    Record& record = m_records[cause];
    if (record.declinedByUser) return false;
    if (requested) return true;
    if (record.askedUnrequested) return false;
    record.askedUnrequested = true;
    return true;
}

FailureCauses::FollowUp FailureCauses::notRetried(const FailureCause& cause, bool requested, bool asked)
{
    Record& record = m_records[cause];
    if (requested) {
        if (!asked) return FollowUp::Nothing;
        record.declinedByUser = true;
        return FollowUp::Ask;
    }
    record.givenUpInStretch = unrequestedStretch();
    if (record.told) return FollowUp::Nothing;
    record.told = true;
    return FollowUp::Tell;
}

bool FailureCauses::givenUpNow(const FailureCause& cause) const
{
    if (!unrequestedWork()) return false;
    const auto found = m_records.find(cause);
    return found != m_records.end() && found->second.givenUpInStretch == unrequestedStretch();
}

bool FailureCauses::asksDelisted(const FailureCause& cause)
{
    return !std::exchange(m_records[cause].askedDelisted, true);
}

} // namespace Korvel
