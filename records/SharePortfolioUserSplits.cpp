// Share splits of SharePortfolioUser: a jump in the daily price raises a
// question, and the user's answer is recorded as a split adjustment on every
// parcel held across the day.
#include "records/SharePortfolioUser.h"

#include "foundation/OperationOptions.h"
#include "foundation/QuietMode.h"
#include "foundation/UserInteraction.h"
#include "records/SharePortfolioUserRules.h"
#include "records/ValuationMemory.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Korvel {

using namespace PortfolioRules;

namespace {

// The ratio offered, a price ratio rounded to the nearest whole number; bounded,
// so that a damaged price can never overflow it.
long proposedRatio(double priceRatio)
{
    return static_cast<long>(std::floor(std::min(priceRatio, 1e15) + 0.5));
}

String splitPrompt(bool reverse, const String& code, const Date& date, long proposal)
{
    const char16_t* opening = reverse ? u"A possible reverse share split was detected for the stock\nwith code "
                                      : u"A possible share split was detected for the stock\nwith code ";
    const char16_t* closing = reverse ? u":1.\nPlease confirm the reverse split ratio, or press cancel\n"
                                        u"if this was just stock value movement."
                                      : u":1.\nPlease confirm the share split ratio, or press cancel\n"
                                        u"if this was just stock value movement.";
    return String(opening) + code + u" around the day of \n" + date.toString(6) + u" at a value of " +
           String::fromLong(proposal) + closing;
}

// The parcel's answer for the day: the last of its adjustments starting on it.
template <class Parcel>
auto answerOn(Parcel* parcel, const Date& date) -> decltype(parcel->adjustment(0))
{
    for (unsigned i = parcel->adjustmentCount(); i-- > 0;)
        if (parcel->adjustment(i)->startDate()->dateValue() == date) return parcel->adjustment(i);
    return nullptr;
}

// Writes the answer into the parcel's adjustment for the day, or a new one.
// Any earlier adjustment for the same day goes: it would apply on top of it.
template <class Parcel>
void recordAnswer(Parcel* parcel, const Date& date, long ratio, bool reverse)
{
    XMLSplitAdjustment* answer = nullptr;
    for (unsigned i = parcel->adjustmentCount(); i-- > 0;) {
        if (parcel->adjustment(i)->startDate()->dateValue() != date) continue;
        if (answer)
            parcel->removeAdjustment(i);
        else
            answer = parcel->adjustment(i);
    }
    if (!answer) answer = parcel->addAdjustment();
    SharePortfolioUser::setSplitAdjustment(answer, date, ratio, reverse);
}

std::vector<const XMLSplitAdjustment*> splitsOf(const XMLSellEvent* sale)
{
    std::vector<const XMLSplitAdjustment*> splits;
    for (unsigned i = 0; i < sale->adjustmentCount(); ++i) splits.push_back(sale->adjustment(i));
    return splits;
}

template <class Parcel>
bool anyAnswerOn(const std::vector<Parcel*>& parcels, const Date& date)
{
    return std::any_of(parcels.begin(), parcels.end(), [&date](Parcel* p) { return answerOn(p, date) != nullptr; });
}

template <class Parcel>
bool allAnsweredOn(const std::vector<Parcel*>& parcels, const Date& date)
{
    return std::all_of(parcels.begin(), parcels.end(), [&date](Parcel* p) { return answerOn(p, date) != nullptr; });
}

// Every parcel of a holding, or every sold parcel of a code, in recorded order; none without one.
std::vector<const XMLBuyEvent*> parcelsOf(const XMLHeldShare* holding)
{
    std::vector<const XMLBuyEvent*> parcels;
    for (unsigned i = 0; holding && i < holding->buyEventCount(); ++i) parcels.push_back(holding->buyEvent(i));
    return parcels;
}

std::vector<const XMLSellEvent*> parcelsOf(const XMLSoldShare* sales)
{
    std::vector<const XMLSellEvent*> parcels;
    for (unsigned i = 0; sales && i < sales->sellEventCount(); ++i) parcels.push_back(sales->sellEvent(i));
    return parcels;
}

} // namespace

double SharePortfolioUser::priceWithSplitCheck(const String& code, const Date& date)
{
    return dayPriceWithSplitCheck(code, date).price;
}

SharePortfolioUser::DayPrice SharePortfolioUser::dayPriceWithSplitCheck(const String& code, const Date& date)
{
    const ValuationPrice today = valuationPrice(code, date, false);
    const ValuationPrice dayBefore = valuationPrice(code, Date(date.julianDay() - 1), false);
    const DayPrice price{today.price, today.forFailedClose, today.fromTransactions};
    // The fallback's prices are the portfolio's own trades, not the market's:
    // a jump between two of them tells nothing of a split.
    if (today.fromTransactions || dayBefore.fromTransactions) return price;

    const double ratio = today.price / dayBefore.price;
    const bool split = ratio < 1.0 / OperationOptions::splitRatioDetect();
    const bool reverse = !split && ratio > OperationOptions::reverseSplitRatioDetect();
    if (!split && !reverse) return price;
    // A question that cannot be put now is put at the next rebuild over the
    // day; declining on the user's behalf would silence it for good.
    if (quietMode() || !UserInteraction::isInstalled() || splitAlreadyHandled(code, date)) return price;

    long answer = proposedRatio(reverse ? ratio : dayBefore.price / today.price);
    const String title(reverse ? u"Possible reverse share split (share merge)" : u"Possible share split");
    // Cancel records that the user declined, so the day is not asked about again.
    if (!UserInteraction::current().askWholeNumber(title, splitPrompt(reverse, code, date, answer), answer, 1))
        answer = 1;
    applySplit(code, date, answer, reverse);
    return price;
}

SharePortfolioUser::ParcelsAcross SharePortfolioUser::parcelsAcross(const String& code, const Date& date) const
{
    ParcelsAcross parcels;
    unsigned index = 0;
    for (const XMLBuyEvent* parcel : parcelsOf(findHeldShare(code, index)))
        if (parcel->buyDate()->dateValue() < date) parcels.held.push_back(parcel);
    for (const XMLSellEvent* sale : parcelsOf(findSoldShare(code, index)))
        if (sale->buyDate()->dateValue() < date && sale->sellDate()->dateValue() > date) parcels.sold.push_back(sale);
    return parcels;
}

bool SharePortfolioUser::splitAlreadyHandled(const String& code, const Date& date) const
{
    // A sale keeps the answers its parcel had, so one sold after an answered
    // split counts as answered.
    const ParcelsAcross parcels = parcelsAcross(code, date);
    return allAnsweredOn(parcels.held, date) && allAnsweredOn(parcels.sold, date);
}

void SharePortfolioUser::applySplit(const String& code, const Date& date, long ratio, bool reverse)
{
    // The daily records of the day being built count the parcels with the
    // answer; a held parcel's earlier days are untouched by a split that starts later.
    const ParcelsAcross parcels = parcelsAcross(code, date);
    for (const XMLBuyEvent* parcel : parcels.held)
        recordAnswer(const_cast<XMLBuyEvent*>(parcel), date, ratio, reverse);
    for (const XMLSellEvent* sale : parcels.sold) {
        // A sale's numbers are in its sale day's terms: an answer new to it
        // changes what it counted on the days before the split, which may
        // have been built already.
        const NumberOnDay soldOn = [sale](const Date& day) { return soldNumber(sale, day); };
        const std::vector<DayNumber> before =
            numbersOn(daysNumberCanChange(sale->buyDate()->dateValue(), splitsOf(sale), date), soldOn);
        recordAnswer(const_cast<XMLSellEvent*>(sale), date, ratio, reverse);
        if (const std::optional<Date> changed = firstDayChanged(before, soldOn))
            m_capitalRecord.removeDayCapsFromBetweenDays(*changed);
    }
    ++m_splitAnswersRecorded;
    if (m_valuationMemory) m_valuationMemory->forgetTrades(code);
}

void SharePortfolioUser::setSplitAdjustment(XMLSplitAdjustment* adjustment, const Date& date, long ratio,
                                            bool reverse)
{
    adjustment->startDate()->setValue(date.toString(0));
    adjustment->factor()->setValue(String::fromLong(reverse ? -ratio : ratio));
}

bool SharePortfolioUser::hasBuyAdjustmentOn(const String& code, const Date& date) const
{
    unsigned index = 0;
    return anyAnswerOn(parcelsOf(findHeldShare(code, index)), date);
}

bool SharePortfolioUser::hasSellAdjustmentOn(const String& code, const Date& date) const
{
    unsigned index = 0;
    return anyAnswerOn(parcelsOf(findSoldShare(code, index)), date);
}

} // namespace Korvel
