// The root of the portfolio tree: the order of the portfolios, the summary
// of all of them, and the set of portfolios kept in step with the records,
// the main window's map and the daily capital records files.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "support/DialogTestSupport.h"
#include "gui/GetStringDialog.h"
#include "gui/ProgressDialog.h"
#include "foundation/SafeFileWriter.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Fixture for the root item: it adds helpers that give a portfolio a daily records file, answer
// the name dialog, and list names in map order or in records order. Comparing the two orders shows
// which structure a command changed.
class TotalCapTest : public PortfolioTreeTest
{
protected:
    void TearDown() override
    {
        // The write failure is state of the SafeFileWriter class, not of the fixture, so a test
        // that ends while it is on would pass it to the base teardown and to later tests. A count
        // of -1 switches it off.
        SafeFileWriter::failWritesAfter(-1);
        PortfolioTreeTest::TearDown();
    }

    // A portfolio whose daily records file holds one day, 1/3/2006.
    void addPortfolioWithFile(const String& name)
    {
        // The file is on disk before the portfolio is added, so that its capital record can find
        // the day. The name goes into the XML unescaped, so callers must pass one without markup
        // characters such as an ampersand.
        writeFile(capitalRecordsFile(name),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE SharePortfolioCapitalRecord SYSTEM \"Korvel Records.dtd\">\n"
                  "<SharePortfolioCapitalRecord><String>" +
                      name.toUTF8() +
                      "</String><DayCap><Date>1/3/2006</Date><Constant>100.00</Constant></DayCap>"
                      "</SharePortfolioCapitalRecord>");
        addPortfolio(name);
        // A failed ASSERT leaves this helper alone, not the test that called it.
        ASSERT_TRUE(user(name).capitalRecord().hasDayCapFor(day(1, 3)));
    }
    // The step runs later, inside the dialog's modal loop. It captures the two pointers and not
    // the text, so callers must pass strings that outlive it, as literals do. The reference cast
    // throws when some other dialog is open.
    static ModalDriver::Step typeName(const char* title, const char* name)
    {
        return [=](FX::FXTopWindow& modal) {
            auto& dialog = dynamic_cast<GetStringDialog&>(modal);
            EXPECT_EQ(std::string(dialog.getTitle().text()), title);
            dialog.textField->setText(name, true);
            ModalDriver::press(modal, "OK");
        };
    }
    // Names in the order of the main window's map, which is sorted whatever order the portfolios
    // were added in.
    std::vector<std::string> mapKeys() const
    {
        std::vector<std::string> keys;
        for (const auto& entry : users) keys.push_back(entry.first.toUTF8());
        return keys;
    }
    // Names in the order the records hold them, which is the order of adding; two portfolios of
    // one name would both be listed.
    std::vector<std::string> recordNames() const
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < records.portfolioCount(); ++i)
            names.push_back(records.portfolio(i)->name()->value().toUTF8());
        return names;
    }
};

TEST_F(TotalCapTest, PortfoliosStandInTheOrderOfTheirNamesCodeUnitByCodeUnit)
{
    // Added out of order, so that the order below can come from sorting alone. By code unit
    // capitals go before small letters: M is 77, R is 82, Z is 90 and a is 97, which puts alpha
    // last.
    for (const char16_t* name : {u"alpha", u"Zeta", u"R&D", u"Mid"}) addPortfolio(name);
    ProgressDialog progress(window, u"Korvel startup", u"Please wait while caches and portfolio are loaded.", 10,
                            true, nullptr);
    // The progress dialog is handed to the constructor because the portfolios are loaded there;
    // its log then shows one line per portfolio in tree order.
    auto* root = new TotalCapTreeItem(tree, &users, &records, &progress);
    EXPECT_EQ(root->getText(), "Total Investment Capital");
    EXPECT_EQ(tree->getFirstItem(), root);
    EXPECT_EQ(childLabels(root), (std::vector<std::string>{"Mid", "R&D", "Zeta", "alpha"}));
    EXPECT_EQ(std::string(progress.log->getText().text()), "Loading Mid\nLoading R&D\nLoading Zeta\nLoading alpha\n");
    // The whole is zero here, so a share of it has no value and shows as 0.00%. The ampersand in
    // R&D must come through as text, although toolkit labels read it as a hotkey mark.
    EXPECT_EQ(labelTexts(root->summaryFrame()),
              (std::vector<std::string>{"Capital in Mid", money(0), "Percentage", "0.00%", "Capital in R&D", money(0),
                                        "Percentage", "0.00%", "Capital in Zeta", money(0), "Percentage", "0.00%",
                                        "Capital in alpha", money(0), "Percentage", "0.00%", "Total Capital",
                                        money(0), "Gain today", "0.00%", "Gain this week", "0.00%"}));
    EXPECT_TRUE(tree->allItemsOk());
    // The first load does not count as a change of the portfolios.
    EXPECT_FALSE(root->testAndClearChanged());
}

TEST_F(TotalCapTest, WithoutPortfoliosOnlyTheTotalAndTheGainsShow)
{
    TotalCapTreeItem* root = buildRoot();
    EXPECT_EQ(labelTexts(root->summaryFrame()),
              (std::vector<std::string>{"Total Capital", money(0), "Gain today", "0.00%", "Gain this week", "0.00%"}));
    EXPECT_EQ(menuEntries(root), std::vector<std::string>{"New Share Portfolio..."});
}

TEST_F(TotalCapTest, ANegativeTotalHasNoSharesOfTheWholeAndNoGains)
{
    // The view date decides which day is today for the summary, so it is set before the root is
    // built and matches the later of the two recorded days.
    Date::setViewDate(day(15, 3));
    addPortfolio(u"Owing");
    dayRecord(u"Owing", day(14, 3), -1000, {});
    dayRecord(u"Owing", day(15, 3), -2000, {});
    addPortfolio(u"Some");
    dayRecord(u"Some", day(14, 3), 400, {});
    dayRecord(u"Some", day(15, 3), 500, {});
    TotalCapTreeItem* root = buildRoot();
    // The total is -2000 + 500 = -1500, after -1000 + 400 = -600 the day before. Plain division
    // would give Some a share of -33.33% and turn the fall into a gain of 150%, so shares and
    // gains show 0.00% instead.
    EXPECT_EQ(labelTexts(root->summaryFrame()),
              (std::vector<std::string>{"Capital in Owing", money(-2000), "Percentage", "0.00%", "Capital in Some",
                                        money(500), "Percentage", "0.00%", "Total Capital", money(-1500),
                                        "Gain today", "0.00%", "Gain this week", "0.00%"}));
}

TEST_F(TotalCapTest, ANewPortfolioStandsLastIsShownAndSaved)
{
    // Records order (alpha, Zeta) differs from sorted order (Zeta, alpha), so the checks below can
    // tell the two apart.
    addPortfolio(u"alpha");
    addPortfolio(u"Zeta");
    // A file left under the new name belongs to no portfolio now.
    {
        // A separate set of records writes the leftover file, so neither the fixture's records nor
        // its map knows of Income before the command makes it.
        XMLPortfolios elsewhere;
        XMLSharePortfolio* stale = elsewhere.addPortfolio();
        stale->name()->setValue(u"Income");
        SharePortfolioUser left(stale);
        setDayCash(left.capitalRecord().dayCapForCreate(day(1, 3)), 999, 0);
        left.capitalRecord().save();
    }
    TotalCapTreeItem* root = buildRoot();
    EXPECT_EQ(choose(root, "New Share Portfolio...", {typeName("New Portfolio", "Income")}), 0);
    // The new item is appended after those already there. Sorted order would put Income first, as
    // it does in the map checked below.
    EXPECT_EQ(childLabels(root), (std::vector<std::string>{"Zeta", "alpha", "Income"}));
    SharePortfolioTreeItem* item = portfolioItem(u"Income");
    EXPECT_EQ(tree->getCurrentItem(), item);
    EXPECT_EQ(shownPanel(), item->panel());
    EXPECT_EQ(mapKeys(), (std::vector<std::string>{"Income", "Zeta", "alpha"}));
    EXPECT_EQ(recordsFileLines(), (std::vector<std::string>{"portfolio|alpha", "portfolio|Zeta", "portfolio|Income"}));
    // The day with 999 in the leftover file must not turn up as history of the new portfolio.
    EXPECT_FALSE(user(u"Income").capitalRecord().hasDayCapFor(day(1, 3)));
    // A portfolio takes four labels in the summary: caption, amount, "Percentage" and its value.
    // The third one therefore starts at index 8.
    EXPECT_EQ(labelTexts(root->summaryFrame()).at(8), "Capital in Income");
    EXPECT_TRUE(root->testAndClearChanged());
    // The first call cleared the flag, so one change is reported once.
    EXPECT_FALSE(root->testAndClearChanged());
    EXPECT_TRUE(boxes.shown().empty());
}

// Runs the command once per typed name against the same tree; a name that is accepted stays for
// the cases after it.
TEST_F(TotalCapTest, ANewNameThatIsTakenOrHoldsAControlCharacterIsRefused)
{
    addPortfolio(u"Zeta");
    TotalCapTreeItem* root = buildRoot();
    const struct
    {
        const char* typed;
        const char* refusal; // null: made
    } cases[] = {
        {"Zeta", "There is already another portfolio with this name!"},
        {"Tab\there", "A portfolio name cannot hold control characters such as tabs or line breaks."},
        {"zeta", nullptr}, // letter case counts
        {" Zeta", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        // Read anew for each case, because accepted names add to the count as the loop goes on.
        const size_t before = records.portfolioCount();
        // The driver must have its step before the command is called, since the command does not
        // return until its dialog is closed.
        ModalDriver driver(app);
        driver.then(typeName("New Portfolio", c.typed));
        // The handler answers 1 for a refused name as well as for a made portfolio, so the count
        // and the message boxes tell the two apart.
        EXPECT_EQ(root->onNewSharePortfolio(nullptr, 0, nullptr), 1);
        EXPECT_EQ(records.portfolioCount(), before + (c.refusal ? 0 : 1));
        if (c.refusal) EXPECT_EQ(boxes.lines(), std::vector<std::string>{std::string("error: ") + c.refusal});
        else EXPECT_TRUE(boxes.shown().empty());
    }
    // The leading space is kept as part of the name and sorts first: space is 32, Z is 90 and z is
    // 122.
    EXPECT_EQ(mapKeys(), (std::vector<std::string>{" Zeta", "Zeta", "zeta"}));
}

TEST_F(TotalCapTest, ARenamedPortfolioMovesItsDailyRecordsAndTakesItsNewPlace)
{
    addPortfolioWithFile(u"Zeta");
    addPortfolioWithFile(u"alpha");
    TotalCapTreeItem* root = buildRoot();
    // The path is worked out from the old name before the rename, to check afterwards that nothing
    // is left there.
    const std::string oldFile = capitalRecordsFile(u"Zeta");
    choose(portfolioItem(u"Zeta"), "Rename share portfolio Zeta...", {[](FX::FXTopWindow& modal) {
               auto& dialog = dynamic_cast<GetStringDialog&>(modal);
               EXPECT_EQ(std::string(dialog.getTitle().text()), "Rename portfolio");
               EXPECT_TRUE(ModalDriver::hasLabel(modal, "Please choose a new name for Zeta"));
               typeInto(dialog.textField, "beta");
               ModalDriver::press(modal, "OK");
           }});
    // Unlike a new portfolio, a renamed one is put in sorted place: beta now follows alpha, where
    // Zeta stood before it.
    EXPECT_EQ(childLabels(root), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_FALSE(exists(oldFile));
    ASSERT_TRUE(exists(capitalRecordsFile(u"beta")));
    // The name is also stored inside the file, so moving the file without rewriting it would not
    // be enough.
    EXPECT_NE(readFile(capitalRecordsFile(u"beta")).find("<String>beta</String>"), std::string::npos);
    EXPECT_TRUE(user(u"beta").capitalRecord().hasDayCapFor(day(1, 3)));
    EXPECT_EQ(mapKeys(), (std::vector<std::string>{"alpha", "beta"}));
    // The records keep their own order: the renamed portfolio was added first and still comes
    // first, though the tree shows it second.
    EXPECT_EQ(recordsFileLines(), (std::vector<std::string>{"portfolio|beta", "portfolio|alpha"}));
    EXPECT_EQ(tree->getCurrentItem(), portfolioItem(u"beta"));
    EXPECT_EQ(shownPanel(), portfolioItem(u"beta")->panel());
    EXPECT_TRUE(root->testAndClearChanged()) << "the watchlists show the portfolios by name";
}

// Tries four renames that must fail, three refused for the name and one stopped by a failing
// write, and checks after each that map, records, file and tree item are as before.
TEST_F(TotalCapTest, ARenameToATakenOrTheSameNameOrOneThatCannotBeWrittenChangesNothing)
{
    addPortfolioWithFile(u"Zeta");
    addPortfolioWithFile(u"alpha");
    TotalCapTreeItem* root = buildRoot();
    // The whole text is kept, so that even a rewrite with other content under the same name would
    // be noticed.
    const std::string zetaFile = readFile(capitalRecordsFile(u"Zeta"));
    const struct
    {
        const char* typed;
        bool writesFail;
        const char* refusal;
    } cases[] = {
        {"Zeta", false, "error: The portfolio already has this name."},
        {"alpha", false, "error: There is already another portfolio with this name!"},
        {"Two\tparts", false, "error: A portfolio name cannot hold control characters such as tabs or line breaks."},
        {"beta", true, "error: SharePortfolioTreeItem::onRenamePortfolio failed. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        SharePortfolioTreeItem* item = portfolioItem(u"Zeta");
        // With a count of 0 the very first write fails, so the rename breaks off after the name
        // itself was accepted.
        if (c.writesFail) SafeFileWriter::failWritesAfter(0);
        choose(item, "Rename share portfolio Zeta...", {typeName("Rename portfolio", c.typed)});
        // Switched off before the checks, so that an assertion that ends the test cannot leave it
        // on.
        SafeFileWriter::failWritesAfter(-1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Compared as a prefix, because the message of a failed write goes on with details after
        // the quoted part.
        EXPECT_EQ(boxes.lines().front().substr(0, std::string(c.refusal).size()), c.refusal);
        EXPECT_EQ(mapKeys(), (std::vector<std::string>{"Zeta", "alpha"}));
        EXPECT_EQ(recordNames(), (std::vector<std::string>{"Zeta", "alpha"}));
        EXPECT_EQ(readFile(capitalRecordsFile(u"Zeta")), zetaFile);
        EXPECT_FALSE(exists(capitalRecordsFile(u"beta")));
        // The capital record must still point at the old file, or its next save would go to the
        // refused name.
        EXPECT_EQ(user(u"Zeta").capitalRecord().path().toUTF8(), capitalRecordsFile(u"Zeta"));
        // The same item pointer shows that the tree was not rebuilt; a reload would have made a
        // new item of the same name.
        EXPECT_EQ(portfolioItem(u"Zeta"), item) << "nothing was reloaded";
    }
    EXPECT_FALSE(root->testAndClearChanged());
}

// The item of the deleted portfolio is destroyed by its own command.
TEST_F(TotalCapTest, ADeletedPortfolioGoesWithItsRecordsAndItsDailyRecordsFile)
{
    XMLSharePortfolio* zeta = nullptr;
    addPortfolioWithFile(u"Zeta");
    zeta = records.portfolio(0);
    // Gives the portfolio a record of its own, so that the file lines checked at the end show its
    // contents gone as well as its name.
    addCash(zeta, day(1, 3), 100, CashEventType::Deposit, u"DEPOSIT ");
    addPortfolioWithFile(u"alpha");
    TotalCapTreeItem* root = buildRoot();
    const char* const entry = "Delete share portfolio Zeta...";

    // First the question is answered no: the tree and the file stay, and the main window is not
    // asked to save.
    boxes.answer(false);
    choose(portfolioItem(u"Zeta"), entry);
    EXPECT_EQ(boxes.lines(), std::vector<std::string>{"question: Are you sure you want to delete share portfolio Zeta?"});
    EXPECT_EQ(childLabels(root), (std::vector<std::string>{"Zeta", "alpha"}));
    EXPECT_TRUE(exists(capitalRecordsFile(u"Zeta")));
    EXPECT_EQ(window->saveCalls, 0);

    boxes.answer(true);
    choose(portfolioItem(u"Zeta"), entry);
    EXPECT_EQ(childLabels(root), std::vector<std::string>{"alpha"});
    // The item that was current is gone, so highlight and panel both move to the root.
    EXPECT_EQ(tree->getCurrentItem(), root);
    EXPECT_EQ(shownPanel(), root->panel());
    EXPECT_EQ(mapKeys(), std::vector<std::string>{"alpha"});
    EXPECT_EQ(recordNames(), std::vector<std::string>{"alpha"});
    EXPECT_FALSE(exists(capitalRecordsFile(u"Zeta")));
    EXPECT_TRUE(exists(capitalRecordsFile(u"alpha")));
    EXPECT_EQ(recordsFileLines(), std::vector<std::string>{"portfolio|alpha"});
    EXPECT_EQ(labelTexts(root->summaryFrame()).front(), "Capital in alpha");
    EXPECT_TRUE(root->testAndClearChanged());
    EXPECT_FALSE(root->testAndClearChanged());
}

// A records file may hold two portfolios of one name; the later one is the
// portfolio in the map and in the tree.
TEST_F(TotalCapTest, DeletingAPortfolioTakesItsOwnRecordsNotAnEarlierOneOfItsName)
{
    // Added straight to the records, so that the fixture's helper puts the later Growth in the
    // map. The amounts 1 and 2 set the two apart.
    XMLSharePortfolio* earlier = records.addPortfolio();
    earlier->name()->setValue(u"Growth");
    addCash(earlier, day(1, 3), 1, CashEventType::Deposit, u"DEPOSIT earlier");
    addCash(addPortfolio(u"Growth"), day(1, 3), 2, CashEventType::Deposit, u"DEPOSIT later");
    buildRoot();
    boxes.answer(true);
    choose(portfolioItem(u"Growth"), "Delete share portfolio Growth...");
    ASSERT_EQ(records.portfolioCount(), 1u);
    // Compared by pointer, since both portfolios have the same name and a check of the name would
    // pass with the wrong one deleted.
    EXPECT_EQ(records.portfolio(0), earlier);
    // The earlier portfolio stays in the records but does not take the freed place in the map.
    EXPECT_TRUE(users.empty());
}

TEST_F(TotalCapTest, ABrokenTreeAnswersNoChangeAndKeepsItsFlag)
{
    XMLSharePortfolio* portfolio = addPortfolio(u"Main");
    TotalCapTreeItem* root = buildRoot();
    // The flag is set while the tree is still whole, so that the false answer further down comes
    // from the breakage and not from an unset flag.
    root->markPortfoliosChanged();
    // A date that cannot be read makes the reload fail, which leaves an item of the tree broken.
    addCash(portfolio, day(1, 3), 1, CashEventType::Deposit, u"DEPOSIT ")->date()->setValue(u"no date");
    root->loadPortfolios(true, nullptr);
    EXPECT_FALSE(tree->allItemsOk());
    EXPECT_FALSE(root->testAndClearChanged());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(root->onNewSharePortfolio(nullptr, 0, nullptr), 0);
    EXPECT_EQ(root->onRightClick(200, 200), 0);
    // Asking for changes and reloading showed no box; the two commands refused since then showed
    // one each.
    EXPECT_EQ(boxes.lines().size(), 2u);
}

} // namespace
