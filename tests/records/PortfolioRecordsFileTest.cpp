// The portfolio records file "Portfolios.xml": its elements, their order and
// their written form.
#include "support/RecordsBuilders.h"

#include "foundation/Exception.h"
#include "records/CashEventType.h"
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

#include <functional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A std::string rather than a literal, so that the expected documents can be joined to it with +.
const std::string portfoliosHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\">\n";

// Tries to write the tree and returns the message of the XMLException that stops it. A tree that
// can be written gives "no exception", which then fails the comparison with the expected message;
// other exceptions pass through to the test.
std::string failureOf(XMLElement& root)
{
    try {
        encoded(root);
    } catch (const XMLException& e) {
        return e.message.toUTF8();
    }
    return "no exception";
}

} // namespace

// Fixes the written form to the byte, then reads the same text back, so a change of decimals,
// order or empty-element style shows up here.
TEST(PortfolioRecordsFile, WorkedExampleByteForByte)
{
    XMLPortfolios root;
    XMLSharePortfolio* main = addPortfolio(root, u"Main");
    addParcel(main, u"ABC.AX", Date(2006, 7, 3), 1000, 1.2345, 29.95);
    addCash(main, Date(2006, 6, 30), 5000, CashEventType::Deposit, u"DEPOSIT opening balance");

    const std::string document = encoded(root);
    // The three empty Constants after the parcel are the holding's minimum price, maximum price
    // and PortfolioMax, which nothing has set. Empty values are written as one self-closed tag,
    // while empty containers keep a start and an end tag. The 4 in the cash event is the Deposit
    // type.
    EXPECT_EQ(document,
              portfoliosHead + "<Portfolios><SharePortfolio><String>Main</String><HeldShares><HeldShare><String>ABC.AX</String>"
                     "<BuyEvent><Date>3/7/2006</Date><Constant>1000.00</Constant><Constant>1.2345</Constant>"
                     "<Constant>29.95</Constant></BuyEvent><Constant/><Constant/><Constant/></HeldShare></HeldShares>"
                     "<SoldShares></SoldShares><Dividends></Dividends><CashReserve><CashEvent><Date>30/6/2006</Date>"
                     "<Constant>5000.00</Constant><Constant>4</Constant><String>DEPOSIT opening balance</String>"
                     "</CashEvent></CashReserve></SharePortfolio></Portfolios>");
    // A second parser has to accept the document too, so the check does not rest on the program's
    // own reader alone.
    EXPECT_TRUE(xmllintAccepts(document));

    XMLPortfolios read;
    read.decodeBuffer(document.c_str());
    // An assertion that stops the test, because the lines below use portfolio 0.
    ASSERT_EQ(read.portfolioCount(), 1u);
    const XMLSharePortfolio* again = read.portfolio(0);
    EXPECT_EQ(again->name()->value(), String(u"Main"));
    const XMLBuyEvent* parcel = again->heldShares()->heldShare(0)->buyEvent(0);
    EXPECT_EQ(parcel->buyDate()->dateValue(), Date(2006, 7, 3));
    // Exact equality is meant: the text 1.2345 has to read back as the same double as the literal.
    EXPECT_EQ(parcel->buyPrice()->doubleValue(), 1.2345);
    // The element was written empty, and an empty value reads as the number 0.
    EXPECT_EQ(again->heldShares()->heldShare(0)->minPrice()->doubleValue(), 0.0);
    EXPECT_EQ(again->cashReserve()->cashEvent(0)->type(), CashEventType::Deposit);
    EXPECT_FALSE(again->hasComparisonIndex());
}

// The containers are required children: they are written even with nothing in them, and reading
// them back gives counts of zero rather than missing elements.
TEST(PortfolioRecordsFile, EmptyPortfolioKeepsItsFourContainers)
{
    XMLPortfolios root;
    addPortfolio(root, u"Empty");
    const std::string document = encoded(root);
    EXPECT_EQ(document, portfoliosHead + "<Portfolios><SharePortfolio><String>Empty</String><HeldShares></HeldShares>"
                               "<SoldShares></SoldShares><Dividends></Dividends><CashReserve></CashReserve>"
                               "</SharePortfolio></Portfolios>");
    XMLPortfolios read;
    read.decodeBuffer(document.c_str());
    const XMLSharePortfolio* again = read.portfolio(0);
    EXPECT_EQ(again->heldShares()->heldShareCount(), 0u);
    EXPECT_EQ(again->soldShares()->soldShareCount(), 0u);
    EXPECT_EQ(again->dividends()->dividendEventCount(), 0u);
    EXPECT_EQ(again->cashReserve()->cashEventCount(), 0u);
}

// Elements are tagged by their type, such as Constant, and not by their field, so the reader can
// only tell fields apart by position. The first dividend has six Constants: five fill the number
// held, rate, franking, DRP shares and DRP rate, and 3.75 is the sixth. The second has just the
// five.
TEST(PortfolioRecordsFile, OptionalChildrenMatchTheirOwnRegistration)
{
    // A WithholdingTax without a ForeignDividend goes to WithholdingTax, the
    // first open "Constant" registration after DRPRate, not to an earlier field.
    const std::string document =
        portfoliosHead + "<Portfolios><SharePortfolio><String>P</String><HeldShares></HeldShares><SoldShares></SoldShares>"
               "<Dividends><DividendEvent><String>ABC</String><Date>1/7/2006</Date><Constant>100.00</Constant>"
               "<Constant>0.250000</Constant><Constant>100</Constant><Constant>0.00</Constant>"
               "<Constant>0.0000</Constant><Constant>3.75</Constant></DividendEvent>"
               "<DividendEvent><String>XYZ</String><Date>2/7/2006</Date><Constant>1.00</Constant>"
               "<Constant>1.000000</Constant><Constant>0</Constant><Constant>0.00</Constant>"
               "<Constant>0.0000</Constant></DividendEvent></Dividends>"
               "<CashReserve></CashReserve></SharePortfolio></Portfolios>";
    XMLPortfolios read;
    read.decodeBuffer(document.c_str());
    const XMLDividends* dividends = read.portfolio(0)->dividends();
    const XMLDividendEvent* withTax = dividends->dividendEvent(0);
    EXPECT_EQ(withTax->subElementCount(u"ForeignDividend"), 0u);
    ASSERT_EQ(withTax->subElementCount(u"WithholdingTax"), 1u);
    EXPECT_EQ(withTax->subElement(u"WithholdingTax", 0)->value(), String(u"3.75"));
    // The fifth Constant kept its own value, so the sixth did not overwrite it.
    EXPECT_EQ(withTax->drpRate()->value(), String(u"0.0000"));
    // With no sixth Constant, both optional children stay absent; they are not created empty.
    const XMLDividendEvent* plain = dividends->dividendEvent(1);
    EXPECT_EQ(plain->subElementCount(u"WithholdingTax"), 0u);
    EXPECT_EQ(plain->subElementCount(u"ForeignDividend"), 0u);
    // Written back exactly as read.
    EXPECT_EQ(encoded(read), document);
}

// The holding has two Constants after its parcel where three are expected. They fill the minimum
// and maximum in order, and PortfolioMax is left without text.
TEST(PortfolioRecordsFile, MissingRequiredChildrenLoadEmpty)
{
    // A holding without PortfolioMax and a cash event without Description load without error.
    const std::string document =
        portfoliosHead + "<Portfolios><SharePortfolio><String>P</String><HeldShares><HeldShare><String>ABC</String>"
               "<BuyEvent><Date>1/7/2006</Date><Constant>1.00</Constant><Constant>1.0000</Constant>"
               "<Constant>0.00</Constant></BuyEvent><Constant>1.0000</Constant><Constant>2.0000</Constant>"
               "</HeldShare></HeldShares><SoldShares></SoldShares><Dividends></Dividends><CashReserve><CashEvent>"
               "<Date>1/7/2006</Date><Constant>1.00</Constant><Constant>4</Constant></CashEvent></CashReserve>"
               "</SharePortfolio></Portfolios>";
    XMLPortfolios read;
    read.decodeBuffer(document.c_str());
    const XMLHeldShare* holding = read.portfolio(0)->heldShares()->heldShare(0);
    EXPECT_EQ(holding->maxPrice()->value(), String(u"2.0000"));
    // A missing required child still exists after loading, with an empty value, so callers can
    // reach it without asking for its count first. An optional one would have a count of zero.
    EXPECT_TRUE(holding->subElement(u"PortfolioMax", 0)->value().empty());
    EXPECT_TRUE(read.portfolio(0)->cashReserve()->cashEvent(0)->description()->value().empty());
}

TEST(PortfolioRecordsFile, MarkupInTextsIsEscapedAndReadsBack)
{
    // Holds the five characters XML has entities for, letters of two and three UTF-8 bytes, one
    // character beyond 16 bits, and "]]>", which may not stand unescaped in XML text.
    const String awkward(u"Fish & Chips <\"Tom's\"> caf\u00e9 \u6f22 \U0001F600 ]]>");
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = addPortfolio(root, awkward);
    XMLBuyEvent* parcel = addParcel(portfolio, u"A&B", Date(2006, 7, 3), 10, 1, 0);
    setOptionalText(parcel, u"Comment", awkward);
    portfolio->setComparisonIndex(u"^AORD&<");

    const std::string document = encoded(root);
    // Quotes and apostrophes are escaped as well, though XML would allow them in text. Only the
    // start is compared here; the rest is covered by the parser and by reading back.
    EXPECT_NE(document.find("<String>Fish &amp; Chips &lt;&quot;Tom&apos;s&quot;&gt;"), std::string::npos);
    EXPECT_TRUE(xmllintAccepts(document));
    XMLPortfolios read;
    read.decodeBuffer(document.c_str());
    const XMLSharePortfolio* again = read.portfolio(0);
    EXPECT_EQ(again->name()->value(), awkward);
    EXPECT_EQ(again->comparisonIndex()->value(), String(u"^AORD&<"));
    const XMLBuyEvent* parcelAgain = again->heldShares()->heldShare(0)->buyEvent(0);
    EXPECT_EQ(again->heldShares()->heldShare(0)->code()->value(), String(u"A&B"));
    EXPECT_EQ(parcelAgain->subElement(u"Comment", 0)->value(), awkward);
}

// Setting the index a second time replaces the element instead of adding another, and setting an
// empty text takes it out.
TEST(PortfolioRecordsFile, ComparisonIndexIsRemovedWhenCleared)
{
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = addPortfolio(root, u"P");
    portfolio->setComparisonIndex(u"^AORD");
    portfolio->setComparisonIndex(u"^GSPC");
    EXPECT_EQ(portfolio->subElementCount(u"ComparisonIndex"), 1u);
    EXPECT_EQ(portfolio->comparisonIndex()->value(), String(u"^GSPC"));
    portfolio->setComparisonIndex(u"");
    EXPECT_FALSE(portfolio->hasComparisonIndex());
    // The search is for the value, because the element would be written under the tag String and
    // its field name never appears in the file.
    EXPECT_EQ(encoded(root).find("GSPC"), std::string::npos);
}

// The portfolio's containers may be empty, but a HeldShare or SoldShare in them may not. Adding or
// emptying one is allowed; the rule is checked when the tree is written.
TEST(PortfolioRecordsFile, HoldingOrSaleWithoutEventsCannotBeWritten)
{
    struct Case
    {
        const char* what;
        std::function<void(XMLSharePortfolio*)> build;
        const char* message;
    };
    const Case cases[] = {
        {"holding without parcels", [](XMLSharePortfolio* p) { p->heldShares()->addHeldShare(); },
         "XMLElement::checkSubElements - required at least one BuyEvents in HeldShare"},
        {"sold entry whose last sell event was removed",
         [](XMLSharePortfolio* p) {
             // addSale is used to create the entry with one sell event; removing that event leaves
             // the entry itself in place, which is the state to be refused.
             addSale(p, u"ABC", Date(2006, 1, 2), Date(2006, 2, 3), 10, 1, 2);
             p->soldShares()->soldShare(0)->removeSellEvent(0);
         },
         "XMLElement::checkSubElements - required at least one SellEvents in SoldShare"},
    };
    for (const Case& c : cases) {
        // Each case gets its own tree, so the incomplete entry of one cannot cause the message of
        // the next.
        XMLPortfolios root;
        c.build(addPortfolio(root, u"P"));
        EXPECT_EQ(failureOf(root), c.message) << c.what;
    }
}

TEST(PortfolioRecordsFile, AccessorsAndRemovals)
{
    XMLPortfolios root;
    XMLSharePortfolio* first = addPortfolio(root, u"First");
    addPortfolio(root, u"Second");
    addParcel(first, u"ABC", Date(2006, 1, 2), 10, 1, 0);
    addParcel(first, u"XYZ", Date(2006, 1, 3), 20, 2, 0);
    // The second ABC parcel joins the holding that already exists, so three parcels make two
    // holdings, with ABC first.
    addParcel(first, u"ABC", Date(2006, 1, 4), 30, 3, 0);
    addCash(first, Date(2006, 1, 2), 1, CashEventType::Deposit, u"one");
    addCash(first, Date(2006, 1, 3), 2, CashEventType::Debit, u"two");

    XMLHeldShares* held = first->heldShares();
    ASSERT_EQ(held->heldShareCount(), 2u);
    EXPECT_EQ(held->heldShare(0)->buyEventCount(), 2u); // parcels stay in recording order
    EXPECT_EQ(held->heldShare(0)->buyEvent(1)->numHeld()->value(), String(u"30.00"));
    held->removeHeldShare(0);
    // The holdings after a removed one move down, so XYZ is now at index 0. Any index kept from
    // before a removal has to be looked up again.
    EXPECT_EQ(held->heldShare(0)->code()->value(), String(u"XYZ"));

    first->cashReserve()->removeCashEvent(0);
    EXPECT_EQ(first->cashReserve()->cashEvent(0)->description()->value(), String(u"two"));

    // An index equal to the count is the first one out of range.
    EXPECT_THROW(root.portfolio(root.portfolioCount()), XMLException);
    // One cash event is left, so index 5 is refused with an exception and not ignored.
    EXPECT_THROW(first->cashReserve()->removeCashEvent(5), XMLException);
    // From here on first is no longer used, as its portfolio has been taken out of root.
    root.removePortfolio(0);
    EXPECT_EQ(root.portfolio(0)->name()->value(), String(u"Second"));
    // Reading an index that was never set throws, so callers ask hasComparisonIndex first.
    EXPECT_THROW(root.portfolio(0)->comparisonIndex(), XMLException);
}

// Changes the original after copying: a copy that shared its children would show the new code.
TEST(PortfolioRecordsFile, CopyOfARecordIsDeep)
{
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = addPortfolio(root, u"P");
    addParcel(portfolio, u"ABC", Date(2006, 1, 2), 10, 1, 0);
    // Built empty and then assigned, so that the assignment operator is what runs, not the copy
    // constructor.
    XMLSharePortfolio copy;
    copy = *portfolio;
    portfolio->heldShares()->heldShare(0)->code()->setValue(u"CHANGED");
    EXPECT_EQ(copy.heldShares()->heldShare(0)->code()->value(), String(u"ABC"));
    // Checks one level further down, as the parcel inside the holding has to be copied too.
    EXPECT_EQ(copy.heldShares()->heldShare(0)->buyEvent(0)->numHeld()->value(), String(u"10.00"));
}
