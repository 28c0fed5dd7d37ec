// The stock search against the fixture quote site through the real price
// service: what it shows, which row it preselects, what OK takes over, and a
// search that cannot be made leaving the constructor.
#include "QuoteSiteDialogTest.h"

#include "dialogs/PortfolioPropertiesDialog.h"
#include "foundation/Exception.h"
#include "gui/DialogKeys.h"
#include "gui/table/Table.h"
#include "support/RealInput.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <cstdio>
#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Fills the quote site with shares whose codes overlap, so that one text can match several of
// them, and offers helpers that read the table of hits or click in it.
class StockSearch : public QuoteSiteDialogTest
{
protected:
    void SetUp() override
    {
        QuoteSiteDialogTest::SetUp();
        // In the site's order; the table shows them by code.
        addQuote("ZED.AX", "ZED MINING", "Australia");
        // ABCD is added before ABC.AX, and QQ before AQQ, so a table left in the site's order
        // would fail the tests that expect order by code.
        addQuote("ABCD", "ABCD CORP", "United States");
        addQuote("ABC.AX", "ABC MINING", "Australia");
        addQuote("QQ", "QQ TRADING", "United States");
        addQuote("AQQ", "ACME HOLDINGS", "United States");
        // A hit without a name: it counts in the dialog's results but gets no row in the table.
        addQuote("ABCX", "", "United States");
    }

    // Each row as shown: code (the row header), name, market.
    static std::vector<std::string> shownRows(const StockSearchDialog& dialog)
    {
        std::vector<std::string> rows;
        // The table is null when a search finds nothing, so this helper may be called only for a
        // dialog that has hits.
        const Table& table = *dialog.table;
        for (int row = 0; row < table.getNumRows(); ++row) {
            std::string shown = table.getRowText(row).text();
            for (int column = 0; column < table.getNumColumns(); ++column)
                shown += std::string(" | ") + table.getItemText(row, column).text();
            rows.push_back(shown);
        }
        return rows;
    }

    // A left click in the middle of a cell, as the toolkit delivers it.
    static void clickCell(Table* table, int row, int column)
    {
        FX::FXEvent event{};
        event.code = FX::LEFTBUTTON;
        // Half the width is added to the left edge: a column that starts at 100 and is 60 wide is
        // clicked at 130. The row is handled likewise.
        event.win_x = table->getColumnX(column) + table->getColumnWidth(column) / 2;
        event.win_y = table->getRowY(row) + table->getRowHeight(row) / 2;
        for (FX::FXSelector type : {FX::SEL_LEFTBUTTONPRESS, FX::SEL_LEFTBUTTONRELEASE}) {
            event.type = type;
            // X reports the buttons as they were just before the event, so the left button is
            // missing from the state on the press and present on the release.
            event.state = type == FX::SEL_LEFTBUTTONRELEASE ? FX::LEFTBUTTONMASK : 0;
            // The events go straight to the table's handler, so neither the real pointer nor the X
            // server takes part.
            table->handle(table, FXSEL(type, 0), &event);
        }
    }

    // Returns a list rather than one code, so a test also notices when no row or more than one is
    // selected.
    static std::vector<std::string> selectedCodes(const StockSearchDialog& dialog)
    {
        std::vector<std::string> codes;
        for (int row = 0; row < dialog.table->getNumRows(); ++row)
            if (dialog.table->isRowSelected(row)) codes.push_back(dialog.table->getRowText(row).text());
        return codes;
    }
};

} // namespace

TEST_F(StockSearch, ShowsEachNamedHitAsARowKeyedByItsCode)
{
    StockSearchDialog dialog(window, String(u"abc"), true, false);
    EXPECT_EQ(dialog.getTitle(), "Stock Search");
    EXPECT_EQ(dialog.headingLabel->getText(), "Stock Search");
    EXPECT_EQ(dialog.messageLabel->getText(), "Select the stock row you require.");
    ASSERT_NE(dialog.table, nullptr);
    EXPECT_EQ(dialog.results.size(), 3u) << "the nameless ABCX is a hit, but not a row";
    // Ordered by code, not as the site lists them: the two codes differ first at the fourth
    // character, and '.' sorts before 'D'.
    EXPECT_EQ(shownRows(dialog), (std::vector<std::string>{"ABC.AX | ABC MINING | Australia",
                                                           "ABCD | ABCD CORP | United States"}));
    EXPECT_EQ(dialog.table->getColumnText(0), "Name");
    EXPECT_EQ(dialog.table->getColumnText(1), "Market");
}

TEST_F(StockSearch, PreselectsTheCodeEqualToTheTextThenTheFirstHoldingItThenTheFirstRow)
{
    struct Case
    {
        const char16_t* text;
        const char* selected;
        // The name and the market joined by " in ", as the dialog gives them after OK.
        const char* description;
    };
    // Case does not matter: "Abcd" selects ABCD. An equal code wins over an earlier row that
    // merely holds the text, and a code that holds the text wins over the plain first row.
    const Case cases[] = {
        // ABC.AX and ABCD both hold "ABC"; ABC.AX comes first.
        {u"abc", "ABC.AX", "ABC MINING in Australia"},
        {u"abc.ax", "ABC.AX", "ABC MINING in Australia"},
        {u"Abcd", "ABCD", "ABCD CORP in United States"},
        // AQQ holds "QQ" and comes first, but QQ is the code itself.
        {u"qq", "QQ", "QQ TRADING in United States"},
        // Found by name: no code holds the text, so the first row by code.
        {u"mining", "ABC.AX", "ABC MINING in Australia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toUTF8());
        StockSearchDialog dialog(window, String(c.text), true, false);
        ASSERT_NE(dialog.table, nullptr);
        EXPECT_EQ(selectedCodes(dialog), std::vector<std::string>{c.selected});
        // OK is pressed with the selection untouched, so the code and description checked below
        // come from the preselected row.
        EXPECT_TRUE(okCloses(dialog, [] {}));
        EXPECT_EQ(std::string(dialog.code.text()), c.selected);
        EXPECT_EQ(std::string(dialog.description.text()), c.description);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StockSearch, OKTakesTheRowTheUserPicksAndAsksForOneWhenNoneIs)
{
    StockSearchDialog dialog(window, String(u"qq"), true, false);
    Table* table = dialog.table;
    ASSERT_NE(table, nullptr);
    // Filled inside the modal step and compared after the loop has ended, because the state
    // between the two presses of OK is gone by then.
    std::vector<std::string> boxesWithoutRow;
    bool openWithoutRow = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        // Takes away the row that the constructor preselected; otherwise the first OK would simply
        // accept QQ.
        table->killSelection(false);
        ModalDriver::press(modal, "OK");
        boxesWithoutRow = shownBoxes();
        // The refused OK must leave the dialog open, so that the user can still pick a row.
        openWithoutRow = modal.shown();
        // AQQ sorts before QQ and is therefore row 0. Clicking its market is enough to pick the
        // row, and the description still starts with the name.
        clickCell(table, 0, 1); // the market of AQQ
        ModalDriver::press(modal, "OK");
    });
    // The dialog's result is 1 after OK and 0 after Cancel.
    EXPECT_EQ(dialog.execute(FX::PLACEMENT_CURSOR), 1u);
    EXPECT_EQ(boxesWithoutRow, (std::vector<std::string>{"error: You must select the row you want."}));
    EXPECT_TRUE(openWithoutRow);
    EXPECT_EQ(std::string(dialog.code.text()), "AQQ");
    EXPECT_EQ(std::string(dialog.description.text()), "ACME HOLDINGS in United States");
}

TEST_F(StockSearch, HitsWithoutNamesOnlyLeaveAnEmptyTableThatWantsARow)
{
    // With both hits nameless the table exists but has no rows. That differs from finding nothing,
    // where there is no table and OK closes the dialog.
    addQuote("NONAME.AX", "", "Australia");
    addQuote("NONAME.SW", "", "N/A");
    StockSearchDialog dialog(window, String(u"noname"), true, false);
    ASSERT_NE(dialog.table, nullptr);
    EXPECT_EQ(dialog.results.size(), 2u);
    EXPECT_EQ(dialog.table->getNumRows(), 0);
    // With no row to select, OK is refused and the dialog does not close.
    EXPECT_FALSE(okCloses(dialog, [] {}));
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{"error: You must select the row you want."}));
}

TEST_F(StockSearch, NothingFoundShowsOnlyTheLineAndOKGivesNoCode)
{
    // An empty text behaves like an unknown one: it finds nothing instead of matching every share.
    for (const char16_t* text : {u"zzz", u""}) {
        SCOPED_TRACE(String(text).toUTF8());
        StockSearchDialog confirmed(window, String(text), true, false);
        EXPECT_EQ(confirmed.table, nullptr);
        EXPECT_EQ(confirmed.messageLabel->getText(), "No stock matches were found - check the code.");
        EXPECT_EQ(confirmed.contentFrame->numChildren(), 1) << "the line alone";
        // Without a table there is no row to ask for, so OK closes the dialog and leaves the code
        // empty. A caller has to check for that even after OK.
        EXPECT_TRUE(okCloses(confirmed, [] {}));
        EXPECT_TRUE(confirmed.code.empty());
        EXPECT_TRUE(confirmed.description.empty());

        StockSearchDialog cancelled(window, String(text), true, false);
        ModalDriver driver(app);
        driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
        EXPECT_EQ(cancelled.execute(FX::PLACEMENT_CURSOR), 0u);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StockSearch, SearchesIndexCodesWhenAskedForIndexes)
{
    // The third argument chooses what is searched: true for shares, false for index codes. The
    // same text finds nothing in the first case and ^AORD in the second.
    StockSearchDialog shares(window, String(u"ord"), true, false);
    EXPECT_EQ(shares.table, nullptr) << "^AORD is an index";
    StockSearchDialog indexes(window, String(u"ord"), false, false);
    ASSERT_NE(indexes.table, nullptr);
    EXPECT_EQ(shownRows(indexes), (std::vector<std::string>{"^AORD | ALL ORDINARIES | Australia"}));
}

TEST_F(StockSearch, TheTableFitsItsRowsUpTo400PixelsAndThenScrolls)
{
    // Gives the codes MANY01.AX to MANY40.AX. Each takes nine characters and the terminating zero,
    // which fits the buffer of 16.
    for (int i = 1; i <= 40; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "MANY%02d.AX", i);
        addQuote(code, "MANY MINES", "Australia");
    }
    StockSearchDialog few(window, String(u"abc"), true, false);
    StockSearchDialog many(window, String(u"many"), true, false);
    ASSERT_NE(few.table, nullptr);
    ASSERT_NE(many.table, nullptr);
    ASSERT_EQ(few.table->getNumRows(), 2);
    ASSERT_EQ(many.table->getNumRows(), 40);
    // Shown without a modal loop, so both dialogs can be open and measured side by side. FOX needs
    // the windows created before they can be shown.
    for (StockSearchDialog* dialog : {&few, &many}) {
        dialog->create();
        dialog->show(FX::PLACEMENT_OWNER);
    }
    // Ordering the rows again rebuilds the table at the height of all its rows.
    for (bool reordered : {false, true}) {
        SCOPED_TRACE(reordered ? "rows ordered again" : "as opened");
        if (reordered) {
            few.table->sortByRowKey();
            many.table->sortByRowKey();
        }
        // FOX lays out windows while it handles events, so heights and scroll bars are up to date
        // only after the pending ones have run.
        processPendingEvents();
        // The header as laid out, both rows and 7 pixels to spare.
        EXPECT_EQ(few.table->getHeight(), few.table->getColumnHeaderHeight() + 2 * few.table->getRowHeight(0) + 7);
        // The rows of this table would need more than the limit, so the height stops there and the
        // vertical scroll bar appears.
        EXPECT_EQ(many.table->getHeight(), StockSearchDialog::maxTableHeight);
        EXPECT_FALSE(few.table->verticalScrollBar()->shown());
        EXPECT_FALSE(few.table->horizontalScrollBar()->shown());
        EXPECT_TRUE(many.table->verticalScrollBar()->shown());
        EXPECT_FALSE(many.table->horizontalScrollBar()->shown()) << "the scroll bar has room beside the columns";
    }
}

TEST_F(StockSearch, ASearchThatCannotBeMadeLeavesTheConstructor)
{
    // One way for the search to fail, with the answers queued for the questions and what the
    // exception and the boxes must then say.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<bool> answers; // retry?, go offline?
        int status;
        // Only the start of the exception's message, since the rest may vary.
        std::string message;
        std::vector<std::string> boxes;
    };
    const std::string retry = "question: There was a problem accessing the internet to search for\nabc. \n"
                              "Do you want to retry?";
    const std::string offline = "question: If you are having problems with Internet access\n"
                                "you should place Korvel into offline mode to speed operation.\n"
                                "Put Korvel into offline mode now?";
    // The site answers the search with a failure of its own: nothing to go offline for.
    const std::string refused = "question: The quote site refused the search page for\nabc. \nDo you want to retry?";
    // The number of questions tells the failures apart. A service already offline asks nothing, an
    // unreachable site asks about a retry and then about offline mode, and a site that answers
    // with 500 asks only about the retry. Only that last case carries a status; the others give 0.
    const Case cases[] = {
        {"offline", [] { service().goOffline(); }, {}, 0,
         "KorvelInternet::stockSearch - internet offline.", {}},
        {"the site cannot be reached and the user gives up", [this] { cutOffPage(FixtureQuoteSite::SearchPath); },
         {false, false}, 0, "Win32HTTPClient::", {retry, offline}},
        {"the site fails the search and the user gives up", [this] { failPage(FixtureQuoteSite::SearchPath); },
         {false}, 500, "Win32HTTPClient::getResponse - HTTP GET failed \nwith code: 500", {refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        c.arrange();
        // The questions come up inside the constructor, so their answers must be queued before it
        // runs.
        for (bool answer : c.answers) boxes.answer(answer);
        // Counted before the constructor, so that a window still attached to the root after the
        // throw shows up as a difference.
        const size_t windowsBefore = size_t(app->getRootWindow()->numChildren());
        try {
            StockSearchDialog dialog(window, String(u"abc"), true, false);
            ADD_FAILURE() << "the dialog was made";
        } catch (const HTTPException& e) {
            EXPECT_EQ(e.code, c.status);
            // Finding the text at position 0 means that the message begins with it.
            EXPECT_EQ(e.message.toUTF8().find(c.message), 0u) << e.message.toUTF8();
        }
        EXPECT_EQ(size_t(app->getRootWindow()->numChildren()), windowsBefore) << "no dialog is left behind";
        EXPECT_EQ(shownBoxes(), c.boxes);
        // Drops the service so that offline mode does not carry over, and has the site serve its
        // pages again for the next case.
        KorvelInternet::reset();
        site.serve();
    }
}

TEST_F(StockSearch, ThePortfolioPropertiesFindIndexCodesOnTheQuoteSite)
{
    TestPortfolio portfolio(u"Growth");
    PortfolioPropertiesDialog dialog(window, portfolio.user.get());
    std::vector<std::string> rows, shown;
    // The list of common indexes opens before the search. Cancelling it sends the typed text on to
    // the stock search, so the steps are passed in that order.
    const ModalDriver::Step skipCommonIndexes = [](FX::FXTopWindow& list) { ModalDriver::press(list, "Cancel"); };
    EXPECT_TRUE(okCloses(dialog, [&] {
        typeInto(dialog.comparisonIndexField, "ord");
        click(dialog.searchButton);
        shown = {dialog.comparisonIndexField->getText().text(), dialog.indexNameField->getText().text()};
    }, {skipCommonIndexes, inSearchDialog([&](StockSearchDialog& search) { rows = shownRows(search); })}));
    EXPECT_EQ(rows, (std::vector<std::string>{"^AORD | ALL ORDINARIES | Australia"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"^AORD", "ALL ORDINARIES in Australia"}));
}

// Escape cancels the search wherever the keys stand: on the table of hits,
// where it opens, as on its buttons. Keys go through the X server under a
// window manager, as a user's do.
TEST_F(StockSearch, EscapeCancelsTheSearchWhereverTheKeysStand)
{
    TestDesktop desktop(false);
    ASSERT_TRUE(desktop.ready()) << desktop.failure();
    // The number of Tab presses that bring the focus from the table, where the dialog opens, to
    // each widget.
    const struct
    {
        const char* name;
        int tabs;
    } cases[] = {{"the table", 0}, {"OK", 1}, {"Cancel", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StockSearchDialog dialog(window, String(u"qq"), true, false);
        ASSERT_NE(dialog.table, nullptr);
        std::string focused;
        ModalDriver driver(app);
        driver.then([&](FX::FXTopWindow& modal) {
            // Real keys go to whichever window has the input focus, so pressing them earlier could
            // send them elsewhere.
            ASSERT_TRUE(awaitInputFocus(modal.id())) << "the search never got the keyboard";
            for (int tab = 0; tab < c.tabs; ++tab) pressKey(XK_Tab);
            // Read before Escape, while the dialog still has a focused widget. A widget that is
            // neither the table nor a button gives its class name, so a failure tells where the
            // focus went.
            FX::FXWindow* widget = DialogKeys::focusedWidget(&modal);
            focused = widget == dialog.table                     ? "the table"
                      : widget->isMemberOf(FXMETACLASS(FX::FXButton)) ? static_cast<FX::FXButton*>(widget)->getText().text()
                                                                      : widget->getClassName();
            pressKey(XK_Escape);
            // If Escape did not work, the loop is ended with 99, a result neither button gives, so
            // the test fails instead of hanging.
            if (modal.shown()) ModalDriver::close(modal, 99);
        });
        EXPECT_EQ(dialog.execute(FX::PLACEMENT_CURSOR), 0u) << "Escape did not cancel the search";
        EXPECT_EQ(focused, c.name);
        EXPECT_TRUE(shownBoxes().empty());
    }
}
