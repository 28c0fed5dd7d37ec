// Watching the price updater: the prices of days already built are rewritten
// as newer prices arrive, between rebuilds.
#include "records/capital/SharePortfolioCapitalRecordUser.h"

#include "foundation/Exception.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"

namespace Korvel {

using namespace PortfolioRules;

namespace {

// A price text without digits reads as 0: no price, and never a value to write.
bool isPrice(double price)
{
    try {
        return Decimal::of(price, PriceDecimals) > Decimal();
    } catch (const Exception&) {
        return false; // not a number, or beyond any price
    }
}

} // namespace

// Only a living service is watched: making one (reading its files, starting
// its thread, going online) is the program's start-up, not a portfolio's. The
// valuation of a rebuild makes it when there is none yet, so the record is
// watched from its first update on.
void SharePortfolioCapitalRecordUser::watchPrices()
{
    if (!KorvelInternet::hasInstance()) return;
    PriceUpdater& updater = KorvelInternet::Instance()->updater;
    if (!updater.hasObserver(this)) updater.addObserver(this);
}

void SharePortfolioCapitalRecordUser::currentPriceChanged(const String& code, double price)
{
    if (Date::isViewDateSet()) return;
    setPriceOn(Date(), code, price);
}

void SharePortfolioCapitalRecordUser::historicalPriceChanged(const String& code, const Date& date, double price)
{
    setPriceOn(date, code, price);
}

void SharePortfolioCapitalRecordUser::setPriceOn(const Date& date, const String& code, double price)
{
    const auto found = m_dayCaps.find(date);
    if (found == m_dayCaps.end() || !isPrice(price)) return;
    const String priceText = String::fromDouble(price, PriceDecimals);
    XMLDayCap* dayCap = found->second;
    for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
        XMLShareVal* shareVal = dayCap->shareVal(i);
        if (shareVal->code()->value() != code) continue;
        shareVal->price()->setValue(priceText);
        m_dirty = true;
    }
}

} // namespace Korvel
