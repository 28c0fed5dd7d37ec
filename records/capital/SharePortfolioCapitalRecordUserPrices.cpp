// Watching the price updater: the prices of days already built are rewritten
// as newer prices arrive, between rebuilds.
#include "records/capital/SharePortfolioCapitalRecordUser.h"

#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"

#include <optional>

namespace Korvel {

using namespace PortfolioRules;

namespace {

// The price as a day holds it; none for a price text without digits (read as
// 0), a negative one, or one beyond any price: never a value to write.
std::optional<Decimal> dayPrice(double price)
{
    if (!Decimal::canHold(price, PriceDecimals)) return std::nullopt; // not a number, or beyond any price
    const Decimal value = Decimal::of(price, PriceDecimals);
    if (!(value > Decimal())) return std::nullopt;
    return value;
}

// Whether the day's price holds the value, in whatever form it was written:
// older files hold "1.25" where a day is written "1.2500" now, the same value
// in the file. A text that is no plain number holds no value.
bool holdsPrice(const XMLElement* price, const Decimal& value)
{
    const std::optional<Decimal> held = Decimal::read(price->value());
    return held && *held == value;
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

// The updater announces every price of each pass, changed or not: only a
// price the day does not hold already changes the record, so that a save
// writes the file again only when a value in it changed. A price announced
// is the market's: a trade that stood in for it does no longer, even where
// the two are the same.
void SharePortfolioCapitalRecordUser::setPriceOn(const Date& date, const String& code, double price)
{
    const auto found = m_dayCaps.find(date);
    if (found == m_dayCaps.end()) return;
    const std::optional<Decimal> announced = dayPrice(price);
    if (!announced) return;
    XMLDayCap* dayCap = found->second;
    for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
        XMLShareVal* shareVal = dayCap->shareVal(i);
        if (shareVal->code()->value() != code) continue;
        if (shareVal->standsIn()) {
            shareVal->setStandsIn(false);
            forgetStandIn(code, date);
        } else if (holdsPrice(shareVal->price(), *announced)) {
            continue;
        }
        shareVal->price()->setValue(announced->text());
        m_dirty = true;
    }
}

} // namespace Korvel
