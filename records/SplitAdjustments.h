#pragma once

#include <vector>

namespace Korvel {

class Date;
class XMLBuyEvent;
class XMLSellEvent;
class XMLSplitAdjustment;

// The number and price of a parcel as they stand on a day, after the share
// splits recorded with it. Records never rewrite a parcel for a split; every
// reader asks here instead. A Factor of 0 (never written, but possible in a
// file) changes nothing, as do the declined splits 1 and -1.

// Applies one adjustment when it is in effect on the date (its StartDate on or
// before it): a split multiplies the number and divides the price, a reverse
// split the other way round.
void applyAdjustment(const XMLSplitAdjustment* adjustment, const Date& date, double& number, double& price);

// A held parcel is stored in the terms of its purchase: on a day after its
// BuyDate every adjustment in effect is applied in list order; on the BuyDate
// or before, none. An adjustment that starts on the BuyDate or earlier never
// applies: the parcel was bought in the split's new terms. With numberOnly the price is left as the caller had it.
void adjustedBuyEvent(const XMLBuyEvent* parcel, const Date& date, double& number, double& price,
                      bool numberOnly);

// A sold parcel is stored in the terms of its sale date, and its adjustments
// are the splits that fell between purchase and sale. For a day from the
// BuyDate up to the day before the SellDate, every adjustment that starts
// after that day is reversed, giving the parcel as it stood then; the
// adjustments on or before the day are already contained in the stored values.
// On other days the stored values stand.
void adjustedSellEvent(const XMLSellEvent* sale, const Date& date, double& number, double& price);

// A price quoted on one day in the terms of another: each split that fell
// between the two days (its StartDate after the earlier day and on or before
// the later one) is applied going forward in time and undone going back. The
// splits are those of one code, one adjustment per StartDate.
double priceInTermsOf(double price, const Date& quoted, const Date& wanted,
                      const std::vector<const XMLSplitAdjustment*>& splits);

} // namespace Korvel
