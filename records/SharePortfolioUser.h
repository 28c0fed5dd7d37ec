#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/Decimal.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"

#include <map>
#include <optional>
#include <memory>
#include <vector>

namespace Korvel {

class XMLBuyEvent;
class XMLCashEvent;
class XMLDividendEvent;
class XMLHeldShare;
class XMLSellEvent;
class XMLShareVal;
class XMLSharePortfolio;
class XMLSoldShare;
class XMLSplitAdjustment;
class ValuationMemory;

// The bookkeeping of one portfolio. It keeps no records of its own: every
// operation reads and changes the portfolio's element in the records tree,
// and erases the portfolio's daily capital records from the earliest day a
// change touches, so that the next refresh builds them again from there.
//
// Texts written into the records follow one set of rules: dates in format 0,
// NumHeld with 2 decimals, prices with 4, brokerage and cash values with 2.
// Every operation first brings its numbers to those decimals and then reckons
// and compares exactly (Decimal), never with the binary doubles it was given:
// so a parcel is sold whole exactly when nothing of it would stay at 2
// decimals, the shares held and sold add up to those bought to the last
// digit, and the cash event an operation records is the one its deletion and
// correction compute and find again. Codes match exactly; of several matches
// the first recorded wins.
//
// The class is large and split by concern across files named after it:
//   SharePortfolioUser.cpp             construction and the queries of the current date
//   SharePortfolioUserTrades.cpp       purchases and first-recorded-first sales
//   SharePortfolioUserCash.cpp         cash events, their paired search, and plain cash corrections
//   SharePortfolioUserCorrections.cpp  deleting and correcting purchases, sales and dividends
//   SharePortfolioUserDividends.cpp    receiving dividends, in cash or reinvested
//   SharePortfolioUserPrices.cpp       the valuation price of a code on a day
//   SharePortfolioUserSplits.cpp       split detection and recording the user's answer
//   SharePortfolioUserRules.h/.cpp     how values are written and recognised again (shared by the above)
//   SharePortfolioUserCapital.cpp      bringing the daily capital records up to date
//   SharePortfolioUserReturns.cpp      capital and index changes, the index trend, a holding's watch values
//
// Callers hold the main-window mutex; the object has no lock of its own.
class SharePortfolioUser
{
public:
    // Loads the portfolio's daily capital records; a missing or unreadable
    // file leaves them empty, to be rebuilt.
    explicit SharePortfolioUser(XMLSharePortfolio* portfolio);
    // Writes the daily capital records back when they changed. The element
    // stays in the records tree.
    ~SharePortfolioUser();
    SharePortfolioUser(const SharePortfolioUser&) = delete;
    SharePortfolioUser& operator=(const SharePortfolioUser&) = delete;

    XMLSharePortfolio* portfolio() { return m_portfolio; }
    const XMLSharePortfolio* portfolio() const { return m_portfolio; }
    // The views and the tree read the daily records directly.
    SharePortfolioCapitalRecordUser& capitalRecord() { return m_capitalRecord; }
    const SharePortfolioCapitalRecordUser& capitalRecord() const { return m_capitalRecord; }

    // ---- Daily capital records and returns; percentages are plain numbers (2.5 is 2.5 %)
    // Builds the missing daily records up to the current date (on the GUI
    // thread: it may show progress and ask about splits), then warns once per
    // run when the cash of the current date is below 0. A failure is shown to
    // the user, not passed on; the days built before it stay.
    void refreshCapitalRecords();
    // The capital of the day; throws when the day has no record.
    double totalCapitalOn(const Date& date) const;
    // The change of the capital since the day before the current date, or since
    // the Friday of last week, the cash paid in or taken out in between left
    // out; 0 when either day has no record or the earlier capital is 0. The
    // earlier capital is the one the change is measured from
    // (capitalMeasuredFrom): a trade standing in moves nothing.
    double portfolioDayChange() const;
    double portfolioWeekChange() const;
    // The capital of the earlier day as every change up to the later day is
    // measured from it: its cash and shares at its prices, except that a
    // code whose price on either day is the portfolio's trade standing in
    // for a close (XMLShareVal::standsIn) moved by nothing the market did.
    // Its shares of the earlier day count at what they are worth on the
    // later day: those sold in between at their sale's price, the rest at
    // the later day's price (in the earlier day's terms where a split came
    // in between), so only its purchases and sales, with their cash, change
    // its part; held, partly sold or sold out alike. Both days have records
    // (throws as totalCapitalOn otherwise).
    double capitalMeasuredFrom(const Date& earlier, const Date& later) const;
    // A price of the code quoted on one day in the terms of another: each
    // split the user confirmed for the code between the two days, as
    // recorded with its parcels and sales, applied going forward in time and
    // undone going back (priceInTermsOf). A move measured across a split is
    // measured from the earlier price stated so: the split itself moves
    // nothing. A split declined is no split.
    double codePriceInTermsOf(const String& code, double price, const Date& quoted, const Date& wanted) const;
    // The change of the comparison index's price over the same days; 0 without
    // a comparison index, or without both prices; none while either price is
    // not known (PriceNotKnownException).
    std::optional<double> indexDayChange();
    std::optional<double> indexWeekChange();
    // The comparison index's price on the day; none without a comparison
    // index or a price to be had for it, and PriceNotKnownException passed
    // on while it is not known.
    std::optional<double> indexPrice(const Date& date);
    // The holding's watch values: MinPrice and MaxPrice with 4 decimals, PortfolioMax with 2.
    void setMinMaxPrice(XMLHeldShare* holding, double min, double max);
    void setPortfolioMax(XMLHeldShare* holding, double value);
    // The exponential average of the comparison index's closes over the last
    // days weekdays before the current date, seeded with the simple average of
    // the days weekdays before those; computed once per number of days and
    // current date. 0 when a close cannot be had, or for 0 days. While a
    // close is not known both pass the PriceNotKnownException on, and
    // nothing is kept.
    double indexTrend(unsigned days);
    double computeIndexTrend(unsigned days);
    // The weekdays of the trend, each list earliest first: the recent ones end
    // the day before the current date, the older ones end before them.
    struct TrendDays
    {
        std::vector<Date> recent;
        std::vector<Date> older;
    };
    static TrendDays trendDays(unsigned days);
    // The mean, and the exponential average from the seed with weight
    // 2 / (number of days + 1), of the comparison index's closes on the days;
    // 0 when a close cannot be had (and a mean of no days is 0); a close not
    // known is passed on (PriceNotKnownException).
    double indexAverage(const std::vector<Date>& days);
    double indexExponentialAverage(const std::vector<Date>& days, double seed);

    // ---- Queries of the current date, Date() (today or the view date)
    // Number x Price over the shares of the current date's daily record, and
    // its cash; 0 without one, and none while that record is left unwritten
    // for closes on their way (SharePortfolioCapitalRecordUser::awaitsDay):
    // the figures are not known yet, which no 0 stands in for.
    std::optional<double> shareValueToday() const;
    std::optional<double> cashTotalToday() const;
    // The split-adjusted number of the code held on the current date; 0 when not held.
    double numberHeld(const String& code) const;
    // The earliest of the BuyDate of every parcel held or sold and the Date
    // of every cash event, or the current date when there is none: where a
    // rebuild of the daily records starts when there are none. Never the
    // current date before the first event: a clock set back would build days
    // at nothing before it.
    Date earliestEventDate() const;
    // The same, none when the portfolio has no event. Every refresh of the
    // daily records asks for it: the daily records find it once per load and
    // keep it (SharePortfolioCapitalRecordUser::firstEventDate).
    std::optional<Date> firstEventDate() const;
    // The same, found by reading every event's date.
    std::optional<Date> findFirstEventDate() const;
    // The first holding of the code and its position in the HeldShares list;
    // null, index untouched, when the code is not held.
    XMLHeldShare* findHeldShare(const String& code, unsigned& index);
    const XMLHeldShare* findHeldShare(const String& code, unsigned& index) const;
    // The same over the SoldShares list.
    XMLSoldShare* findSoldShare(const String& code, unsigned& index);
    const XMLSoldShare* findSoldShare(const String& code, unsigned& index) const;

    // ---- Purchases and sales
    // Records a parcel and debits its cost. When the code's market differs
    // from that of the first holding the user is asked first; No records nothing.
    void buyShares(const String& code, const Date& date, double number, double price, double brokerage,
                   const String& comment);
    // Records a parcel at the end of the code's holding, without any cash movement.
    XMLBuyEvent* addBuyEvent(const String& code, const Date& date, double number, double price, double brokerage,
                             const String& comment);
    // Sells from the code's parcels in the order they were recorded (forward),
    // or the reverse; the sale's brokerage is charged once, on the first parcel.
    // A request beyond the holding sells every parcel. Throws, changing
    // nothing, when the code is not held or the number is not above 0.
    void sellShares(const String& code, const Date& date, double number, double price, double brokerage,
                    bool forward, const String& comment);
    // Sells up to remaining shares (split-adjusted at the date) from one parcel,
    // with its own SellEvent and cash credit; returns the number sold.
    double sellFromBuyEvent(XMLHeldShare* holding, XMLBuyEvent* parcel, double remaining, const Date& date,
                            double price, double brokerage, const String& comment);
    // Removes the code's holding with every parcel; nothing when not held.
    void removeHeldShare(const String& code);
    // Removes the code's sales with every SellEvent; nothing when there are none.
    void removeSoldShare(const String& code);

    // ---- Cash events
    // Appends a cash event, erases the daily records from its date and asks
    // the main window to save. The value is the amount moved, as given; the
    // type gives its direction. The two names are one operation.
    void addCashCredit(const Date& date, double value, long type, const String& description);
    void addCashDebit(const Date& date, double value, long type, const String& description);
    // The first cash event, in recorded order, of that date, value text (2
    // decimals), type and with the code within its description; null when none.
    XMLCashEvent* findCashEvent(const Date& date, double value, long type, const String& code);
    XMLCashEvent* findCashEvent(const Date& date, const Decimal& value, long type, const String& code);

    // ---- Deletions: a paired cash event or parcel that is not found is
    // reported by the result alone; a target that is not found changes nothing.
    // True when the purchase's debit was found (and removed with the parcel).
    // The first parcel of the code, date and number (split-adjusted to the
    // current date), or exactly the parcel given (which throws when it is not
    // one of this portfolio's): two parcels bought on one day may share a number.
    bool deleteBuyEvent(const String& code, const Date& buyDate, double number);
    bool deleteBuyEvent(const XMLBuyEvent* parcel);
    // True when both the sale's credit and its purchase debit were found.
    // The first sale of the code, date and number, or exactly the sale given
    // (which throws when it is not one of this portfolio's): two parcels sold
    // on one day may share a number, and each row of the sales is its own.
    bool deleteSellEvent(const String& code, const Date& sellDate, double number);
    bool deleteSellEvent(const XMLSellEvent* sale);
    // True when the cash credit or the reinvested parcel was found.
    bool deleteDividend(XMLDividendEvent* event);
    // Removes the cash event and asks the main window to save.
    void deleteCashEvent(XMLCashEvent* event);

    // ---- Corrections: the target is always rewritten; its paired cash event
    // or parcel is changed with it when found, which the result reports.
    // A target that is not one of this portfolio's throws and changes nothing.
    bool editBuyEvent(XMLBuyEvent* parcel, double number, double price, double brokerage, const String& comment,
                      const Date& newDate, double oldCashValue, const Date& oldDate);
    bool editSellEvent(XMLSellEvent* sale, double number, double buyPrice, double sellPrice, double buyBrokerage,
                       double sellBrokerage, const String& comment, const Date& newBuyDate, const Date& newSellDate,
                       double oldDebitValue, const Date& oldBuyDate, double oldCreditValue, const Date& oldSellDate);
    bool editDividend(XMLDividendEvent* event, double number, double rate, long percentFranked, const Date& newDate,
                      double drpShares, double drpRate, const String& foreignDividend, double withholdingTax,
                      double oldCashValue, double oldDrpShares, double oldDrpRate, const Date& oldDate);
    // Rewrites the event's date, value and description (never its type) and asks the main window to save.
    void editCashEvent(XMLCashEvent* event, const Date& oldDate, const Date& newDate, double value,
                       const String& description);

    // ---- Dividends and valuation prices
    // Records the dividend; DRP shares of 0 at 2 decimals credit number x rate
    // to the cash reserve (withholding tax deducts nothing), otherwise the
    // shares become a parcel at the DRP rate, brokerage 0, the dividend text
    // as its comment, and no cash moves. Not undone on a failure part-way.
    void receiveDividend(const String& code, const Date& receiveDate, double number, double rate,
                         long percentFranked, double drpShares, double drpRate, const String& foreignDividend,
                         double withholdingTax);
    // The price at which the code is valued on the day: for today (no view
    // date set) the updater's latest price, else the price history (upTo
    // chooses the direction of the days fetched when the day is missing);
    // when the price service cannot give one, the nearest own transaction's.
    // Throws "could not get price" when none is found, and passes on a price
    // the service does not know (PriceNotKnownException).
    double sharePriceFor(const String& code, const Date& date, bool upTo) const;
    // A price as sharePriceFor gives it, and whether the portfolio's own
    // trade stands in for a close not had that may come later (not
    // tradeIsPriceForGood), when it is asked for again or another page brings
    // it, and no measure of the market's move meanwhile. A delisted code's
    // trade stands in for nothing.
    // atTrade: whether the price is the portfolio's own trade at all,
    // standing in for a market price the price service could not give (that
    // failed close, offline, a delisted code): no measure of the market's
    // move either.
    struct DayPrice
    {
        double price;
        bool forFailedClose;
        bool atTrade = false;
    };
    DayPrice dayPriceFor(const String& code, const Date& date, bool upTo) const;
    // The one decision between the two kinds of trade a day is valued at
    // when the market's close is not had: true when the trade is the code's
    // price on the day for good (the code is delisted, or the site's page of
    // the day's window was read today and lists other days of it, not this
    // one); false when the trade stands in for a close that may come later,
    // however it was not had (its own request failed, the site or the code
    // given up earlier in the same work, a page without usable rows, offline,
    // the price service gone). The valuation, its memory, the daily records'
    // marks and their build again all read this.
    static bool tradeIsPriceForGood(const String& code, const Date& date);
    // The price of the portfolio's own transaction in the code nearest to the
    // day, in the terms of that day (the code's recorded splits between the
    // two days applied); of equally near ones the first met (held parcels,
    // then sales, purchase side first). 0 without any transaction.
    double nearestTransactionPrice(const String& code, const Date& date) const;

    // ---- Share splits
    // The valuation price of the day, after asking about a split (or reverse
    // split) that the jump from the day before suggests, and recording the
    // answer on every parcel held across the day. Passes on a missing price.
    // Asks only about market prices, once per day and set of parcels.
    double priceWithSplitCheck(const String& code, const Date& date);
    // The same price, and whether the portfolio's own trade stands in for a
    // close whose request failed today (DayPrice).
    DayPrice dayPriceWithSplitCheck(const String& code, const Date& date);
    // Whether every parcel a split on the day concerns carries an answer for
    // that day; true when none is concerned.
    bool splitAlreadyHandled(const String& code, const Date& date) const;
    // Records the answer (ratio, negated when reverse) with that StartDate on
    // every parcel held across the day: held parcels bought before it, sold
    // ones bought before and sold after it. A parcel keeps one answer per day.
    void applySplit(const String& code, const Date& date, long ratio, bool reverse);
    static void setSplitAdjustment(XMLSplitAdjustment* adjustment, const Date& date, long ratio, bool reverse);
    // How many split answers have been recorded through applySplit so far:
    // a change tells the daily records' build that the parcels were rewritten.
    unsigned splitAnswersRecorded() const { return m_splitAnswersRecorded; }
    // While it lives, valuation prices remember from one call to the next what
    // the records and the price service gave (ValuationMemory): the daily
    // records' build values every day of a history. The records must not
    // change meanwhile except through applySplit.
    class ValuationMemoryScope
    {
    public:
        explicit ValuationMemoryScope(SharePortfolioUser& portfolio);
        ~ValuationMemoryScope();
        ValuationMemoryScope(const ValuationMemoryScope&) = delete;
        ValuationMemoryScope& operator=(const ValuationMemoryScope&) = delete;

    private:
        SharePortfolioUser& m_portfolio;
    };
    // Whether a held (sold) parcel of the code carries an adjustment starting on the day.
    bool hasBuyAdjustmentOn(const String& code, const Date& date) const;
    bool hasSellAdjustmentOn(const String& code, const Date& date) const;

    // ---- The texts of the cash events the bookkeeping writes and finds again
    static String purchaseDescription(double number, const String& code, double price);
    static String purchaseDescription(const Decimal& number, const String& code, const Decimal& price);
    static String saleDescription(double number, const String& code, double price);
    static String saleDescription(const Decimal& number, const String& code, const Decimal& price);
    static String dividendDescription(const String& code, double rate, double number);
    static String dividendDescription(const String& code, const Decimal& rate, const Decimal& number);

private:
    // A valuation price and whether it came from the portfolio's own
    // transactions rather than from the market, standing in for a close
    // that may come later (DayPrice).
    struct ValuationPrice
    {
        double price;
        bool fromTransactions;
        bool forFailedClose;
    };
    ValuationPrice valuationPrice(const String& code, const Date& date, bool upTo) const;
    bool closeMayComeLater(const String& code, const Date& date) const;
    double marketPrice(const String& code, const Date& date, bool upTo) const;
    double tradePrice(const String& code, const Date& date) const;
    // The parcels a split of the code on the day concerns, each list in recorded order.
    struct ParcelsAcross
    {
        std::vector<const XMLBuyEvent*> held;
        std::vector<const XMLSellEvent*> sold;
    };
    ParcelsAcross parcelsAcross(const String& code, const Date& date) const;
    // Writes a dividend's fields; an empty foreign-dividend text and a
    // withholding tax of 0 leave those optional children as they are.
    static void writeDividend(XMLDividendEvent* event, const Date& date, const Decimal& number,
                              const Decimal& rate, long percentFranked, const Decimal& drpShares,
                              const Decimal& drpRate, const String& foreignDividend, const Decimal& withholdingTax);

    // The operations above once their numbers are at their stored decimals.
    XMLBuyEvent* appendParcel(const String& code, const Date& date, const Decimal& number, const Decimal& price,
                              const Decimal& brokerage, const String& comment);
    Decimal sellFromParcel(XMLHeldShare* holding, XMLBuyEvent* parcel, const Decimal& remaining, const Date& date,
                           const Decimal& price, const Decimal& brokerage, const String& comment);
    // Appends a cash event and asks the main window to save.
    void recordCashEvent(const Date& date, const Decimal& value, long type, const String& description);
    void requestSave();
    // Removes the cash event found by identity; false when it is not in the list.
    bool removeCashEvent(const XMLCashEvent* event);
    // Removes the parcel found by identity, and the holding with it when it
    // was the holding's last parcel; true when the holding went. The daily
    // records are left to the caller.
    bool removeParcel(XMLHeldShare* holding, const XMLBuyEvent* parcel);
    // Removes the parcel of the holding with its paired cash debit and erases
    // the daily records from the day; true when the debit was found.
    bool removePurchase(XMLHeldShare* holding, const XMLBuyEvent* parcel, const Date& buyDate);
    // Removes the sold share's sale at the position with its paired cash events.
    bool removeSale(unsigned soldShareIndex, unsigned position);
    // The parcel a dividend was reinvested in: same day, number and price,
    // no brokerage, "DIVIDEND" in its comment.
    XMLBuyEvent* findReinvestedParcel(XMLHeldShare* holding, const Date& date, const Decimal& drpShares,
                                      const Decimal& drpRate);
    // The holding, sold-share entry or position of an element of this
    // portfolio; throws naming the operation when it is not one of ours.
    XMLHeldShare* holdingOf(const XMLBuyEvent* parcel, const char* operation);
    XMLSoldShare* soldShareOf(const XMLSellEvent* sale, const char* operation);
    void checkOwnDividend(const XMLDividendEvent* event, const char* operation) const;
    void checkOwnCashEvent(const XMLCashEvent* event, const char* operation) const;

    // The comparison index's code; false without one.
    bool comparisonIndex(String& code) const;
    double capitalChangeSince(const Date& earlier) const;
    // What the earlier day's shares of a code standing in on either day are
    // worth on the later day (capitalMeasuredFrom); heldLater is the code's
    // entry of the later day, null when that day holds none.
    double worthLater(const XMLShareVal& shareVal, const Date& earlier, const XMLShareVal* heldLater,
                      const Date& later) const;
    std::optional<double> indexChangeSince(const Date& earlier);
    // The comparison index's closes on the days, in order; false when one cannot be had.
    bool indexCloses(const std::vector<Date>& days, std::vector<double>& closes);

    XMLSharePortfolio* m_portfolio; // not owned: the records tree owns it and outlives this object
    SharePortfolioCapitalRecordUser m_capitalRecord;
    // Trends already computed: number of weekdays -> current date -> trend.
    std::map<unsigned, std::map<Date, double>> m_indexTrendCache;
    unsigned m_splitAnswersRecorded = 0;
    // Set while a ValuationMemoryScope lives.
    std::unique_ptr<ValuationMemory> m_valuationMemory;
};

} // namespace Korvel
