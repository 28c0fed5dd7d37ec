// Share splits: a jump in the day's price asks the user, and the answer is
// recorded once on every parcel held across the day.
#include "PricedPortfolioBook.h"
#include "support/RecordsBuilders.h"

#include "foundation/Exception.h"
#include "foundation/OperationOptions.h"
#include "foundation/QuietMode.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

// Drives the split check through priceWithSplitCheck(): two closes go into the offline price
// cache, the parcels go into the portfolio, and the answer is set before the check because the
// question comes up inside it. The outcome is then read back as text from lots() and sales(),
// where a split shows as its day and a signed ratio, negative for a reverse split. A recorded
// ratio of 1 or -1 marks a refusal. The later tests fix which parcels and sales a split reaches,
// when the same day is asked about again, and when no question may appear.
const Date dayBeforeSplit = day(9, 3);
const Date splitDay = day(10, 3);

// The split multiples as the settings left them, put back after the test.
class SplitOptions
{
public:
    // Overwrites the two global settings for one scope. The old values are already saved when this
    // body runs, because member initializers are evaluated before it.
    SplitOptions(double split, double reverse)
    {
        OperationOptions::SplitRatioDetect = split;
        OperationOptions::ReverseSplitRatioDetect = reverse;
    }
    // Runs on each way out of the scope, so a failed ASSERT or a continue in a loop also puts the
    // settings back for the next case.
    ~SplitOptions()
    {
        OperationOptions::SplitRatioDetect = m_split;
        OperationOptions::ReverseSplitRatioDetect = m_reverse;
    }

private:
    // Reads the global while the object is being built. Moving this read into the constructor body
    // after the assignments would save the test's value instead of the earlier one.
    double m_split = OperationOptions::SplitRatioDetect;
    double m_reverse = OperationOptions::ReverseSplitRatioDetect;
};

// Builds the expected question word for word. The code ABC and splitDay are fixed in it, so a test
// with another code must replace the code itself. The two wordings are separate because a reverse
// split is named differently in the first sentence and in the request.
std::string splitQuestion(const char* kind, const char* what, long proposal)
{
    return std::string("A possible ") + kind + " was detected for the stock\nwith code ABC around the day of \n" +
           splitDay.toString(6).toUTF8() + " at a value of " + std::to_string(proposal) +
           ":1.\nPlease confirm the " + what + " ratio, or press cancel\nif this was just stock value movement.";
}

} // namespace

class ShareSplits : public PricedPortfolioBook
{
protected:
    // The day's price, after the split check, with the two closes cached.
    double checkAfter(double before, double on)
    {
        // Both closes must be in place before the check, which compares the day with the one
        // before it: 10.00 then 4.90 gives 0.49, below 1 / 2, and so asks.
        offlineServiceWith(u"ABC", {{dayBeforeSplit, before}, {splitDay, on}});
        return user->priceWithSplitCheck(u"ABC", splitDay);
    }
};

TEST_F(ShareSplits, APriceJumpAsksWithTheRoundedRatioAndRecordsTheAnswer)
{
    // Each row sets the two multiples, the two closes and what must follow. A fall asks when on /
    // before is below 1 / splitMultiple, a rise when it is above reverseMultiple, and a price
    // exactly at the limit asks nothing. The proposal is the larger price over the smaller,
    // rounded to the nearest whole number, so 10 / 3.99 = 2.506 offers 3.
    struct Case
    {
        double splitMultiple, reverseMultiple;
        double before, on;
        const char* title; // nullptr: nothing is asked
        long proposal;
        // What the user types, which may differ from the proposal; the recorded ratio follows this
        // number.
        long answer;
        // Begins with a space because it is joined straight onto the parcel's text; empty when no
        // split may be recorded.
        const char* recorded;
    } cases[] = {
        {2, 2, 10.00, 4.90, "Possible share split", 2, 2, " split 10/3/2006 x2"}, // 10 / 4.9 = 2.04
        {2, 2, 10.00, 5.00, nullptr, 0, 0, ""},                                  // 0.5 is not below 1 / 2
        {2, 2, 3.00, 9.40, "Possible reverse share split (share merge)", 3, 3, " split 10/3/2006 x-3"}, // 3.13
        {2, 2, 3.00, 6.00, nullptr, 0, 0, ""},                                   // 2 is not above 2
        {2, 2, 10.00, 3.20, "Possible share split", 3, 4, " split 10/3/2006 x4"}, // 3.125; the user says 4
        {2, 2, 10.00, 3.99, "Possible share split", 3, 3, " split 10/3/2006 x3"}, // 2.506 rounds up
        {3, 3, 10.00, 4.00, nullptr, 0, 0, ""},                                  // 0.4 is not below 1 / 3
        {3, 3, 10.00, 3.00, "Possible share split", 3, 3, " split 10/3/2006 x3"},
        {3, 3, 1.00, 2.50, nullptr, 0, 0, ""},
        // Multiples below 1.1 in a settings file count as 1.1: a dip of 5% asks nothing.
        {0.5, 0, 1.00, 0.95, nullptr, 0, 0, ""},
        {0.5, 0, 1.00, 0.90, "Possible share split", 1, 1, " split 10/3/2006 x1"}, // 1.11 rounds to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.on));
        // Built anew in each round and destroyed at its end, so one row's multiples never reach
        // the next row.
        SplitOptions options(c.splitMultiple, c.reverseMultiple);
        emptyPortfolio();
        startWatching();
        addParcel(portfolio, u"ABC", day(1, 3), 1000, 8.00, 0);
        if (c.title) ui.answerNumber(c.answer);

        // The check returns the close unchanged whether or not a split is recorded; the ratio goes
        // on the parcels and is not applied to this price.
        EXPECT_EQ(checkAfter(c.before, c.on), c.on) << "the day's own price";

        EXPECT_EQ(lots(u"ABC"), Strings{std::string("1/3/2006 1000.00 @ 8.0000 + 0.00") + c.recorded});
        if (!c.title) {
            EXPECT_TRUE(ui.shown().empty());
            continue;
        }
        // An ASSERT, since the lines below read the last dialog and need one to exist.
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.last().kind, RecordingUserInteraction::Kind::NumberRequest);
        EXPECT_EQ(ui.last().title.toUTF8(), c.title);
        EXPECT_EQ(ui.numbersOffered, std::vector<long>{c.proposal});
        // Recording the split must not discard daily records, unlike a purchase or sale, which
        // erases them from its own day.
        EXPECT_EQ(erasedFrom(), "none") << "the day being built counts the answer";
    }
}

TEST_F(ShareSplits, TheQuestionsText)
{
    // Both questions are cancelled, one answer for each check below; only the wording matters
    // here.
    ui.answerNumber(std::nullopt);
    ui.answerNumber(std::nullopt);
    addParcel(portfolio, u"ABC", day(1, 3), 1000, 8.00, 0);
    checkAfter(10.00, 4.90);
    addParcel(portfolio, u"XYZ", day(1, 3), 1000, 8.00, 0);
    // Set directly in the cache because checkAfter() works on ABC alone. 9.40 / 3.00 = 3.13, so
    // the reverse question proposes 3.
    service().setCachedPrice(u"XYZ", dayBeforeSplit, 3.00);
    service().setCachedPrice(u"XYZ", splitDay, 9.40);
    user->priceWithSplitCheck(u"XYZ", splitDay);
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[0].text.toUTF8(), splitQuestion("share split", "share split", 2));
    std::string reverse = splitQuestion("reverse share split", "reverse split", 3);
    // Swaps the three letters of the code in place; the rest of the text must be the same for both
    // codes.
    reverse.replace(reverse.find("ABC"), 3, "XYZ");
    EXPECT_EQ(ui.shown()[1].text.toUTF8(), reverse);
}

TEST_F(ShareSplits, CancelRecordsTheRefusalAndTheDayIsNeverAskedAgain)
{
    struct Case
    {
        double before, on;
        // The sign keeps the direction of the refused jump, while a ratio of 1 leaves number and
        // price as they were.
        const char* refusal;
    } cases[] = {{10.00, 4.90, " split 10/3/2006 x1"}, {3.00, 9.40, " split 10/3/2006 x-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        emptyPortfolio();
        startWatching();
        addParcel(portfolio, u"ABC", day(1, 3), 1000, 8.00, 0);
        ui.answerNumber(std::nullopt);
        checkAfter(c.before, c.on);
        EXPECT_EQ(lots(u"ABC"), Strings{std::string("1/3/2006 1000.00 @ 8.0000 + 0.00") + c.refusal});

        // Forgets the first question, so that the emptiness checked below speaks for the second
        // check only.
        ui.clear();
        EXPECT_EQ(user->priceWithSplitCheck(u"ABC", splitDay), c.on);
        EXPECT_TRUE(ui.shown().empty()) << "asked again";
        EXPECT_EQ(lots(u"ABC"), Strings{std::string("1/3/2006 1000.00 @ 8.0000 + 0.00") + c.refusal});
        // 1000 x 1 in the first case and 1000 / 1 in the second: the refusal marks the day without
        // altering the holding.
        EXPECT_EQ(user->numberHeld(u"ABC"), 1000);
    }
}

TEST_F(ShareSplits, ASplitReachesEveryParcelHeldAcrossTheDayOnce)
{
    // The parcels and sales lie on both sides of each boundary. A held parcel takes the split if
    // bought before the day, so 9/3 counts and 10/3 does not. A sale takes it if bought before the
    // day and sold after it, so the one sold on 10/3 stays as it was.
    addParcel(portfolio, u"ABC", day(1, 2), 100, 9.00, 10);
    addParcel(portfolio, u"ABC", day(9, 3), 50, 9.50, 10);
    addParcel(portfolio, u"ABC", splitDay, 30, 3.20, 10); // bought in the new terms
    addSale(portfolio, u"ABC", day(1, 2), day(20, 3), 40, 9.00, 3.30);     // straddles the day
    addSale(portfolio, u"ABC", day(1, 2), splitDay, 10, 9.00, 3.25);       // sold on the day
    addSale(portfolio, u"ABC", day(11, 3), day(20, 3), 20, 3.10, 3.30);    // bought after it
    addParcel(portfolio, u"XYZ", day(1, 2), 100, 9.00, 10);                 // another code
    ui.answerNumber(3);

    // 9.60 / 3.20 = 3, the ratio answered above.
    checkAfter(9.60, 3.20);

    EXPECT_EQ(lots(u"ABC"), (Strings{"1/2/2006 100.00 @ 9.0000 + 10.00 split 10/3/2006 x3",
                                     "9/3/2006 50.00 @ 9.5000 + 10.00 split 10/3/2006 x3",
                                     "10/3/2006 30.00 @ 3.2000 + 10.00"}));
    EXPECT_EQ(sales(u"ABC"), (Strings{"1/2/2006..20/3/2006 40.00 @ 9.0000 + 0.00 sold @ 3.3000 - 0.00 "
                                      "split 10/3/2006 x3",
                                      "1/2/2006..10/3/2006 10.00 @ 9.0000 + 0.00 sold @ 3.2500 - 0.00",
                                      "11/3/2006..20/3/2006 20.00 @ 3.1000 + 0.00 sold @ 3.3000 - 0.00"}));
    EXPECT_EQ(lots(u"XYZ"), Strings{"1/2/2006 100.00 @ 9.0000 + 10.00"});
    EXPECT_EQ(user->numberHeld(u"ABC"), 480); // 100 x 3 + 50 x 3 + 30
    // Held parcels and sales are searched separately, and here both carry the split.
    EXPECT_TRUE(user->hasBuyAdjustmentOn(u"ABC", splitDay));
    EXPECT_TRUE(user->hasSellAdjustmentOn(u"ABC", splitDay));

    ui.clear();
    // Copies taken before the second check, to prove that it neither adds a second adjustment nor
    // drops the first.
    const Strings lotsAfter = lots(u"ABC");
    const Strings salesAfter = sales(u"ABC");
    EXPECT_EQ(user->priceWithSplitCheck(u"ABC", splitDay), 3.20);
    EXPECT_TRUE(ui.shown().empty()) << "a second check asks nothing";
    EXPECT_EQ(lots(u"ABC"), lotsAfter);
    EXPECT_EQ(sales(u"ABC"), salesAfter);
}

TEST_F(ShareSplits, ASaleAfterAnAnsweredSplitKeepsTheAnswerAndIsNotAskedAgain)
{
    // 100 bought at 10.00; split 2 confirmed on 10/3; all 200 sold on 20/3 at 5.50.
    user->buyShares(u"ABC", day(1, 3), 100, 10.00, 0, String());
    ui.answerNumber(2);
    checkAfter(10.00, 4.90);
    // Sells all 200 split shares, so no held parcel is left to carry the answer; it must move with
    // the sale, whose purchase price is stored as 10.00 / 2 = 5.00.
    user->sellShares(u"ABC", day(20, 3), 200, 5.50, 0, true, String());
    EXPECT_EQ(sales(u"ABC"),
              Strings{"1/3/2006..20/3/2006 200.00 @ 5.0000 + 0.00 sold @ 5.5000 - 0.00 split 10/3/2006 x2"});

    ui.clear();
    // Must hold with the holding gone, because the sale straddles the day and carries its
    // adjustment.
    EXPECT_TRUE(user->splitAlreadyHandled(u"ABC", splitDay));
    user->priceWithSplitCheck(u"ABC", splitDay);
    EXPECT_TRUE(ui.shown().empty());
    const XMLSellEvent* sale = firstSale(u"ABC");
    ASSERT_EQ(sale->adjustmentCount(), 1u) << "the split applies once";
    double number = 0, price = 0;
    // Before the split day the stored sale is taken back to purchase terms: 200 / 2 = 100 shares
    // at 5.00 x 2 = 10.00. From the split day on it is read as stored. A doubled adjustment would
    // give 50 shares at 20.00 here.
    adjustedSellEvent(sale, day(5, 3), number, price);
    EXPECT_EQ(number, 100);
    EXPECT_EQ(price, 10.00);
    adjustedSellEvent(sale, day(15, 3), number, price);
    EXPECT_EQ(number, 200);
    EXPECT_EQ(price, 5.00);
}

TEST_F(ShareSplits, ABackDatedPurchaseIsAskedAgainAndEveryParcelKeepsOneAnswer)
{
    addParcel(portfolio, u"ABC", day(1, 3), 100, 10.00, 0);
    ui.answerNumber(2);
    checkAfter(10.00, 4.90);
    addParcel(portfolio, u"ABC", day(2, 3), 100, 10.00, 0); // entered later, bought before the day
    // One parcel held across the day without an adjustment is enough to reopen the question, even
    // though the other has its answer.
    EXPECT_FALSE(user->splitAlreadyHandled(u"ABC", splitDay));

    ui.answerNumber(3);
    user->priceWithSplitCheck(u"ABC", splitDay);
    // The prices have not changed, so the proposal is 2 both times; the earlier answer does not
    // influence it.
    EXPECT_EQ(ui.numbersOffered, (std::vector<long>{2, 2}));
    // The second answer overwrites x2 on the older parcel instead of joining it, which would have
    // multiplied to 6.
    EXPECT_EQ(lots(u"ABC"), (Strings{"1/3/2006 100.00 @ 10.0000 + 0.00 split 10/3/2006 x3",
                                     "2/3/2006 100.00 @ 10.0000 + 0.00 split 10/3/2006 x3"}));
}

TEST_F(ShareSplits, AnAnswerReplacesEveryEarlierAnswerForTheSameDay)
{
    // Two adjustments of one day, as a file may hold them, would apply twice.
    XMLBuyEvent* parcel = addParcel(portfolio, u"ABC", day(1, 3), 100, 10.00, 0);
    // A split of another day, which must survive the replacement.
    addSplit(parcel, day(5, 3), 4);
    addSplit(parcel, splitDay, 2);
    addSplit(parcel, splitDay, 2);
    XMLSellEvent* sale = addSale(portfolio, u"ABC", day(1, 3), day(20, 3), 100, 2.50, 3.00);
    // An earlier refusal on a sale is replaced just like a confirmed ratio.
    addSplit(sale, splitDay, -1);

    // The ratio is passed as a positive number; the last argument makes it a reverse split,
    // recorded as -5.
    user->applySplit(u"ABC", splitDay, 5, true);

    EXPECT_EQ(lots(u"ABC"), Strings{"1/3/2006 100.00 @ 10.0000 + 0.00 split 5/3/2006 x4 split 10/3/2006 x-5"});
    EXPECT_EQ(sales(u"ABC"),
              Strings{"1/3/2006..20/3/2006 100.00 @ 2.5000 + 0.00 sold @ 3.0000 - 0.00 split 10/3/2006 x-5"});
}

TEST_F(ShareSplits, ASecondSplitOnALaterDayIsAskedAndAppended)
{
    addParcel(portfolio, u"ABC", day(1, 3), 100, 10.00, 0);
    ui.answerNumber(2);
    checkAfter(10.00, 4.90);
    const Date later = day(20, 4);
    // The check looks at the calendar day before, 19/4, so that day needs its own close.
    service().setCachedPrice(u"ABC", Date(later.julianDay() - 1), 5.00);
    service().setCachedPrice(u"ABC", later, 20.50);
    ui.answerNumber(4);

    user->priceWithSplitCheck(u"ABC", later);

    EXPECT_EQ(ui.numbersOffered, (std::vector<long>{2, 4})); // 20.5 / 5 = 4.1
    // The adjustments stand in the order they were added, and the rise is stored with a minus
    // sign.
    EXPECT_EQ(lots(u"ABC"), Strings{"1/3/2006 100.00 @ 10.0000 + 0.00 split 10/3/2006 x2 split 20/4/2006 x-4"});
    EXPECT_EQ(user->numberHeld(u"ABC"), 50); // 100 x 2 / 4
}

TEST_F(ShareSplits, NoQuestionWithoutMarketPricesOrParcels)
{
    struct Case
    {
        const char* name;
        // The closes put in the cache; a day not listed must be priced from the portfolio's own
        // trades.
        std::initializer_list<PricedPortfolioBook::Close> closes;
        double price; // the day's price
    } cases[] = {
        // Offline, uncached: the trades 1/3 at 10.00 and 18/3 at 4.00 give
        // 10.00 on 9/3 (8 days against 9) and 4.00 on 10/3 (9 against 8).
        {"both days from own trades", {}, 4.00},
        {"the day before from own trades", {{splitDay, 4.00}}, 4.00},
        {"the day from own trades", {{dayBeforeSplit, 10.00}}, 4.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyPortfolio();
        addParcel(portfolio, u"ABC", day(1, 3), 100, 10.00, 0);
        addParcel(portfolio, u"ABC", day(18, 3), 100, 4.00, 0);
        // Drops the closes of the previous row, which would otherwise pass as market prices, and
        // so must come before the new ones are cached.
        service().clearCache();
        offlineServiceWith(u"ABC", c.closes);
        // 4.00 after 10.00 is 0.4, below 1 / 2, and yet a price taken from own trades on either
        // day rules out the question.
        EXPECT_EQ(user->priceWithSplitCheck(u"ABC", splitDay), c.price);
        EXPECT_TRUE(ui.shown().empty());
        EXPECT_EQ(lots(u"ABC"), (Strings{"1/3/2006 100.00 @ 10.0000 + 0.00", "18/3/2006 100.00 @ 4.0000 + 0.00"}));
    }

    // No parcel held across the day: nothing to ask about.
    emptyPortfolio();
    addParcel(portfolio, u"ABC", splitDay, 100, 4.90, 0);
    EXPECT_EQ(checkAfter(10.00, 4.90), 4.90);
    // With no parcel or sale across the day there is nothing left to mark, which counts as
    // handled.
    EXPECT_TRUE(user->splitAlreadyHandled(u"ABC", splitDay));
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(ShareSplits, AQuestionThatCannotBePutWaitsForTheNextCheck)
{
    addParcel(portfolio, u"ABC", day(1, 3), 100, 10.00, 0);
    {
        // Lasts to the end of this block only, so the next block tests the missing window by
        // itself.
        QuietModeGuard quiet; // a worker holding the main mutex
        EXPECT_EQ(checkAfter(10.00, 4.90), 4.90);
    }
    {
        // install() hands back the one it replaces, which must be installed again before the final
        // check can ask.
        UserInteraction* recording = UserInteraction::install(nullptr); // no window to ask in
        EXPECT_EQ(user->priceWithSplitCheck(u"ABC", splitDay), 4.90);
        UserInteraction::install(recording);
    }
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(lots(u"ABC"), Strings{"1/3/2006 100.00 @ 10.0000 + 0.00"}) << "nothing declined on the user's behalf";

    ui.answerNumber(2);
    // The day was left unmarked, so this check puts the question and records its answer.
    user->priceWithSplitCheck(u"ABC", splitDay);
    EXPECT_EQ(lots(u"ABC"), Strings{"1/3/2006 100.00 @ 10.0000 + 0.00 split 10/3/2006 x2"});
}

TEST_F(ShareSplits, AMissingPricePassesOnAndAsksNothing)
{
    addParcel(portfolio, u"XYZ", day(1, 3), 100, 10.00, 0);
    // Only the split day has a close. ABC has no trades of its own to supply a price for the day
    // before, and the parcel of XYZ does not help.
    offlineServiceWith(u"ABC", {{splitDay, 4.90}});
    EXPECT_THROW(user->priceWithSplitCheck(u"ABC", splitDay), Exception);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(ShareSplits, AdjustmentsOnADayOfHeldAndSoldParcels)
{
    XMLBuyEvent* held = addParcel(portfolio, u"ABC", day(12, 3), 100, 10.00, 0); // bought after: still counted
    addSplit(held, splitDay, 2);
    // The sale's split is on a different day from the parcel's, so each query can be seen to look
    // at its own list only.
    addSplit(addSale(portfolio, u"ABC", day(1, 3), day(20, 3), 100, 5.00, 6.00), day(15, 3), -1);
    struct Case
    {
        Date day;
        bool held, sold;
    } cases[] = {{splitDay, true, false}, {day(15, 3), false, true}, {day(11, 3), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(0).toUTF8());
        EXPECT_EQ(user->hasBuyAdjustmentOn(u"ABC", c.day), c.held);
        EXPECT_EQ(user->hasSellAdjustmentOn(u"ABC", c.day), c.sold);
        // The code must match as well as the day.
        EXPECT_FALSE(user->hasBuyAdjustmentOn(u"XYZ", c.day));
        EXPECT_FALSE(user->hasSellAdjustmentOn(u"XYZ", c.day));
    }
}
