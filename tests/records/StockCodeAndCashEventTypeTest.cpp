// Stock codes and the kinds of cash event.
#include "records/CashEventType.h"
#include "records/StockCode.h"
#include "records/elements/XMLCashEvent.h"

#include <gtest/gtest.h>

using namespace Korvel;

TEST(StockCodeTest, SplitsAtTheFirstPoint)
{
    struct Case
    {
        const char16_t* full;
        const char16_t* code;
        const char16_t* market;
        // What fullCode() joins from the two halves. It differs from full only for "ABC.", whose
        // empty market leaves no point to put back.
        const char16_t* fullAgain;
    };
    const Case cases[] = {
        {u"ABC.AX", u"ABC", u"AX", u"ABC.AX"},
        {u"ABC", u"ABC", u"", u"ABC"},
        {u"A.B.C", u"A", u"B.C", u"A.B.C"},
        {u".AX", u"", u"AX", u".AX"},
        {u"ABC.", u"ABC", u"", u"ABC"}, // the final point is lost
        {u"", u"", u"", u""},
        {u" abc .ax", u" abc ", u"ax", u" abc .ax"}, // no trimming, no case change
    };
    for (const Case& c : cases) {
        const StockCode code{String(c.full)};
        EXPECT_EQ(code.code(), String(c.code)) << String(c.full).toUTF8();
        EXPECT_EQ(code.market(), String(c.market)) << String(c.full).toUTF8();
        EXPECT_EQ(code.fullCode(), String(c.fullAgain)) << String(c.full).toUTF8();
    }
}

TEST(StockCodeTest, BuiltFromItsParts)
{
    EXPECT_EQ(StockCode(u"ABC", u"AX").fullCode(), String(u"ABC.AX"));
    // The point is written only before a market that is not empty, so a bare code does not turn
    // into "ABC.".
    EXPECT_EQ(StockCode(u"ABC", u"").fullCode(), String(u"ABC"));
    // The purchase compares markets whatever the codes.
    EXPECT_EQ(StockCode(String(u"ABC.AX")).market(), StockCode(String(u"XYZ.AX")).market());
    // A code without a point has the empty market, and that counts as a market different from AX.
    EXPECT_NE(StockCode(String(u"ABC")).market(), StockCode(String(u"ABC.AX")).market());
}

TEST(CashEventTypes, CreditAndExternalFlowByType)
{
    struct Case
    {
        // Text rather than a number, so that the cases can hold nothing at all or a word that is
        // no number.
        const char16_t* typeText;
        bool credit;
        bool externalFlow;
    };
    // Type 4 is both a credit and an external flow, 5 an external flow only, 1 and 3 credits only.
    // Type 2 and whatever lies outside 1 to 5, the empty and the unreadable text included, are
    // neither.
    const Case cases[] = {
        {u"1", true, false},  {u"2", false, false}, {u"3", true, false}, {u"4", true, true},
        {u"5", false, true},  {u"", false, false},  {u"0", false, false}, {u"6", false, false},
        {u"-4", false, false}, {u"junk", false, false},
    };
    for (const Case& c : cases) {
        XMLCashEvent event;
        event.typeElement()->setValue(c.typeText);
        EXPECT_EQ(event.isCredit(), c.credit) << String(c.typeText).toUTF8();
        EXPECT_EQ(event.isExternalFlow(), c.externalFlow) << String(c.typeText).toUTF8();
        // The predicate on the number has to agree with the event's own, also where the text is no
        // number.
        EXPECT_EQ(CashEventType::isCredit(event.type()), c.credit);
    }
}

TEST(CashEventTypes, SetTypeWritesTheWholeNumber)
{
    XMLCashEvent event;
    event.setType(CashEventType::Withdrawal);
    EXPECT_EQ(event.typeElement()->value(), String(u"5"));
    EXPECT_EQ(event.type(), 5);
    // The predicates read the child afresh each time.
    event.typeElement()->setValue(u"4");
    EXPECT_TRUE(event.isCredit());
}
