#include "records/SplitAdjustments.h"

#include "foundation/Date.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <cmath>

namespace Korvel {

namespace {

enum class Direction { Apply, Reverse };

// Scales the number up and the price down by the factor of a split (Factor > 0),
// the other way round for a reverse split (Factor < 0); Reverse undoes that.
void scaleBy(const XMLSplitAdjustment* adjustment, Direction direction, double& number, double& price)
{
    const double factor = adjustment->factor()->doubleValue();
    if (factor == 0.0) return;
    const double f = std::fabs(factor);
    const bool multiplyNumber = (factor > 0) == (direction == Direction::Apply);
    if (multiplyNumber) {
        number *= f;
        price /= f;
    } else {
        number /= f;
        price *= f;
    }
}

} // namespace

void applyAdjustment(const XMLSplitAdjustment* adjustment, const Date& date, double& number, double& price)
{
    if (adjustment->startDate()->dateValue() > date) return;
    scaleBy(adjustment, Direction::Apply, number, price);
}

void adjustedBuyEvent(const XMLBuyEvent* parcel, const Date& date, double& number, double& price,
                      bool numberOnly)
{
    number = parcel->numHeld()->doubleValue();
    double parcelPrice = numberOnly ? 0.0 : parcel->buyPrice()->doubleValue();
    const Date bought = parcel->buyDate()->dateValue();
    if (bought < date) {
        // A parcel bought on a split's day or later was bought in the new terms already.
        for (unsigned i = 0; i < parcel->adjustmentCount(); ++i) {
            const XMLSplitAdjustment* adjustment = parcel->adjustment(i);
            if (adjustment->startDate()->dateValue() > bought) applyAdjustment(adjustment, date, number, parcelPrice);
        }
    }
    if (!numberOnly) price = parcelPrice;
}

void adjustedSellEvent(const XMLSellEvent* sale, const Date& date, double& number, double& price)
{
    number = sale->numHeld()->doubleValue();
    price = sale->buyPrice()->doubleValue();
    if (date < sale->buyDate()->dateValue() || date >= sale->sellDate()->dateValue()) return;
    // Reversed from the last one back, the exact inverse of applying them in list order.
    for (unsigned i = sale->adjustmentCount(); i-- > 0;) {
        const XMLSplitAdjustment* adjustment = sale->adjustment(i);
        if (adjustment->startDate()->dateValue() > date) scaleBy(adjustment, Direction::Reverse, number, price);
    }
}

double priceInTermsOf(double price, const Date& quoted, const Date& wanted,
                      const std::vector<const XMLSplitAdjustment*>& splits)
{
    const bool forward = quoted < wanted;
    const Date& from = forward ? quoted : wanted;
    const Date& to = forward ? wanted : quoted;
    double unusedNumber = 0.0;
    for (const XMLSplitAdjustment* split : splits) {
        const Date start = split->startDate()->dateValue();
        if (start > from && start <= to)
            scaleBy(split, forward ? Direction::Apply : Direction::Reverse, unusedNumber, price);
    }
    return price;
}

} // namespace Korvel
