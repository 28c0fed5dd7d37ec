/*
 * Checks the numbers of the entry forms and tells the user why one is refused. The zero and sign
 * tests go through tenThousandths(), so they agree on what counts as zero. valueRefusal() only
 * words a refusal; checkValue() shows it, and the required, confirmed and brokerage checks build
 * on that. Each check answers true to go on, so a form can return false at the first that fails.
 */
#include "dialogs/entry/EntryChecks.h"

#include "gui/MainWindow.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"

#include <climits>
#include <cmath>

namespace Korvel {

long long tenThousandths(double value)
{
    // llround() has no defined result for NaN.
    if (std::isnan(value)) return 0;
    const double scaled = value * 10000.0;
    // 2^63 as a double; llround is undefined from there on.
    const double limit = 9223372036854775808.0;
    // The limit itself is one more than LLONG_MAX, so it has to be caught as well.
    if (scaled >= limit) return LLONG_MAX;
    if (scaled <= -limit) return LLONG_MIN;
    return std::llround(scaled);
}

bool isZeroAtFourDecimals(double value)
{
    // tenThousandths() turns NaN into 0, so without the first test NaN would be taken for a zero
    // entry; this way it goes on to be refused as too large.
    return !std::isnan(value) && tenThousandths(value) == 0;
}

String valueRefusal(double value, const String& subject, bool negativeAllowed)
{
    // Size is tested before sign, so -2e12 is called too large, not negative.
    if (std::isnan(value) || std::fabs(value) > largestEntry) return subject + u" is too large.";
    // -0.00004 rounds to 0 and passes; -0.0001 gives -1 and is refused.
    if (!negativeAllowed && tenThousandths(value) < 0) return subject + u" can't be negative.";
    return String();
}

bool checkValue(double value, const String& subject, FX::FXWindow* owner, bool negativeAllowed)
{
    const String refusal = valueRefusal(value, subject, negativeAllowed);
    return refusal.empty() || refuse(refusal, owner);
}

bool checkRequiredValue(double value, const String& zeroText, const String& subject, FX::FXWindow* owner)
{
    if (isZeroAtFourDecimals(value)) return refuse(zeroText, owner);
    return checkValue(value, subject, owner);
}

bool confirmValue(double value, const String& subject, const String& zeroQuestion, FX::FXWindow* owner)
{
    if (!checkValue(value, subject, owner)) return false;
    // The question comes up only for a zero value; any other skips it and passes.
    return !isZeroAtFourDecimals(value) || MainWindow::question(zeroQuestion, owner);
}

String zeroSellPriceQuestion()
{
    return u"Do you really want to record a sell price of " + Platform::Instance()->currencyFormat(0.0) + u"?";
}

double storedBrokerage()
{
    return Settings::application().read(Settings::brokerage);
}

void offerAsDefaultBrokerage(double brokerage, const String& question, FX::FXWindow* owner)
{
    Settings settings = Settings::application();
    // Compared as two-decimal texts, so 50.001 against a stored 50.00 asks nothing.
    if (String::fromDouble(brokerage, 2) == String::fromDouble(settings.read(Settings::brokerage), 2)) return;
    if (!MainWindow::question(question, owner)) return;
    settings.write(Settings::brokerage, brokerage);
    settings.writeOut();
}

bool confirmBrokerage(double brokerage, const String& zeroQuestion, const String& defaultQuestion,
                      FX::FXWindow* owner)
{
    if (!confirmValue(brokerage, String(u"The brokerage"), zeroQuestion, owner)) return false;
    // The answer to this offer does not matter to the entry, which goes on after a No too.
    offerAsDefaultBrokerage(brokerage, defaultQuestion, owner);
    return true;
}

bool refuse(const String& text, FX::FXWindow* owner)
{
    MainWindow::error(text, owner);
    // The constant false lets a check show its message and fail in one return statement.
    return false;
}

bool runEntryChecks(FX::FXWindow* owner, const std::function<bool()>& checks)
{
    try {
        // Only Exception is turned into a refusal; anything else thrown passes through to the
        // caller.
        return checks();
    } catch (const Exception& e) {
        MainWindow::showException(String(u"There was a problem validating your input"), e, owner);
        return false;
    }
}

} // namespace Korvel
