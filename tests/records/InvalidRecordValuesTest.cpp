// The values of the portfolio records the bookkeeping cannot take, listed
// with the record that holds each.
#include "support/RecordsBuilders.h"

#include "records/CashEventType.h"
#include "records/InvalidRecordValues.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A portfolio with one of each record, every value sound.
struct Book
{
    // The values here are quoted in the expected lines of the tests: the portfolio's name, the
    // codes, the dates and the text "Deposit". Date(2006, 7, 3) shows there as 3/7/2006, so a
    // change here needs the same change in those lines.
    Book()
    {
        XMLSharePortfolio* growth = addPortfolio(root, u"Growth");
        // The only holding of the portfolio, so the price band case below finds it as heldShare(0)
        // of portfolio(0), Book keeping no pointer to it.
        parcel = addParcel(growth, u"BHP.AX", Date(2006, 7, 3), 100, 12.5, 19.95);
        split = addSplit(parcel, Date(2007, 1, 2), 2);
        sale = addSale(growth, u"CBA.AX", Date(2006, 7, 3), Date(2007, 3, 1), 50, 30, 35);
        dividend = addDividend(growth, u"BHP.AX", Date(2006, 9, 20), 100, 0.35, 100);
        cash = addCash(growth, Date(2006, 7, 1), 5000, 4, u"Deposit");
    }

    // The pointers below lead into the records under this root: a test changes a value through one
    // of them and then has the whole root examined.
    XMLPortfolios root;
    XMLBuyEvent* parcel = nullptr;
    XMLSplitAdjustment* split = nullptr;
    XMLSellEvent* sale = nullptr;
    XMLDividendEvent* dividend = nullptr;
    XMLCashEvent* cash = nullptr;
};

// Keeps order and number, so comparing the result with a vector of literals also fails on a line
// too many or out of place.
std::vector<std::string> utf8Lines(const std::vector<String>& lines)
{
    std::vector<std::string> texts;
    for (const String& line : lines) texts.push_back(line.toUTF8());
    return texts;
}

} // namespace

TEST(InvalidRecordValues, SoundRecordsHoldNone)
{
    Book book;
    // A second portfolio, empty and of another name, gives no line either; one of the same name
    // would.
    addPortfolio(book.root, u"Income");
    book.parcel->buyDate()->setValue(u"03/07/2006"); // padded, as a hand-edited file may have it
    // Commas are passed over in reading, so this is 1019.95.
    book.parcel->brokerage()->setValue(u"1,019.95");
    EXPECT_TRUE(InvalidRecordValues(book.root).empty());
}

// Money coming in may be negative: the deposit and interest entries take any
// amount but 0 (a starting cash reserve overdrawn is a negative deposit), and
// a sale's proceeds fall below 0 when its brokerage exceeds them.
TEST(InvalidRecordValues, NegativeAmountsOfCashComingInAreSound)
{
    for (const long type : {CashEventType::Credit, CashEventType::Interest, CashEventType::Deposit}) {
        SCOPED_TRACE(type);
        // Built anew for each type, so that nothing set in one round reaches the next.
        Book book;
        book.cash->setType(type);
        book.cash->subElement(u"Value", 0)->setValue(u"-5000.00");
        EXPECT_TRUE(InvalidRecordValues(book.root).empty());
    }
}

// The amount of money going out is what leaves the reserve, the kind alone
// giving the direction: a negative one would credit the reserve.
TEST(InvalidRecordValues, NegativeAmountsOfCashGoingOutAreListed)
{
    // The entry and amount are those of the test above, so the type alone makes the difference
    // between no line and one.
    for (const long type : {CashEventType::Debit, CashEventType::Withdrawal}) {
        SCOPED_TRACE(type);
        Book book;
        book.cash->setType(type);
        book.cash->subElement(u"Value", 0)->setValue(u"-5000.00");
        // Comparing the whole list shows that the negative amount is listed once and that nothing
        // else of the entry is found wanting.
        EXPECT_EQ(utf8Lines(InvalidRecordValues(book.root).lines()),
                  std::vector<std::string>{
                      "Growth, cash entry \"Deposit\" on 1/7/2006: amount \"-5000.00\" is negative"});
    }
}

// A value is sound exactly when the reader the records load with takes the
// whole of it as it stands: a date by Date, a number by String::toDouble.
TEST(InvalidRecordValues, AValueIsSoundExactlyWhenItsReaderTakesItWhole)
{
    // In each unsound case just one of the two texts is at fault, the other being one that a sound
    // case also uses, so the failure can be put down to that text.
    struct Case
    {
        const char16_t* date;
        const char16_t* price;
        bool sound;
    };
    // Without its commas "1,2,.5" is 12.5, and "+.5e1" is 5. 2008 is a leap year and 2007 is not,
    // which decides the two cases of 29 February. "1e" has an exponent sign with no digits after
    // it.
    const Case cases[] = {
        {u"3/7/2006 ", u"12.5\t", true},          // white space after, as the readers skip it
        {u"\u00A03/7/2006", u"\u00A012.5", true}, // and before
        {u"3/7/2006", u"1,2,.5", true},             // commas count for nothing
        {u"3/7/2006", u"+.5e1", true},
        {u"3/7/2006", u"5.", true},
        {u"29/2/2008", u"12.5", true},
        {u"29/2/2007", u"12.5", false},
        {u"3/7/10000", u"12.5", false},
        {u"3/7/2006", u"\uFF11\uFF12", false}, // digits the reader does not take
        {u"3/7/2006", u"1e", false},
        {u"3/7/2006", u"inf", false},
        {u"3/7/2006", u"12.5.1", false},
        {u"3-7-2006", u"12.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.date).toUTF8() + " " + String(c.price).toUTF8());
        Book book;
        // Each date is judged on its own: with 29/2/2008 the purchase comes after its split of 2
        // January 2007, and the records still count as sound.
        book.parcel->buyDate()->setValue(c.date);
        book.parcel->buyPrice()->setValue(c.price);
        EXPECT_EQ(InvalidRecordValues(book.root).empty(), c.sound) << InvalidRecordValues(book.root).lines().size();
    }
}

// A line names the portfolio, then the record, then the value in quotes with what is wrong with
// it. The record is named by its date's text as it stands, so a damaged date appears twice, and an
// empty one leaves "on : date". A split is listed under its purchase.
TEST(InvalidRecordValues, EachInvalidValueIsListedWithItsRecord)
{
    struct Case
    {
        const char* what;
        std::function<void(Book&)> damage;
        const char* line;
    };
    // 1e400 is beyond the largest double, about 1.8e308, while 1e300 is a finite double but far
    // beyond the 9.2e18 or so a Decimal can hold even with no decimals; both are listed as too
    // large. Two portfolios of one name give a single line for the pair, with no portfolio before
    // it.
    const Case cases[] = {
        {"a day February lacks", [](Book& b) { b.parcel->buyDate()->setValue(u"31/2/2026"); },
         "Growth, purchase of BHP.AX on 31/2/2026: date \"31/2/2026\" is no day of the calendar"},
        {"a thirteenth month", [](Book& b) { b.sale->sellDate()->setValue(u"1/13/2007"); },
         "Growth, sale of CBA.AX on 1/13/2007: sale date \"1/13/2007\" is no day of the calendar"},
        {"no date at all", [](Book& b) { b.dividend->receiveDate()->setValue(u""); },
         "Growth, dividend of BHP.AX on : date \"\" is no day of the calendar"},
        {"a split date that is text", [](Book& b) { b.split->startDate()->setValue(u"soon"); },
         "Growth, purchase of BHP.AX on 3/7/2006: split date \"soon\" is no day of the calendar"},
        {"a number too large for a double", [](Book& b) { b.cash->subElement(u"Value", 0)->setValue(u"1e400"); },
         "Growth, cash entry \"Deposit\" on 1/7/2006: amount \"1e400\" is too large"},
        {"a price too large to be held", [](Book& b) { b.parcel->buyPrice()->setValue(u"1e300"); },
         "Growth, purchase of BHP.AX on 3/7/2006: price \"1e300\" is too large"},
        {"a negative number of shares", [](Book& b) { b.parcel->numHeld()->setValue(u"-5.00"); },
         "Growth, purchase of BHP.AX on 3/7/2006: number of shares \"-5.00\" is negative"},
        {"negative shares sold", [](Book& b) { b.sale->numHeld()->setValue(u"-1.00"); },
         "Growth, sale of CBA.AX on 1/3/2007: number of shares \"-1.00\" is negative"},
        {"negative reinvested shares", [](Book& b) { b.dividend->drpShares()->setValue(u"-2.00"); },
         "Growth, dividend of BHP.AX on 20/9/2006: reinvested shares \"-2.00\" is negative"},
        {"a rate that is no number", [](Book& b) { b.dividend->rate()->setValue(u"0.35c"); },
         "Growth, dividend of BHP.AX on 20/9/2006: rate \"0.35c\" is no number"},
        {"a price band that is no number",
         [](Book& b) { b.root.portfolio(0)->heldShares()->heldShare(0)->maxPrice()->setValue(u"high"); },
         "Growth, holding of BHP.AX: highest price \"high\" is no number"},
        {"two portfolios of one name", [](Book& b) { addPortfolio(b.root, u"Growth"); },
         "2 portfolios have the name \"Growth\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each damage is done to a fresh, sound book, so the one expected line can come from
        // nothing else.
        Book book;
        c.damage(book);
        EXPECT_EQ(utf8Lines(InvalidRecordValues(book.root).lines()), std::vector<std::string>{c.line});
    }
}

TEST(InvalidRecordValues, EveryInvalidValueOfTheRecordsIsListedInRecordOrder)
{
    Book book;
    XMLSharePortfolio* income = addPortfolio(book.root, u"Income");
    // The entry is made with a real day and its text then replaced, as 30 February is no day to
    // build a Date from.
    addCash(income, Date(2006, 7, 1), 100, 4, u"Deposit")->date()->setValue(u"30/2/2006");
    // Growth is damaged after Income, yet its lines are expected first: the order is that of the
    // records, not of the changes.
    book.parcel->buyDate()->setValue(u"31/2/2026");
    // A second fault in the same purchase: the first does not end the examination of a record, and
    // both lines name the purchase by its damaged date.
    book.parcel->numHeld()->setValue(u"-5.00");
    EXPECT_EQ(utf8Lines(InvalidRecordValues(book.root).lines()),
              (std::vector<std::string>{
                  "Growth, purchase of BHP.AX on 31/2/2026: date \"31/2/2026\" is no day of the calendar",
                  "Growth, purchase of BHP.AX on 31/2/2026: number of shares \"-5.00\" is negative",
                  "Income, cash entry \"Deposit\" on 30/2/2006: date \"30/2/2006\" is no day of the calendar"}));
}
