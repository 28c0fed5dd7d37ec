/*
 * Sets up and takes down the surroundings of a performance table, and gives tests the means to
 * fill and read one. SetUp clears what earlier tests left on disk and in the price cache; a test
 * then adds portfolios, writes day records and index closes, sets the view date and only then
 * makes its table. The portfolios live in the fixture's users, and the closes given so far in
 * indexCloses, from which the cached prices between them are worked out. The price service is
 * shared by the whole process, so it is used here under the main mutex.
 */
#include "PerformanceTableFixture.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/ShippedConfiguration.h"
#include "internet/prices/KorvelInternet.h"
#include "support/RecordsBuilders.h"
#include "records/capital/XMLDayCap.h"
#include "records/country/CountryOptions.h"
#include "support/GuiApplication.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Korvel::Test {

Date on(int dayOfMonth, int month, int year)
{
    return Date(year, month, dayOfMonth);
}

// A percentage or currency cell of 0 is not empty: only a text cell without text counts.
bool isEmpty(const CellResult& result)
{
    return result.type == CellResultType::Text && result.text.empty();
}

void PerformanceTableTest::SetUp()
{
    // Comes first because it provides the window, whose title names the data and configuration
    // directories used below.
    GuiTest::SetUp();
    const String product = window->windowTitle();
    // Daily records a portfolio of the same name left in an earlier test would be loaded.
    for (const auto& entry : fs::directory_iterator(Platform::Instance()->dataDirectory(product).toUTF8()))
        if (entry.path().filename().string().find("CapRecord.xml") != std::string::npos) fs::remove(entry.path());
    const String configFolder = Platform::Instance()->configDirectory(product);
    ShippedConfiguration::installMissingFiles(ShippedConfiguration::dataDirectories(), configFolder);
    // Written after the shipped files are installed, so that the locators in place are those of
    // the fixture site.
    site.writeLocatorFiles(configFolder.toUTF8());
    MainMutex::Lock lock(mainMutex());
    KorvelInternet::Instance()->goOffline();
    // Prices an earlier test left in the cache would be read.
    KorvelInternet::Instance()->clearCache();
    useCountry("Australia");
}

void PerformanceTableTest::TearDown()
{
    {
        // The lock covers only the reset and is released before the base class takes the window
        // down.
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::reset();
    }
    CountryOptions::destroy();
    Date::resetViewDate();
    GuiTest::TearDown();
}

SharePortfolioUser* PerformanceTableTest::addPortfolio(const char* name)
{
    // The qualified name calls the records builder; unqualified it would find this method. The
    // users hold pointers, so the one returned stays valid as more portfolios are added.
    users.push_back(std::make_unique<SharePortfolioUser>(Korvel::Test::addPortfolio(root, String(name))));
    return users.back().get();
}

void PerformanceTableTest::dayRecord(SharePortfolioUser* portfolio, const Date& day, double cashTotal,
                                     double cashInjected, const std::vector<Holding>& holdings)
{
    XMLDayCap* record = portfolio->capitalRecord().dayCapForCreate(day);
    setDayCash(record, cashTotal, cashInjected);
    for (const Holding& holding : holdings) addShareValue(record, String(holding.code), holding.number, holding.price);
}

void PerformanceTableTest::dayRecords(SharePortfolioUser* portfolio, const Date& first, const Date& last,
                                      double cashTotal)
{
    for (Date day = first; day <= last; day.addDays(1)) dayRecord(portfolio, day, cashTotal);
}

void PerformanceTableTest::useCountry(const char* country)
{
    Settings::application().write(Settings::country, String(country));
    // Dropped so that the next use reads the country just written, which lets a test change
    // country between tables.
    CountryOptions::destroy();
}

void PerformanceTableTest::indexClose(const char* code, const Date& day, double close)
{
    std::map<Date, double>& closes = indexCloses[String(code)];
    const auto added = closes.insert_or_assign(day, close).first;
    MainMutex::Lock lock(mainMutex());
    // Both ends are included; a range whose last day is before its first writes nothing, as
    // between closes on adjacent days.
    auto hold = [&](const Date& first, const Date& last, double price) {
        for (Date held = first; held <= last; held.addDays(1))
            KorvelInternet::Instance()->setCachedPrice(String(code), held, price);
    };
    // The days up to the next close take this one; the days since the close before take that one.
    const auto next = std::next(added);
    // Closes may be given in any order. With 100 on the 1st and 110 on the 5th, adding 105 on the
    // 3rd writes 105 to the 3rd and 4th, then 100 to the 2nd. The latest close is written to its
    // own day only, so later days have no price.
    hold(day, next == closes.end() ? day : Date(next->first.julianDay() - 1), close);
    if (added != closes.begin()) {
        const auto before = std::prev(added);
        hold(Date(before->first.julianDay() + 1), Date(day.julianDay() - 1), before->second);
    }
}

PortfolioPerformanceTable* PerformanceTableTest::makeTable(const std::vector<SharePortfolioUser*>& shown, bool noIndex,
                                                           const String& name)
{
    auto* table = new PortfolioPerformanceTable(shown, noIndex, name, window->contentFrame, &watcher);
    table->create();
    processPendingEvents();
    return table;
}

std::vector<SharePortfolioUser*> PerformanceTableTest::allPortfolios() const
{
    std::vector<SharePortfolioUser*> all;
    for (const auto& user : users) all.push_back(user.get());
    return all;
}

namespace {

// Throws for an unknown header, so callers use the result without a null check.
Column* columnNamed(PortfolioPerformanceTable* table, const char* header)
{
    for (const auto& column : table->columns)
        if (column->name == String(header)) return column.get();
    throw Exception(String(u"no column ") + String(header));
}

} // namespace

const CellResult& PerformanceTableTest::cell(PortfolioPerformanceTable* table, const Date& rowEnd,
                                             const char* header) const
{
    try {
        return table->getCell(columnNamed(table, header)->cellFunction, table->getRow(rowEnd.toString(6)));
    } catch (const Exception& e) {
        // Said in the failure, which an Exception that is no std::exception would not be.
        throw std::runtime_error(e.describe().toUTF8());
    }
}

std::string PerformanceTableTest::shownText(PortfolioPerformanceTable* table, const Date& rowEnd,
                                            const char* header) const
{
    return table->cellText(table->getRow(rowEnd.toString(6)), columnNamed(table, header)).toUTF8();
}

std::vector<Date> PerformanceTableTest::rowEnds(PortfolioPerformanceTable* table) const
{
    std::vector<Date> ends;
    // Walks the rows by shown position until there is none, so the result follows the table's
    // current sorting.
    for (int position = 0; Row* row = table->getRowAt(position); ++position)
        ends.push_back(static_cast<const PerformancePeriod*>(row->data)->to);
    return ends;
}

} // namespace Korvel::Test
