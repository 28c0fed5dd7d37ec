// The watchlist table: its columns, the prices and their changes against the
// reference days, the band in the locale's currency form, the buy signal's
// tint, refills of new prices, and the row menu of a user watchlist.
#include "tables/RecordTablesTest.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "internet/prices/KorvelInternet.h"
#include "support/Precondition.h"
#include "support/ScopedLocale.h"
#include "support/TestPriceService.h"
#include "tables/PriceRules.h"
#include "tables/WatchlistTable.h"
#include "gui/table/TableItem.h"
#include "tables/indicators/FixedPriceHistories.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <map>
#include <thread>

namespace Korvel::Test {

namespace {

const Date wednesday = day(14, 6);

// 26 Fridays up to 9 June 2006 whose closes rise by step a week to last: the
// regression line runs through them, so the LR Value is last, the LR Rate
// ((last / (last - 26 steps))^2 - 1) x 100 and the Auto Min/Max band last
// -/+ 2 steps.
PriceHistory risingWeeks(double last, double step)
{
    PriceHistory days;
    for (int week = 25; week >= 0; --week) {
        Date friday = day(9, 6);
        friday.addDays(-7 * week);
        const double close = last - step * week;
        days.push_back({friday, close, close, close});
    }
    return days;
}

// A light blue.
FX::FXColor buyTint()
{
    return FXRGB(215, 215, 255);
}

std::string currency(double amount)
{
    return Platform::Instance()->currencyFormat(amount).toUTF8();
}

} // namespace

// Each test starts on Wednesday 14 June 2006 (a view date) in the United
// Kingdom, with no bands stored, no price history and an offline price service
// with an empty cache.
class WatchlistTableTest : public RecordTablesTest
{
protected:
    // Held throughout, as by the handlers that show, change and read the
    // tables; given up only where the test waits for another thread.
    MainMutex::Lock heldAsAHandler{mainMutex()};

    void SetUp() override
    {
        RecordTablesTest::SetUp();
        Date::setViewDate(wednesday);
        Settings settings = Settings::application();
        settings.removeSection(Settings::watchlistsSection);
        for (const char* name : {"Watchlist Tech", "Watchlist Other", "Watchlist for Main"})
            settings.removeSection(Settings::visibleColumnsSection(String(name)));
        previousHistory = PriceHistorySource::install(&history);
        prices = std::make_unique<TestPriceService>();
    }
    void TearDown() override
    {
        shownTable.reset();
        otherTable.reset();
        prices.reset();
        PriceHistorySource::install(previousHistory);
        WatchlistTable::buyCommand = nullptr;
        Settings::application().removeSection(Settings::watchlistsSection);
        RecordTablesTest::TearDown();
    }

    WatchlistTable* show(const std::vector<const char*>& codes, bool userList = true,
                         const char* name = "Watchlist Tech")
    {
        auto* table = new WatchlistTable(window->contentFrame, listOf(codes), String(name), userList);
        shownTable.reset(table);
        table->create();
        window->layout();
        processPendingEvents();
        return table;
    }
    WatchlistTable* watchlist() const { return static_cast<WatchlistTable*>(table()); }

    static std::vector<String> listOf(const std::vector<const char*>& codes)
    {
        std::vector<String> list;
        for (const char* code : codes) list.emplace_back(code);
        return list;
    }

    // The shown text of the first row of the code under the header.
    std::string text(const char* code, const char* header) const
    {
        const Row* row = table()->getRow(String(code));
        for (const Column* column : table()->visibleColumns)
            if (column->name == String(header)) return table()->getItemText(row->index, column->index).text();
        ADD_FAILURE() << "no column " << header;
        return "";
    }
    // Every shown cell of the row at the position has the buy signal's tint.
    bool tinted(int position) const
    {
        for (int column = 0; column < table()->getNumColumns(); ++column)
            if (table()->itemAt(position, column)->backColor != buyTint()) return false;
        return true;
    }
    bool tinted(const char* code) const { return tinted(table()->getRow(String(code))->index); }

    // Types the text into the Price Min/Max cell of the code's row and accepts it.
    void editBand(const char* code, const char* typed)
    {
        const Row* row = table()->getRow(String(code));
        const Column* column = table()->getColumn(WatchlistTable::cellPriceMinMax);
        table()->setFocus();
        table()->setCurrentItem(row->index, column->index);
        table()->startInput(row->index, column->index);
        ASSERT_TRUE(table()->isEditing());
        FX::FXWindow* editor = window->getFocus();
        while (editor && editor->getFocus()) editor = editor->getFocus();
        ASSERT_NE(editor, nullptr);
        static_cast<FX::FXTextField*>(editor)->setText(typed);
        table()->acceptInput(true);
    }

    static double stored(const Setting<double>& setting) { return Settings::application().read(setting); }

    FixedPriceHistories history;
    PriceHistorySource* previousHistory = nullptr;
    std::unique_ptr<TestPriceService> prices;
    std::unique_ptr<Table> otherTable;
};

TEST_F(WatchlistTableTest, ShowsItsColumnsInOrderWithOnlyTheBandEditable)
{
    show({"ABC"});
    const char* const headers[] = {"Price Now",   "Day move",     "Day %",          "Week %",
                                   "Month %",     "3 Months %",   "6 Months %",     "12 Months %",
                                   "Calender Year %", "Fin. Year %", "LR Value",     "LR Rate",
                                   "Av. True Range",  "Price Min/Max", "Auto Min/Max", "% in Min/Max",
                                   "Auto Max Portfolio", "Auto Volatility"};
    ASSERT_EQ(table()->visibleColumns.size(), std::size(headers));
    for (size_t i = 0; i < std::size(headers); ++i) {
        const Column& column = *table()->visibleColumns[i];
        EXPECT_EQ(column.name, String(headers[i]));
        EXPECT_EQ(column.justify, Column::right) << headers[i];
        EXPECT_EQ(column.editable, column.cellFunction == WatchlistTable::cellPriceMinMax) << headers[i];
    }
    EXPECT_EQ(table()->getColumn(WatchlistTable::cellPriceMinMax)->tooltip,
              String(u"Set your minimum and maximum prices for holding this stock. Hit F2 to edit."));
    EXPECT_EQ(table()->getColumn(WatchlistTable::cellLRValue)->tooltip,
              String(u"Value now of the linear regression line of recent weekly values"));
    EXPECT_EQ(table()->getColumn(WatchlistTable::cellAutoVolatility)->tooltip,
              String(u"Average True Range (last two weeks) percentage of LR value"));
    EXPECT_TRUE(table()->getColumn(WatchlistTable::cellDayMove)->tooltip.empty());
}

TEST_F(WatchlistTableTest, WatchesItsCodesAndObservesPricesWhileItLives)
{
    MainMutex::Lock lock(mainMutex());
    PriceUpdater& updater = prices->service().updater;
    WatchlistTable* table = show({"ABC", "DEF"});
    EXPECT_TRUE(updater.hasObserver(table));
    EXPECT_TRUE(updater.hasCode(String(u"ABC")));
    EXPECT_TRUE(updater.hasCode(String(u"DEF")));
    table->removeCode(String(u"ABC"));
    EXPECT_FALSE(updater.hasCode(String(u"ABC")));
    EXPECT_EQ(table->codes, listOf({"DEF"}));
    table->removeCode(String(u"XYZ"));
    EXPECT_EQ(table->codes, listOf({"DEF"}));
    shownTable.reset();
    EXPECT_FALSE(updater.hasObserver(table));
    EXPECT_TRUE(updater.hasCode(String(u"DEF"))) << "a code shown stays watched";
}

// P is the close of the day shown; each change compares it with the close of
// its reference day: (P - R) / R x 100.
TEST_F(WatchlistTableTest, ChangesCompareThePriceWithTheClosesOfTheirReferenceDays)
{
    const struct
    {
        Date shownDay;
        const char* header;
        Date referenceDay;
        double referenceClose;
        const char* expected;
    } cases[] = {
        {wednesday, "Day %", day(13, 6), 8, "25.00%"},            // (10 - 8) / 8
        {wednesday, "Week %", day(9, 6), 12.5, "-20.00%"},        // Friday of the week before
        {wednesday, "Month %", day(31, 5), 5, "100.00%"},         // last day of May
        {wednesday, "3 Months %", day(13, 3), 4, "150.00%"},      // 14 March - 1 day
        {wednesday, "6 Months %", day(13, 12, 2005), 20, "-50.00%"},
        {wednesday, "12 Months %", day(13, 6, 2005), 16, "-37.50%"},
        {wednesday, "Calender Year %", day(31, 12, 2005), 2.5, "300.00%"},
        {wednesday, "Fin. Year %", day(6, 4), 40, "-75.00%"},     // the United Kingdom's year starts 6 April
        // Months back from a month's last day end on shorter months' last days.
        {day(31, 5), "Month %", day(30, 4), 8, "25.00%"},
        {day(31, 5), "3 Months %", day(27, 2), 8, "25.00%"},      // 28 February - 1 day
        {day(31, 5), "6 Months %", day(29, 11, 2005), 8, "25.00%"}, // 30 November - 1 day
        {day(31, 3), "Month %", day(28, 2), 8, "25.00%"},
        // The week before a Sunday ends nine days back, before a Monday three.
        {day(18, 6), "Week %", day(9, 6), 8, "25.00%"},
        {day(19, 6), "Week %", day(16, 6), 8, "25.00%"},
        {day(17, 6), "Week %", day(9, 6), 8, "25.00%"},
        // A reference close of 0 gives no change.
        {wednesday, "Day %", day(13, 6), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.shownDay) + " " + c.header);
        Date::setViewDate(c.shownDay);
        shownTable.reset();
        prices.reset();
        prices = std::make_unique<TestPriceService>();
        prices->close(String(u"ABC"), c.shownDay, 10);
        prices->close(String(u"ABC"), c.referenceDay, c.referenceClose);
        show({"ABC"});
        EXPECT_EQ(text("ABC", "Price Now"), "10.00");
        EXPECT_EQ(text("ABC", c.header), c.expected);
    }
}

TEST_F(WatchlistTableTest, DayMoveIsThePriceLessTheCloseOfTheDayBefore)
{
    prices->close(String(u"ABC"), wednesday, 10.25);
    prices->close(String(u"ABC"), day(13, 6), 10.5);
    show({"ABC"});
    EXPECT_EQ(text("ABC", "Day move"), "-0.25");
}

TEST_F(WatchlistTableTest, ACodeWithoutPriceShowsFailedAndNoChangesButItsBand)
{
    Settings::application().write(Settings::minValue(String(u"NOP")), 1.5);
    Settings::application().write(Settings::maxValue(String(u"NOP")), 2.75);
    prices->close(String(u"NOP"), day(13, 6), 8);
    history.histories[String(u"NOP")] = risingWeeks(12.5, 0.1);
    show({"NOP"});
    EXPECT_EQ(text("NOP", "Auto Min/Max"), "12.30/12.70");
    EXPECT_EQ(text("NOP", "Price Now"), "failed");
    for (const char* header : {"Day move", "Day %", "Week %", "Month %", "3 Months %", "6 Months %", "12 Months %",
                               "Calender Year %", "Fin. Year %", "% in Min/Max"})
        EXPECT_EQ(text("NOP", header), "") << header;
    EXPECT_EQ(text("NOP", "Price Min/Max"), currency(1.5) + "/" + currency(2.75));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WatchlistTableTest, ACodeWithoutABandShowsZeroBothSides)
{
    show({"ABC"});
    EXPECT_EQ(text("ABC", "Price Min/Max"), currency(0) + "/" + currency(0));
}

// The signal needs all four: the price below the LR Value (in whole
// ten-thousandths), not below the Auto minimum, an LR Rate of 30 % or more,
// and the price not below that of seven days earlier.
TEST_F(WatchlistTableTest, TheBuySignalTintsARowOnlyWhenAllFourConditionsHold)
{
    const struct
    {
        const char* code;
        double last;      // LR Value
        double step;      // band LR -/+ 2 steps; rate from the step
        double price;
        double weekAgo;   // 0: no price seven days earlier
        bool tinted;
    } cases[] = {
        {"SIG", 12.5, 0.1, 12.41, 12.35, true},    // rate 59.4 %, band 12.30/12.70
        {"ATLOW", 12.5, 0.1, 12.3, 12.3, true},    // at the minimum, as seven days ago
        {"BELOWMIN", 12.5, 0.1, 12.29, 12.0, false},
        {"ATLR", 12.5, 0.1, 12.50004, 12.0, false}, // 125000 ten-thousandths on both sides
        {"JUSTBELOW", 12.5, 0.1, 12.49996, 12.0, true},
        {"ABOVELR", 12.5, 0.1, 12.6, 12.0, false},
        {"SLOW", 10.5, 0.02, 10.48, 10.4, false},   // rate 10.7 %
        {"FALLING", 12.5, 0.1, 12.4, 12.45, false},
        {"NOWEEK", 12.5, 0.1, 12.4, 0, false},
        {"NOHISTORY", 0, 0, 12.4, 12.0, false},
    };
    std::vector<const char*> codes;
    for (const auto& c : cases) {
        if (c.last > 0) history.histories[String(c.code)] = risingWeeks(c.last, c.step);
        prices->close(String(c.code), wednesday, c.price);
        if (c.weekAgo > 0) prices->close(String(c.code), day(7, 6), c.weekAgo);
        codes.push_back(c.code);
    }
    show(codes);
    EXPECT_EQ(text("SIG", "LR Value"), "12.50");
    EXPECT_EQ(text("SIG", "LR Rate"), "59.42%");
    EXPECT_EQ(text("SIG", "Auto Min/Max"), "12.30/12.70");
    EXPECT_EQ(text("SIG", "% in Min/Max"), "27%"); // (12.41 - 12.3) / 0.4 = 27.5 %
    for (const auto& c : cases) {
        EXPECT_EQ(tinted(c.code), c.tinted) << c.code;
        EXPECT_NE(text(c.code, "Price Now"), "") << c.code << ": the price shows, tinted or not";
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WatchlistTableTest, TheTintStaysThroughRefillsUntilTheNextRebuild)
{
    history.histories[String(u"SIG")] = risingWeeks(12.5, 0.1);
    prices->close(String(u"SIG"), wednesday, 12.4);
    prices->close(String(u"SIG"), day(7, 6), 12.35);
    WatchlistTable* table = show({"SIG"});
    ASSERT_TRUE(tinted("SIG"));
    // Ordered by Price Now, the rebuild tints the row in its new place.
    table->sortByColumn(TableClick{0, 0, nullptr, table->getColumn(WatchlistTable::cellPriceNow)});
    EXPECT_TRUE(tinted("SIG"));

    prices->close(String(u"SIG"), wednesday, 12.6);
    table->refillForCode(String(u"SIG"));
    EXPECT_EQ(text("SIG", "Price Now"), "12.60");
    EXPECT_TRUE(tinted("SIG")) << "a refill keeps the row's colour";
    table->refresh();
    EXPECT_FALSE(tinted("SIG"));
}

// A holding that is also the comparison index is listed twice in the
// portfolio's watchlist: a new price or a close that arrives refills both rows.
TEST_F(WatchlistTableTest, ACodeListedTwiceHasTwoRowsAndEachNewPriceRefillsBoth)
{
    prices->close(String(u"ABC"), wednesday, 10);
    WatchlistTable* table = show({"ABC", "DEF", "ABC"});
    ASSERT_EQ(table->getNumRows(), 3);
    EXPECT_EQ(rowHeaderTexts(*table), (std::vector<std::string>{"ABC", "ABC", "DEF"}));
    const struct
    {
        const char* name;
        std::function<void()> announce;
    } arrivals[] = {
        {"a current price", [table] { table->currentPriceChanged(String(u"ABC"), 11); }},
        {"a close that was not held", [table] { table->historyArrived(String(u"ABC")); }},
    };
    double price = 10;
    for (const auto& arrival : arrivals) {
        price += 1;
        prices->close(String(u"ABC"), wednesday, price);
        // Between handlers, as the updater's thread and the event loop run.
        MainMutex::FullRelease released(mainMutex());
        // The price arrives on the updater's thread, which holds the main mutex.
        std::thread updater([&arrival] {
            MainMutex::Lock lock(mainMutex());
            arrival.announce();
        });
        updater.join();
        const std::string shown = String::fromDouble(price, 2).toUTF8();
        ASSERT_TRUE(processEventsUntil([&] { return table->getItemText(0, 0).text() == shown; })) << arrival.name;
        EXPECT_EQ(table->getItemText(1, 0).text(), shown) << arrival.name << ": the second row of the code";
    }
}

TEST_F(WatchlistTableTest, TheBandIsStoredAsNumbersAndShownInEveryWatchlistOfTheCode)
{
    show({"ABC"});
    const struct
    {
        const char* typed;
        double min;
        double max;
    } edits[] = {
        {"1.50/2.75", 1.5, 2.75},
        {"$1.20/$2.40", 1.2, 2.4},
        {"1.5/", 1.5, 0},
        {"", 0, 0},
    };
    for (const auto& edit : edits) {
        editBand("ABC", edit.typed);
        EXPECT_EQ(stored(Settings::minValue(String(u"ABC"))), edit.min) << edit.typed;
        EXPECT_EQ(stored(Settings::maxValue(String(u"ABC"))), edit.max) << edit.typed;
        EXPECT_EQ(text("ABC", "Price Min/Max"), currency(edit.min) + "/" + currency(edit.max)) << edit.typed;
    }
    editBand("ABC", "1.50/2.75");
    auto* other = new WatchlistTable(window->contentFrame, listOf({"ABC"}), String(u"Watchlist Other"), true);
    otherTable.reset(other);
    EXPECT_EQ(other->getItemText(0, 13), FX::FXString((currency(1.5) + "/" + currency(2.75)).c_str()));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WatchlistTableTest, ABandReadsBackInADecimalCommaLocale)
{
    ScopedLocale money(LC_MONETARY, "de_DE.UTF-8");
    REQUIRE_PRECONDITION(money.active()) << "no German locale installed";
    Settings::application().write(Settings::minValue(String(u"ABC")), 1.5);
    Settings::application().write(Settings::maxValue(String(u"ABC")), 2.75);
    show({"ABC"});
    ASSERT_EQ(text("ABC", "Price Min/Max"), "1,50 \xE2\x82\xAC/2,75 \xE2\x82\xAC");
    // Accepted as shown, the band stays what it was.
    editBand("ABC", "1,50 \xE2\x82\xAC/2,75 \xE2\x82\xAC");
    EXPECT_EQ(stored(Settings::minValue(String(u"ABC"))), 1.5);
    EXPECT_EQ(stored(Settings::maxValue(String(u"ABC"))), 2.75);
    editBand("ABC", "1.234,50 \xE2\x82\xAC/2.000 \xE2\x82\xAC");
    EXPECT_EQ(stored(Settings::minValue(String(u"ABC"))), 1234.5);
    EXPECT_EQ(stored(Settings::maxValue(String(u"ABC"))), 2000);
    // In the file the numbers keep their decimal point.
    const FX::FXString raw = app->reg().readStringEntry(Settings::watchlistsSection, "minvalue - ABC", "");
    EXPECT_STREQ(raw.text(), "1234.5");
}

TEST_F(WatchlistTableTest, ABandWithoutASlashIsRefusedAndTheStoredOneStays)
{
    Settings::application().write(Settings::minValue(String(u"ABC")), 1.5);
    show({"ABC"});
    editBand("ABC", "abc");
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{
                                "error: The Min Price has a bad format. Exception : PriceRules::readBand - bad "
                                "min/max format abc"}));
    EXPECT_EQ(stored(Settings::minValue(String(u"ABC"))), 1.5);
    EXPECT_EQ(text("ABC", "Price Min/Max"), currency(1.5) + "/" + currency(0));
}

TEST(PriceBand, ReadsTheAmountsAroundTheFirstSlashAfterADigit)
{
    const struct
    {
        const char* locale;
        const char* text;
        double min;
        double max;
    } cases[] = {
        {"C.UTF-8", "", 0, 0},
        {"C.UTF-8", "1/2/3", 1, 23},
        {"C.UTF-8", "$1,200.50/$1,500", 1200.5, 1500},
        {"C.UTF-8", "/2", 0, 2},
        {"C.UTF-8", "1.5/", 1.5, 0},
        {"es_PE.UTF-8", "S/ 1.50/S/ 2.75", 1.5, 2.75},
        {"es_PA.UTF-8", "B/. 1,234.50/B/. 2,000.00", 1234.5, 2000},
        {"de_DE.UTF-8", "1,50 \xE2\x82\xAC/2,75 \xE2\x82\xAC", 1.5, 2.75},
    };
    for (const auto& c : cases) {
        ScopedLocale money(LC_MONETARY, c.locale);
        if (!money.active()) continue;
        double min = -1;
        double max = -1;
        PriceRules::readBand(String(c.text), min, max);
        EXPECT_DOUBLE_EQ(min, c.min) << c.locale << " " << c.text;
        EXPECT_DOUBLE_EQ(max, c.max) << c.locale << " " << c.text;
    }
    double min = 0;
    double max = 0;
    EXPECT_THROW(PriceRules::readBand(String(u"abc"), min, max), Exception);
}

TEST_F(WatchlistTableTest, AUserWatchlistsRowMenuRemovesTheCodeForGoodOrBuysIt)
{
    Settings settings = Settings::application();
    for (const char* code : {"ABC", "DEF"}) settings.write(Settings::watchlistCode(String(u"Tech"), String(code)), 1);
    WatchlistTable* table = show({"ABC", "DEF"});
    EXPECT_EQ(menuEntries(0), (std::vector<std::string>{"Remove stock ABC from watchlist", "Buy stock ABC"}));

    std::vector<String> bought;
    WatchlistTable::buyCommand = [&](const String& code) { bought.push_back(code); };
    choose(1, "Buy stock DEF");
    EXPECT_EQ(bought, listOf({"DEF"}));

    choose(0, "Remove stock ABC from watchlist");
    EXPECT_EQ(table->codes, listOf({"DEF"}));
    EXPECT_EQ(rowHeaderTexts(*table), std::vector<std::string>{"DEF"});
    EXPECT_EQ(settings.watchlistCodes(String(u"Tech")), listOf({"DEF"}));
    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_FALSE(prices->service().updater.hasCode(String(u"ABC")));
    }
    WatchlistTable::buyCommand = nullptr;
    choose(0, "Buy stock DEF");
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{"error: WatchlistTable::onBuy failed. Exception : "
                                                      "WatchlistTable::onBuy - the buy command is not available"}));
    settings.removeSection(Settings::watchlistSection(String(u"Tech")));
}

TEST_F(WatchlistTableTest, AHeldSharesWatchlistHasNoRowMenu)
{
    show({"ABC"}, false, "Watchlist for Main");
    FX::FXHeader* rows = table()->getRowHeader();
    clickAt(rows, rows->getWidth() / 2, rows->getItemOffset(0) + rows->getItemSize(0) / 2, FX::RIGHTBUTTON);
    EXPECT_EQ(table()->currentRow, nullptr);
}

// Online, what the cache lacks is left to the price updater, whose fetch from
// the quote site refills the rows; a code the site does not know fails quietly.
TEST_F(WatchlistTableTest, PricesTheCacheLacksAreFetchedWithoutAQuestion)
{
    prices.reset();
    prices = std::make_unique<TestPriceService>(true);
    show({"BHP.AX", "ZZZ.AX"});
    EXPECT_EQ(text("BHP.AX", "Price Now"), "") << "not known until the updater has fetched it";
    {
        // As the updater's thread fetches: the refills wait for no handler.
        MainMutex::FullRelease released(mainMutex());
        prices->fetchWhatViewsWaitFor();
    }
    const double now = FixtureQuoteSite::closeOn("BHP.AX", wednesday);
    const double dayBefore = FixtureQuoteSite::closeOn("BHP.AX", day(13, 6));
    EXPECT_EQ(text("BHP.AX", "Price Now"), displayText(CellResult(now, CellResultType::Price)).toUTF8());
    EXPECT_EQ(text("BHP.AX", "Day %"),
              displayText(CellResult((now - dayBefore) / dayBefore * 100, CellResultType::Percent)).toUTF8());
    EXPECT_EQ(text("ZZZ.AX", "Price Now"), "failed");
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace Korvel::Test
