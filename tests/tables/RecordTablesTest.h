#pragma once

// What the tests of the dividends, cash reserve and sales tables share: a
// portfolio with its bookkeeping in the test window, its portfolio item played
// by a recorder, the country of residence, records written as the bookkeeping
// writes them, and the row menu driven as the user drives it.
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/RecordingPortfolioCommands.h"
#include "support/TestMainWindow.h"
#include "tables/CapitalRecordsRefresh.h"
#include "support/TableTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvel {
class XMLCashEvent;
class XMLDividendEvent;
class XMLSellEvent;
} // namespace Korvel

namespace Korvel::Test {

// The path of a file of the tables' fixtures.
std::string tableFixture(const std::string& name);
// The lines of a CSV file of the fixtures (no quoted fields), each split at its commas.
std::vector<std::vector<std::string>> readCsv(const std::string& path);

// The cells a table's columns compute, each with the type it must have.
using CellColumns = std::vector<std::pair<CellFunction, CellResultType>>;
// The shown row whose record is data; null when none.
Row* shownRowOf(const Table& table, const void* data);
// Compares the row's cells, in the order of columns, with the expected texts
// from fields[first] on: a Text cell by its text, a Date by day/month/year, a
// Count by its number; an expected text that is empty or no number wants a
// Text cell with that text, any other number a value of the column's type
// (within 1e-12 of it, relatively).
void expectCellsAsComputed(TableModel& table, Row* row, const CellColumns& columns,
                           const std::vector<std::string>& fields, size_t first, const std::string& where);

// A day of 2006 unless the year is given.
Date day(int dayOfMonth, int month, int year = 2006);
// The day as the tables show it: the locale's short date.
std::string shown(const Date& date);

// Each test starts with a portfolio "Main" of no records, the country
// "United Kingdom", no view date, every transaction shown, the column choices
// of the three tables at their defaults and no capital-records refresh
// installed; a table made with show() is rebuilt by every portfolioChanged.
class RecordTablesTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the table in the test window and shows it.
    template <class T>
    T* show()
    {
        return showMade(new T(user.get(), &item, window->contentFrame, &watcher));
    }
    // Shows a table just made in the test window, which then owns it.
    template <class T>
    T* showMade(T* table)
    {
        shownTable.reset(table);
        table->create();
        window->layout();
        processPendingEvents();
        return table;
    }
    Table* table() const { return shownTable.get(); }

    // Makes the first portfolio of the tables' fixture file the test's own.
    // The fixture holds the records: the test resets the table and the
    // bookkeeping before it goes.
    void usePortfolioOf(XMLPortfolios& fixture, const std::string& fileName);

    // The country of residence from a country file of Australia, the United
    // Kingdom (financial year from 6 April) and the United States.
    void setCountry(const char* name);

    XMLDividendEvent* dividend(const char* code, const Date& received, double number, double rate,
                               long percentFranked, double drpShares = 0, double drpRate = 0);
    XMLCashEvent* cash(const Date& date, double value, long type, const String& description);
    XMLSellEvent* sale(const char* code, const Date& bought, const Date& sold, double number, double buyPrice,
                       double sellPrice, double buyBrokerage, double sellBrokerage);
    // The day's record in the daily capital records with its cash total.
    void dayCash(const Date& date, double cashTotal);
    // Day records for every day from first to last, cash 0.
    void recordDays(const Date& first, const Date& last);
    // The first day from first on without a daily record; "none" when every day up to last has one.
    std::string firstDayWithoutRecord(const Date& first, const Date& last) const;

    // Right-clicks the row header at the display position; step runs on the
    // menu that opens (look at its entries, choose one, dismiss it).
    void onRowMenu(int position, const ModalDriver::PopupStep& step);
    // Opens the row menu of the row at the position and chooses the entry;
    // further steps drive what the entry opens.
    void choose(int position, const char* entry, const std::vector<ModalDriver::Step>& then = {});
    // The row menu's entries at the position, the menu dismissed.
    std::vector<std::string> menuEntries(int position);

    // Every cash event in recorded order: "Date Type Value Description".
    std::vector<std::string> cashTexts() const;
    // The shown texts of the column at the display position, top to bottom.
    std::vector<std::string> columnTexts(int position) const;
    // The shown texts, one row each, row header first.
    std::vector<std::vector<std::string>> shownRows() const;
    // Every box shown so far: kind, ": " and the text.
    std::vector<std::string> shownBoxes() const;

    RecordingPortfolioCommands item;
    CountingWatcher watcher;
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = nullptr;
    std::unique_ptr<SharePortfolioUser> user;
    std::unique_ptr<Table> shownTable;
    CapitalRecordsRefresh::Work previousRefresh;
};

} // namespace Korvel::Test
