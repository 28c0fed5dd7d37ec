// The questions after a failed request: whether to retry, and then whether to
// go offline or to treat the code as delisted; in work the user did not ask
// for, the first question only, and a notice for the rest. The user's own
// refresh asks again for the windows that failed, and asks whether to treat
// a code the site answers for without a price as delisted.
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

bool KorvelInternet::userRetries(const String& code, bool quiet, const String& retryQuestion, FailureFollowUp followUp)
{
    if (quiet) return false;
    const FailureCause cause = causeOf(code, followUp);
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

// A site that cannot be reached fails every code alike: one cause. A page
// that cannot be read is the code's own.
FailureCause KorvelInternet::causeOf(const String& code, FailureFollowUp followUp)
{
    return followUp == FailureFollowUp::GoOffline ? FailureCause::site() : FailureCause::unreadablePage(code);
}

void KorvelInternet::throwIfGivenUp(const String& code, const char* operation) const
{
    if (m_failureCauses.givenUpNow(FailureCause::site()))
        throw HTTPException(String(operation) + u" - the quote site failed earlier in this work.", 0);
    if (m_failureCauses.givenUpNow(FailureCause::unreadablePage(code)))
        throw HTMLException(String(operation) + u" - the page of " + code + u" could not be read earlier in this work.");
}

void KorvelInternet::askFollowUp(const String& code, FailureFollowUp followUp)
{
    UserInteraction& ui = UserInteraction::current();
    if (followUp == FailureFollowUp::GoOffline) {
        if (ui.question(String(offlineAdvice) + offlineQuestion)) goOffline();
    } else {
        askTreatAsDelisted(code);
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
    if (followUp == FailureFollowUp::GoOffline)
        ui.showNoticeOnce(String(offlineAdvice), String(sharePricesNoticeTitle), String(offlineAdviceKey),
                          NoticeKind::Warning);
    else
        ui.showNoticeOnce(noDataText(code), String(sharePricesNoticeTitle), code + noDataKeySuffix, NoticeKind::Warning);
}

bool KorvelInternet::askRetryOrGoOffline(const String& question)
{
    if (UserInteraction::current().question(question)) return true;
    askFollowUp(String(), FailureFollowUp::GoOffline);
    return false;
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
