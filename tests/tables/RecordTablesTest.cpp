/*
 * Stages the records tables for tests and reads back what they show. SetUp puts the process-wide
 * state (view date, column choices, capital-records refresh, country) at a known start and builds
 * the bookkeeping over a new portfolio. A test then writes records, shows a table and compares its
 * texts or computed cells. The table borrows the bookkeeping, which borrows the portfolio, so they
 * are let go in the order table, bookkeeping, portfolio. Row menus are driven by queueing the
 * answers first and clicking afterwards.
 */
#include "tables/RecordTablesTest.h"

#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "support/CountryFile.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace Korvel::Test {

namespace {

// Elements hold text, so the decimals given here limit what a later read of the number can return.
void setNumber(XMLElement* child, double value, int decimals)
{
    child->setValue(String::fromDouble(value, decimals));
}

// SetUp removes the column settings stored under these names; a table that keeps its choices under
// another name needs an entry here, or one test's hidden columns reach the next.
const char* const tableNames[] = {"Dividends Table", "Cash Reserve Table", "Shares Sold Table"};

} // namespace

// The arguments run day, month, year, the reverse of Date's constructor: day(1, 2) is 1 February
// 2006, not 2 January.
Date day(int dayOfMonth, int month, int year)
{
    return Date(year, month, dayOfMonth);
}

std::string shown(const Date& date)
{
    return date.toString(6).toUTF8();
}

void RecordTablesTest::SetUp()
{
    GuiTest::SetUp();
    Date::resetViewDate();
    hideLastFYTransactions = false;
    for (const char* name : tableNames) Settings::application().removeSection(Settings::visibleColumnsSection(String(name)));
    // install hands back the work that was in force; it is kept so that TearDown can put it back.
    previousRefresh = CapitalRecordsRefresh::install(nullptr);
    setCountry("United Kingdom");
    portfolio = root.addPortfolio();
    portfolio->name()->setValue(String(u"Main"));
    user = std::make_unique<SharePortfolioUser>(portfolio);
    // Tests may replace this handler, for instance to destroy the table as a real rebuild would.
    // The check is needed because a change can be reported before a table is shown.
    item.onChanged = [this] {
        if (shownTable) shownTable->refresh();
    };
}

void RecordTablesTest::TearDown()
{
    // The table was made with a plain pointer to the bookkeeping, so it has to go first.
    shownTable.reset();
    user.reset();
    // The daily records a portfolio saved as it went: the next test starts without them.
    const std::string dataFolder =
        Platform::Instance()->dataDirectory(UserInteraction::current().productName()).toUTF8();
    // directory_iterator throws on a folder that does not exist, which is the case when a test
    // saved nothing.
    if (std::filesystem::exists(dataFolder))
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder))
            std::filesystem::remove_all(entry.path());
    CapitalRecordsRefresh::install(previousRefresh);
    forgetCountry();
    Date::resetViewDate();
    hideLastFYTransactions = false;
    // An answer left in the queue means a question the test expected was not asked.
    EXPECT_EQ(boxes.unusedAnswers(), 0u);
    GuiTest::TearDown();
}

// Replaces the bookkeeping, so call it before a table is shown: one already shown would keep a
// pointer to the bookkeeping destroyed here.
void RecordTablesTest::usePortfolioOf(XMLPortfolios& fixture, const std::string& fileName)
{
    fixture.decodeFile(String(tableFixture(fileName)));
    portfolio = fixture.portfolio(0);
    user = std::make_unique<SharePortfolioUser>(portfolio);
}

void RecordTablesTest::setCountry(const char* name)
{
    useCountry(name);
}

// Writes the dividend event alone; a test that wants the matching cash event adds it with cash().
XMLDividendEvent* RecordTablesTest::dividend(const char* code, const Date& received, double number, double rate,
                                             long percentFranked, double drpShares, double drpRate)
{
    XMLDividendEvent* event = portfolio->dividends()->addDividendEvent();
    event->code()->setValue(String(code));
    event->receiveDate()->setValue(received.toString(0));
    setNumber(event->numHeld(), number, 2);
    setNumber(event->rate(), rate, 6);
    event->percentFranked()->setValue(String::fromLong(percentFranked));
    setNumber(event->drpShares(), drpShares, 2);
    setNumber(event->drpRate(), drpRate, 4);
    return event;
}

XMLCashEvent* RecordTablesTest::cash(const Date& date, double value, long type, const String& description)
{
    XMLCashEvent* event = portfolio->cashReserve()->addCashEvent();
    event->date()->setValue(date.toString(0));
    event->subElement(String(u"Value"), 0)->setValue(String::fromDouble(value, 2));
    event->setType(type);
    event->description()->setValue(description);
    return event;
}

// Sales are grouped by code: a second sale of a code joins the sold share that the first one
// created, and the code is written just once.
XMLSellEvent* RecordTablesTest::sale(const char* code, const Date& bought, const Date& sold, double number,
                                     double buyPrice, double sellPrice, double buyBrokerage, double sellBrokerage)
{
    XMLSoldShares* soldShares = portfolio->soldShares();
    XMLSoldShare* sales = nullptr;
    for (unsigned i = 0; i < soldShares->soldShareCount() && !sales; ++i)
        if (soldShares->soldShare(i)->code()->value() == String(code)) sales = soldShares->soldShare(i);
    if (!sales) {
        sales = soldShares->addSoldShare();
        sales->code()->setValue(String(code));
    }
    XMLSellEvent* event = sales->addSellEvent();
    event->buyDate()->setValue(bought.toString(0));
    event->sellDate()->setValue(sold.toString(0));
    setNumber(event->numHeld(), number, 2);
    setNumber(event->buyPrice(), buyPrice, 4);
    setNumber(event->sellPrice(), sellPrice, 4);
    setNumber(event->buyBrokerage(), buyBrokerage, 2);
    setNumber(event->sellBrokerage(), sellBrokerage, 2);
    return event;
}

void RecordTablesTest::dayCash(const Date& date, double cashTotal)
{
    setNumber(user->capitalRecord().dayCapForCreate(date)->cashTotal(), cashTotal, 2);
}

// Both ends are included, and a first day after the last writes nothing. The cash of days already
// recorded is overwritten with 0, so call dayCash afterwards for days that need an amount.
void RecordTablesTest::recordDays(const Date& first, const Date& last)
{
    // Stepping by Julian day number carries over month and year ends without calendar arithmetic.
    for (Date d = first; d <= last; d = Date(d.julianDay() + 1)) dayCash(d, 0);
}

// The result is in the records' day/month/year form, so 1 February 2006 comes back as "1/2/2006".
std::string RecordTablesTest::firstDayWithoutRecord(const Date& first, const Date& last) const
{
    for (Date d = first; d <= last; d = Date(d.julianDay() + 1))
        if (!user->capitalRecord().hasDayCapFor(d)) return d.toString(0).toUTF8();
    return "none";
}

void RecordTablesTest::onRowMenu(int position, const ModalDriver::PopupStep& step)
{
    ModalDriver driver(app);
    // Queued before the click, because the menu opens and waits for its answer while the click is
    // being handled.
    driver.thenPopup(step);
    FX::FXHeader* rows = table()->getRowHeader();
    clickAt(rows, rows->getWidth() / 2, rows->getItemOffset(position) + rows->getItemSize(position) / 2,
            FX::RIGHTBUTTON);
}

void RecordTablesTest::choose(int position, const char* entry, const std::vector<ModalDriver::Step>& then)
{
    ModalDriver driver(app);
    // The entry is kept as a pointer. The click below runs the step before choose returns, so the
    // c_str() of a temporary in the call is still valid.
    driver.thenPopup([entry](FX::FXPopup& menu) { ModalDriver::choose(menu, entry); });
    for (const ModalDriver::Step& step : then) driver.then(step);
    FX::FXHeader* rows = table()->getRowHeader();
    clickAt(rows, rows->getWidth() / 2, rows->getItemOffset(position) + rows->getItemSize(position) / 2,
            FX::RIGHTBUTTON);
}

std::vector<std::string> RecordTablesTest::menuEntries(int position)
{
    std::vector<std::string> texts;
    onRowMenu(position, [&](FX::FXPopup& menu) {
        for (const FX::FXString& text : ModalDriver::entries(menu)) texts.push_back(text.text());
        // The menu has to be closed for the click in onRowMenu to return.
        ModalDriver::dismiss(menu);
    });
    return texts;
}

std::string tableFixture(const std::string& name)
{
    return std::string(KORVEL_TEST_FIXTURES) + "/tables/" + name;
}

// A blank line gives a row without fields, so a caller that reads the first field needs a file
// without blank lines.
std::vector<std::vector<std::string>> readCsv(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(readFile(path));
    for (std::string line; std::getline(lines, line);) {
        // getline leaves the carriage return of a CRLF file at the end of the line, where it would
        // spoil the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
        // getline yields nothing after a final comma: "a,b," would give two fields, and this adds
        // the empty third one.
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// Matches by address, not by content, so two records with equal values still lead to their own
// rows.
Row* shownRowOf(const Table& table, const void* data)
{
    for (int position = 0; Row* row = table.getRowAt(position); ++position)
        if (row->data == data) return row;
    return nullptr;
}

void expectCellsAsComputed(TableModel& table, Row* row, const CellColumns& columns,
                           const std::vector<std::string>& fields, size_t first, const std::string& where)
{
    // ASSERT leaves just this helper; the calling test carries on with its next row.
    ASSERT_GE(fields.size(), first + columns.size()) << where << ": too few expected cells";
    for (size_t c = 0; c < columns.size(); ++c) {
        const CellResult& cell = table.getCell(columns[c].first, row);
        const CellResultType type = columns[c].second;
        const std::string& want = fields[first + c];
        const std::string at = where + ", column " + std::to_string(c + 1);
        // The first character decides, so a date such as "21/6/2006" counts as a number here,
        // while ".5" would be taken as text.
        const bool number = !want.empty() && (std::isdigit(static_cast<unsigned char>(want[0])) || want[0] == '-');
        if (type == CellResultType::Text) {
            EXPECT_EQ(cell.text.toUTF8(), want) << at;
        } else if (type == CellResultType::Date && number) {
            EXPECT_EQ(cell.type, type) << at;
            EXPECT_EQ(cell.date.toString(0).toUTF8(), want) << at;
        } else if (type == CellResultType::Count && number) {
            EXPECT_EQ(cell.type, type) << at;
            EXPECT_EQ(std::to_string(cell.count), want) << at;
        } else if (!number) {
            // A numeric or date column without a value must turn into a Text cell, not a zero of
            // its own type.
            EXPECT_EQ(cell.type, CellResultType::Text) << at << ": no value";
            EXPECT_EQ(cell.text.toUTF8(), want) << at;
        } else {
            EXPECT_EQ(cell.type, type) << at;
            const double value = std::stod(want);
            // The tolerance is absolute up to 1 and relative above: 1e-12 for 0.5, but 6.2e-9 for
            // 6200.
            EXPECT_NEAR(cell.value, value, 1e-12 * std::max(1.0, std::fabs(value))) << at;
        }
    }
}

std::vector<std::string> RecordTablesTest::cashTexts() const
{
    return Korvel::Test::cashTexts(portfolio);
}

std::vector<std::string> RecordTablesTest::columnTexts(int position) const
{
    std::vector<std::string> texts;
    for (int row = 0; row < table()->getNumRows(); ++row) texts.push_back(table()->getItemText(row, position).text());
    return texts;
}

std::vector<std::vector<std::string>> RecordTablesTest::shownRows() const
{
    std::vector<std::vector<std::string>> rows = widgetTexts(*table());
    const std::vector<std::string> keys = rowHeaderTexts(*table());
    // Relies on both helpers listing the rows in the same order, one header to a row.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].insert(rows[i].begin(), keys[i]);
    return rows;
}

std::vector<std::string> RecordTablesTest::shownBoxes() const
{
    return boxes.lines();
}

} // namespace Korvel::Test
