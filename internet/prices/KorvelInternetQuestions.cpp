// The questions after a failed request: whether to retry, and then, as the
// failure reads (RequestFailure), whether to go offline or to treat the code
// as delisted; in work the user did not ask for, the first question only, and
// a notice for the rest. The user's own refresh asks again for the windows
// that failed, and asks whether to treat a code the site answers for without
// a price as delisted.
#include "internet/prices/KorvelInternet.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/UnrequestedWork.h"
#include "foundation/UserInteraction.h"
#include "internet/http/RequestCancellation.h"

namespace Korvel {

namespace {

const char16_t* const offlineAdvice = u"If you are having problems with Internet access\n"
                                      u"you should place Korvel into offline mode to speed operation.";
const char16_t* const offlineQuestion = u"\nPut Korvel into offline mode now?";

const char16_t* const sharePricesNoticeTitle = u"Share Prices";
const char16_t* const offlineAdviceKey = u"OfflineAdvice";
const char16_t* const noDataKeySuffix = u"NoData";

String noDataText(const String& code)
{
    return String(u"Korvel cannot find any internet data for the code\n") + code + u". It may be delisted.";
}

String delistedQuestion(const String& code)
{
    return noDataText(code) + u" \nDo you want to treat this share as delisted to avoid price queries?";
}

} // namespace

bool KorvelInternet::userRetries(const String& code, bool quiet, RequestFailure failure, const String& retryQuestion)
{
    if (quiet) return false;
    const FailureCause cause = FailureCause::of(code, failure);
    const FailureFollowUp followUp = followUpOf(failure);
    const bool requested = !unrequestedWork();
    const bool asked = m_failureCauses.asksRetry(cause, requested);
    if (asked && UserInteraction::current().question(retryQuestion)) return true;
    // A request ended by the program's end says nothing about the site.
    if (RequestCancellation::allCancelled()) return false;
    switch (m_failureCauses.notRetried(cause, requested, asked)) {
    case FailureCauses::FollowUp::Ask: askFollowUp(code, followUp); break;
    case FailureCauses::FollowUp::Tell: tellFollowUp(code, followUp); break;
    case FailureCauses::FollowUp::Nothing: break;
    }
    return false;
}

// Going offline helps only where the site cannot be reached; the delisted
// question only where the site gave a page that does not read, which may be
// its page for a code it does not know. A page it did not give says nothing
// of the code, nor of its other pages.
KorvelInternet::FailureFollowUp KorvelInternet::followUpOf(RequestFailure failure)
{
    if (!isCodesOwn(failure)) return FailureFollowUp::GoOffline;
    return mayBeDelisted(failure) ? FailureFollowUp::TreatAsDelisted : FailureFollowUp::Nothing;
}

RequestFailure KorvelInternet::failureInWait(const Exception& failure, bool quiet)
{
    const RequestFailure read = requestFailureOf(failure);
    return quiet ? read : m_waitSilence.weigh(read);
}

void KorvelInternet::pageCameInWait(bool quiet)
{
    if (!quiet) m_waitSilence.answered();
}

String KorvelInternet::pageNotGivenQuestion(RequestFailure failure, const String& page)
{
    const char16_t* const how =
        failure == RequestFailure::TimedOut ? u"The quote site gave no answer in time for " : u"The quote site refused ";
    return String(how) + page + u". \nDo you want to retry?";
}

// Thrown as the failure given up on reads, so that whoever reads it
// (requestFailureOf) takes it for what it was.
void KorvelInternet::throwIfGivenUp(const String& code, const char* operation) const
{
    if (m_failureCauses.givenUpNow(FailureCause::site()))
        throw HTTPException(String(operation) + u" - the quote site failed earlier in this work.", 0);
    if (m_failureCauses.givenUpNow(FailureCause::pageNotGiven(code)))
        throw HTTPException(String(operation) + u" - the site did not give the page of " + code +
                                u" earlier in this work.",
                            0, HTTPException::Reach::Answered);
    if (m_failureCauses.givenUpNow(FailureCause::unreadablePage(code)))
        throw HTMLException(String(operation) + u" - the page of " + code + u" could not be read earlier in this work.");
}

void KorvelInternet::askFollowUp(const String& code, FailureFollowUp followUp)
{
    switch (followUp) {
    case FailureFollowUp::GoOffline:
        if (UserInteraction::current().question(String(offlineAdvice) + offlineQuestion)) goOffline();
        break;
    case FailureFollowUp::TreatAsDelisted: askTreatAsDelisted(code); break;
    case FailureFollowUp::Nothing: break;
    }
}

void KorvelInternet::askTreatAsDelisted(const String& code)
{
    requireMainMutex("KorvelInternet::askTreatAsDelisted");
    if (isBad(code) || !m_failureCauses.asksDelisted(FailureCause::unreadablePage(code))) return;
    if (UserInteraction::current().question(delistedQuestion(code))) markBad(code);
}

void KorvelInternet::tellFollowUp(const String& code, FailureFollowUp followUp)
{
    UserInteraction& ui = UserInteraction::current();
    switch (followUp) {
    case FailureFollowUp::GoOffline:
        ui.showNoticeOnce(String(offlineAdvice), String(sharePricesNoticeTitle), String(offlineAdviceKey),
                          NoticeKind::Warning);
        break;
    case FailureFollowUp::TreatAsDelisted:
        ui.showNoticeOnce(noDataText(code), String(sharePricesNoticeTitle), code + noDataKeySuffix, NoticeKind::Warning);
        break;
    case FailureFollowUp::Nothing: break;
    }
}

// A failed window stays failed for the day so that the refills do not ask
// the site again and again; the user who asks for prices asks for them too.
bool KorvelInternet::askFailedWindowsAgain()
{
    bool failed = false;
    for (auto& entry : m_cache) failed = entry.second.unanswered.forgetFailed() || failed;
    if (failed) updater.makeHistoryDue();
    return failed;
}

} // namespace Korvel
