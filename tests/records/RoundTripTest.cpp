// Generated records files with every element kind and optional child read and
// write back byte for byte, and xmllint reads every one of them.
#include "support/RecordsBuilders.h"

#include "foundation/xml/ElementSlots.h"
#include "records/CashEventType.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLSharePortfolioCapitalRecord.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Texts that test the writer: markup, quotes, "]]>", letters beyond ASCII.
const String awkwardTexts[] = {u"plain", u"Fish & Chips", u"<b>bold</b>", u"\"quoted\" 'apos'", u"a]]>b",
                               u"caf\u00e9 \u6f22\u5b57 \U0001F600", u"  spaced  "};

// Draws all its random values from one seeded engine and builds records through the shared
// builders. A seed fixes the engine's numbers, but several calls pass more than one draw as
// arguments, and C++ leaves the order of those open, so another compiler may build other documents
// from the same seed. The tests compare only within one run and hold no expected text.
class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    // The division counts the entries, so a text added to the array is drawn without a change
    // here.
    String text() { return awkwardTexts[pick(sizeof(awkwardTexts) / sizeof(awkwardTexts[0]))]; }
    // Runs from 1 January 2000 (a draw of 0) to 28 December 2009 (a draw of 3649).
    Date date() { return Date(Date(2000, 1, 1).julianDay() + pick(3650)); }
    // The argument does not round. It only decides whether the cents are divided by 7 to give
    // digits past the second decimal: a draw of 100 is 1.0 for two decimals, but 0.142857... for
    // four. Rounding is left to whoever writes the value as text.
    double amount(int decimals) { return double(pick(10000000)) / 100.0 / (decimals > 2 ? 7.0 : 1.0); }
    bool chance() { return pick(2) == 0; }
    // Both ends of the distribution are included, hence count - 1. The count must be at least 1,
    // since an unsigned 0 - 1 wraps round to the largest value.
    unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(m_random); }

    void fill(XMLPortfolios& root)
    {
        // The bound is drawn afresh before each pass. Indexes 0 and 1 always pass, 2 needs a draw
        // of 1 or 2, and 3 needs a draw of 2, so there are two to four portfolios. The other loops
        // with a pick in their condition work the same way and lean towards the lower counts.
        for (unsigned p = 0; p < 2 + pick(3); ++p) {
            // The index at the end keeps the names apart when two portfolios draw the same text.
            XMLSharePortfolio* portfolio = addPortfolio(root, text() + String::fromLong(p));
            if (chance()) portfolio->setComparisonIndex(u"^AORD");
            for (unsigned i = 0; i < 1 + pick(5); ++i) addParcelTo(portfolio);
            for (unsigned i = 0; i < pick(5); ++i) addSaleTo(portfolio);
            for (unsigned i = 0; i < pick(5); ++i) addDividendTo(portfolio);
            // Types run from 1 to 5, the five that the coverage test below looks for.
            for (unsigned i = 0; i < pick(8); ++i)
                addCash(portfolio, date(), amount(2), long(1 + pick(5)), text());
        }
    }

    void fill(XMLSharePortfolioCapitalRecord& record)
    {
        record.name()->setValue(text());
        for (unsigned d = 0; d < 20 + pick(20); ++d) {
            XMLDayCap* day = record.addDayCap();
            // Days follow each other without a gap from 1 January 2006, so no date occurs twice in
            // a record.
            day->date()->setValue(Date(Date(2006, 1, 1).julianDay() + d).toString(0));
            // Taking 5000 off gives values from -5000.00 to 94999.99, so negative cash is written
            // and read too. About half the days get 0 as their second value.
            setDayCash(day, amount(2) - 5000, chance() ? amount(2) - 5000 : 0);
            for (unsigned s = 0; s < pick(4); ++s) addShareValue(day, text(), amount(2), amount(2));
        }
    }

private:
    void addParcelTo(XMLSharePortfolio* portfolio)
    {
        // Three codes for up to five parcels let some parcels share a code. Sales use the prefix
        // S, so they never share a code with a parcel.
        XMLBuyEvent* parcel = addParcel(portfolio, String(u"C") + String::fromLong(pick(3)), date(), amount(2),
                                        amount(4), amount(2));
        if (chance()) setOptionalText(parcel, u"Comment", text());
        // The cast comes before the subtraction because pick returns unsigned: a draw of 3 gives
        // -2, where unsigned arithmetic would wrap to a huge number. The range is -5 to 5, with 0
        // included.
        for (unsigned i = 0; i < pick(3); ++i) addSplit(parcel, date(), long(pick(11)) - 5);
    }

    void addSaleTo(XMLSharePortfolio* portfolio)
    {
        XMLSellEvent* sale = addSale(portfolio, String(u"S") + String::fromLong(pick(3)), date(), date(), amount(2),
                                     amount(4), amount(4));
        if (chance()) setOptionalText(sale, u"Comment", text());
        for (unsigned i = 0; i < pick(3); ++i) addSplit(sale, date(), long(pick(11)) - 5);
    }

    void addDividendTo(XMLSharePortfolio* portfolio)
    {
        XMLDividendEvent* dividend = portfolio->dividends()->addDividendEvent();
        dividend->code()->setValue(text());
        dividend->receiveDate()->setValue(date().toString(0));
        dividend->numHeld()->setValue(String::fromDouble(amount(2), 2));
        dividend->rate()->setValue(String::fromDouble(amount(6), 6));
        dividend->percentFranked()->setValue(String::fromLong(long(pick(101))));
        dividend->drpShares()->setValue(String::fromDouble(chance() ? amount(2) : 0, 2));
        dividend->drpRate()->setValue(String::fromDouble(amount(4), 4));
        // Separate draws for the two optional children let the tax appear without the foreign
        // dividend, a combination the coverage test asks for.
        if (chance()) setOptionalText(dividend, u"ForeignDividend", text());
        if (chance()) setOptionalText(dividend, u"WithholdingTax", String::fromDouble(amount(2), 2));
    }

    // The state moves on with every pick, so adding, removing or reordering a draw changes
    // everything generated after it. The coverage test then shows whether its seeds still reach
    // each kind.
    std::mt19937 m_random;
};

} // namespace

// The first encoding is the reference: it is decoded into an empty root and encoded again, and the
// two strings must be equal. The assertions end the test at the first seed that fails.
TEST(RecordsRoundTrip, PortfolioRecordsReadAndWriteBackByteForByte)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        XMLPortfolios generated;
        Generator(seed).fill(generated);
        const std::string document = encoded(generated);
        XMLPortfolios read;
        read.decodeBuffer(document.c_str());
        ASSERT_EQ(encoded(read), document) << "seed " << seed;
        ASSERT_TRUE(xmllintAccepts(document)) << "seed " << seed;
    }
}

// Comparing two encodings cannot show a child that never reached the first one, so this test looks
// for each kind after reading. It uses the seeds of the test above; keep the two ranges equal, or
// the kinds found here say nothing about the files compared there.
TEST(RecordsRoundTrip, GeneratedFilesHoldEveryElementKindAndOptionalChild)
{
    // The generator's own coverage, counted on what was read back.
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        XMLPortfolios generated;
        Generator(seed).fill(generated);
        XMLPortfolios read;
        // The temporary string lives until the end of the full expression, so its buffer stays
        // valid during the decoding.
        read.decodeBuffer(encoded(generated).c_str());
        for (unsigned p = 0; p < read.portfolioCount(); ++p) {
            const XMLSharePortfolio* portfolio = read.portfolio(p);
            if (portfolio->hasComparisonIndex()) seen.insert("ComparisonIndex");
            const XMLHeldShares* held = portfolio->heldShares();
            for (unsigned h = 0; h < held->heldShareCount(); ++h) {
                for (unsigned b = 0; b < held->heldShare(h)->buyEventCount(); ++b) {
                    const XMLBuyEvent* parcel = held->heldShare(h)->buyEvent(b);
                    if (parcel->subElementCount(u"Comment")) seen.insert("BuyEvent Comment");
                    if (parcel->adjustmentCount()) seen.insert("BuyEvent SplitAdjustment");
                }
            }
            const XMLSoldShares* sold = portfolio->soldShares();
            for (unsigned e = 0; e < sold->soldShareCount(); ++e) {
                for (unsigned s = 0; s < sold->soldShare(e)->sellEventCount(); ++s) {
                    const XMLSellEvent* sale = sold->soldShare(e)->sellEvent(s);
                    if (sale->subElementCount(u"Comment")) seen.insert("SellEvent Comment");
                    if (sale->adjustmentCount()) seen.insert("SellEvent SplitAdjustment");
                }
            }
            const XMLDividends* dividends = portfolio->dividends();
            for (unsigned d = 0; d < dividends->dividendEventCount(); ++d) {
                const XMLDividendEvent* dividend = dividends->dividendEvent(d);
                if (dividend->subElementCount(u"ForeignDividend")) seen.insert("ForeignDividend");
                if (dividend->subElementCount(u"WithholdingTax")) seen.insert("WithholdingTax");
                if (!dividend->subElementCount(u"ForeignDividend") && dividend->subElementCount(u"WithholdingTax"))
                    seen.insert("WithholdingTax alone");
            }
            const XMLCashReserve* cash = portfolio->cashReserve();
            for (unsigned c = 0; c < cash->cashEventCount(); ++c)
                seen.insert("CashEvent type " + String::fromLong(cash->cashEvent(c)->type()).toUTF8());
        }
    }
    // These names must match the inserted ones letter for letter. A set counts 0 or 1, so the
    // check is for presence, and EXPECT lets one run report all the missing kinds.
    for (const char* kind : {"ComparisonIndex", "BuyEvent Comment", "BuyEvent SplitAdjustment", "SellEvent Comment",
                             "SellEvent SplitAdjustment", "ForeignDividend", "WithholdingTax",
                             "WithholdingTax alone", "CashEvent type 1", "CashEvent type 2", "CashEvent type 3",
                             "CashEvent type 4", "CashEvent type 5"})
        EXPECT_EQ(seen.count(kind), 1u) << kind;
}

TEST(RecordsRoundTrip, CapitalRecordsReadAndWriteBackByteForByte)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        XMLSharePortfolioCapitalRecord generated;
        Generator(seed).fill(generated);
        const std::string document = encoded(generated);
        XMLSharePortfolioCapitalRecord read;
        read.decodeBuffer(document.c_str());
        ASSERT_EQ(encoded(read), document) << "seed " << seed;
        ASSERT_TRUE(xmllintAccepts(document)) << "seed " << seed;
    }
}
