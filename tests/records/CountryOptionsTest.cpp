// The country of residence, its financial year and the country file.
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/ShippedConfiguration.h"
#include "records/country/CountryOptions.h"
#include "records/country/XMLCountryOption.h"
#include "records/country/XMLCountryOptions.h"
#include "support/FailureText.h"
#include "support/RecordingUserInteraction.h"
#include "support/TestEnvironment.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

using namespace Korvel;
using namespace Korvel::Test;
using Kind = RecordingUserInteraction::Kind;

namespace {

// The line break is part of the text, as the tests compare the whole message.
const String otherHeading(u"Choose the start of your financial\nyear for tax purposes.");
// Expected whenever the questions end without a choice and no country was set before, be it the
// list or the calendar that was cancelled.
const String unitedStatesNotice(
    u"Your country of residence for tax purposes has been set to United States.\n"
    u"If your country is unsupported, it may become an option at a later date,\n"
    u"and you can change it from the Tools menu.");

// The settings live in the toolkit application's registry. The engine needs
// no display for it: the application is made but never connected, and its
// registry is never written to disk.
class ToolkitRegistry : public testing::Environment
{
public:
    // Google Test calls this once before the first test, and TearDown once after the last, so all
    // tests share one application and one registry.
    void SetUp() override { m_app = new FX::FXApp(productName.toUTF8().c_str(), makerName.toUTF8().c_str()); }
    void TearDown() override { delete m_app; }

private:
    FX::FXApp* m_app = nullptr;
};

// Registered while the globals are initialised, which is before the tests are run. Google Test
// owns the environment and deletes it; the pointer exists only so that the call is made.
const testing::Environment* const registry = testing::AddGlobalTestEnvironment(new ToolkitRegistry);

// Name and start go in unescaped, so a name must hold no markup. The start is written day first,
// "1/7/2000" being 1 July, and an empty one makes an entry whose start cannot be read.
std::string countryEntry(const std::string& name, const std::string& start)
{
    return "<CountryOption><String>" + name + "</String><Date>" + start + "</Date></CountryOption>";
}

std::string countryFile(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE CountryOptions SYSTEM \"Korvel Records.dtd\">\n"
           "<CountryOptions version=\"3\">" +
           entries + "</CountryOptions>";
}

// The order matters: the list is offered in it, and the tests check labels and ticks by position,
// with United Kingdom at index 1. Of each start only the day and month count, not the year 2000.
const std::string threeCountries = countryFile(countryEntry("Australia", "1/7/2000") +
                                               countryEntry("United Kingdom", "6/4/2000") +
                                               countryEntry("United States", "1/1/2000"));

// Worked out at every call and not kept, because FreshConfigFolder changes the data folder while
// the program runs.
std::string countryFilePath()
{
    return (Platform::Instance()->configDirectory(productName) + countryConfigFileName).toUTF8();
}

// Each test starts with no country options, nothing stored in "Config", no
// view date, the hide option off and a country file of three countries, which
// goes again at the end.
class CountryOptionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The options outlive a test, and Instance() would otherwise return those of the test
        // before, with their country and start.
        CountryOptions::destroy();
        settings.removeSection(Settings::configSection);
        Date::resetViewDate();
        hideLastFYTransactions = false;
        writeFile(countryFilePath(), threeCountries);
    }
    void TearDown() override
    {
        CountryOptions::destroy();
        std::filesystem::remove(countryFilePath());
        Date::resetViewDate();
        hideLastFYTransactions = false;
        // An answer left over means that a question the test expected was not asked.
        EXPECT_EQ(ui.unusedAnswers(), 0u);
    }

    // Writes the setting only. Options that already exist do not notice it, so a test stores the
    // country before its first Instance(), or after destroy().
    void storeCountry(const String& name) { settings.write(Settings::country, name); }
    String storedCountry() const { return settings.read(Settings::country); }

    // Fixtures are built after the global environments are set up, so the toolkit's registry is
    // there by now.
    Settings settings = Settings::application();
    RecordingUserInteraction ui;
};

// The oracle: (year, month, day) triples compared field by field, no day numbers.
using Ymd = std::tuple<int, int, int>;

// Tuples compare year first, then month, then day, which is the order of the calendar.
Ymd ymd(const Date& date)
{
    return {date.year(), date.month(), date.day()};
}

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A start of 29 February falls on the 28th in a common year.
int startDayIn(int year, int startMonth, int startDay)
{
    // For a start of 29 February this gives 28 in 2007 and 29 in 2008.
    return startMonth == 2 && startDay == 29 && !isLeap(year) ? 28 : startDay;
}

// Takes this year's start if the day has reached it, else last year's. For 28 February 2008 and a
// start of 29 February, (2, 28) is before (2, 29), so the year began in 2007.
Ymd expectedStart(int startMonth, int startDay, const Ymd& day)
{
    const auto [year, month, dayOfMonth] = day;
    if (std::make_tuple(month, dayOfMonth) >= std::make_tuple(startMonth, startDayIn(year, startMonth, startDay)))
        return {year, startMonth, startDayIn(year, startMonth, startDay)};
    // The start day is worked out anew for the year before, as one of the two may be a leap year:
    // the example above ends on 28 February 2007, not the 29th.
    return {year - 1, startMonth, startDayIn(year - 1, startMonth, startDay)};
}

} // namespace

TEST(FinancialYear, StartsOnTheLastStartNotAfterTheDay)
{
    struct Case
    {
        Date start;
        Date day;
        Date expected;
    } cases[] = {
        {Date(2000, 7, 1), Date(2007, 3, 15), Date(2006, 7, 1)},
        {Date(2000, 7, 1), Date(2007, 7, 1), Date(2007, 7, 1)},  // the start's own day opens the new year
        {Date(2000, 7, 1), Date(2007, 6, 30), Date(2006, 7, 1)}, // the last day of the old one
        {Date(2000, 4, 6), Date(2007, 4, 5), Date(2006, 4, 6)},
        {Date(2000, 4, 6), Date(2007, 4, 6), Date(2007, 4, 6)},
        {Date(2000, 4, 6), Date(2007, 12, 31), Date(2007, 4, 6)},
        {Date(2000, 1, 1), Date(2007, 1, 1), Date(2007, 1, 1)},  // the calendar year
        {Date(2000, 1, 1), Date(2007, 12, 31), Date(2007, 1, 1)},
        {Date(2000, 12, 31), Date(2007, 12, 30), Date(2006, 12, 31)},
        {Date(2000, 2, 29), Date(2007, 3, 1), Date(2007, 2, 28)}, // no 29 February in 2007
        {Date(2000, 2, 29), Date(2008, 2, 28), Date(2007, 2, 28)},
        {Date(2000, 2, 29), Date(2008, 2, 29), Date(2008, 2, 29)},
    };
    // Compared as text, so that a failure shows readable dates.
    for (const Case& c : cases)
        EXPECT_EQ(financialYearStart(c.start, c.day).toString(0), c.expected.toString(0))
            << "start " << c.start.toString(0).toUTF8() << ", day " << c.day.toString(0).toUTF8();
}

TEST(FinancialYear, AgreesWithTheCalendarOracleOnEveryDayOfFourYears)
{
    // Includes the starts most likely to go wrong: both ends of the year, the day after February,
    // and 29 February itself. The four years contain one leap year, 2008, which makes 1461 days
    // for each start.
    const std::pair<int, int> starts[] = {{7, 1}, {4, 6}, {1, 1}, {4, 1}, {3, 1}, {2, 29}, {12, 31}};
    for (const auto& [month, day] : starts) {
        const Date start(2000, month, day);
        for (Date d(2006, 1, 1); d <= Date(2009, 12, 31); d.addDays(1))
            ASSERT_EQ(ymd(financialYearStart(start, d)), expectedStart(month, day, ymd(d)))
                << "start " << day << "/" << month << ", day " << d.toString(0).toUTF8();
    }
}

// The next start is the first day after day that begins a financial year:
// every day before it still lies in day's year.
TEST(FinancialYear, TheNextStartIsTheFirstDayOfTheFollowingYear)
{
    const std::pair<int, int> starts[] = {{7, 1}, {4, 6}, {1, 1}, {2, 29}, {12, 31}};
    for (const auto& [month, day] : starts) {
        const Date start(2000, month, day);
        for (Date d(2006, 1, 1); d <= Date(2009, 12, 31); d.addDays(1)) {
            const Date next = nextFinancialYearStart(start, d);
            Date lastDay = next;
            lastDay.addDays(-1);
            // Three conditions pin the day down: it lies after d, it opens a year itself, and the
            // day before it is still in d's year. For a start of 6 April, 5 April 2007 gives 6
            // April 2007, while 6 April 2007 gives 6 April 2008.
            ASSERT_TRUE(d < next && financialYearStart(start, next) == next &&
                        financialYearStart(start, lastDay) == financialYearStart(start, d))
                << "start " << day << "/" << month << ", day " << d.toString(0).toUTF8() << ", next "
                << next.toString(0).toUTF8();
        }
    }
}

TEST_F(CountryOptionsTest, TheStoredCountryTakesItsStartFromTheFileWithoutAsking)
{
    storeCountry(String(u"United Kingdom"));
    Date::setViewDate(Date(2007, 4, 5));
    CountryOptions* options = CountryOptions::Instance();
    EXPECT_EQ(options->countryName, String(u"United Kingdom"));
    // Only the day and month are checked here, as the year of the start changes with the call to
    // currentFinYearStart() below.
    EXPECT_EQ(options->finYearStart.day(), 6);
    EXPECT_EQ(options->finYearStart.month(), 4);
    // On 5 April 2007 the year that began on 6 April 2006 still runs; the next day, set below,
    // opens a new one. The view date is read at each call, so the options need no reload.
    EXPECT_EQ(options->currentFinYearStart(), Date(2006, 4, 6));
    EXPECT_EQ(options->finYearStart, Date(2006, 4, 6)) << "the start is moved to the current year's";
    Date::setViewDate(Date(2007, 4, 6));
    EXPECT_EQ(options->currentFinYearStart(), Date(2007, 4, 6));
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(storedCountry(), String(u"United Kingdom"));
}

TEST_F(CountryOptionsTest, TransactionsAfterTheViewDateAreNeverShown)
{
    storeCountry(String(u"Australia"));
    Date::setViewDate(Date(2006, 8, 1));
    // The year runs from 1 July 2006, so 30 June is the last day of the old year and the only date
    // below that the hide option affects. The view date itself is still shown, and the day after
    // it is not, whichever way the option is set.
    EXPECT_EQ(CountryOptions::Instance()->currentFinYearStart(), Date(2006, 7, 1));
    for (const bool hide : {false, true}) {
        hideLastFYTransactions = hide;
        EXPECT_TRUE(isTransactionShown(Date(2006, 8, 1))) << "hide " << hide;
        EXPECT_FALSE(isTransactionShown(Date(2006, 8, 2))) << "hide " << hide;
        EXPECT_EQ(isTransactionShown(Date(2006, 6, 30)), !hide) << "hide " << hide;
        EXPECT_TRUE(isTransactionShown(Date(2006, 7, 1))) << "hide " << hide;
    }
}

TEST_F(CountryOptionsTest, WithoutAViewDateOnlyTheHideOptionDecides)
{
    // A year starting today: yesterday belongs to the last one.
    const Date today = Date::systemToday();
    Date yesterday = today, later = today;
    yesterday.addDays(-1);
    // More than a year ahead, past the end of the current financial year: without a view date
    // there is no upper limit.
    later.addDays(400);
    storeCountry(String(u"OTHER"));
    // The year 2000 is a leap year, so the date also exists when the test runs on 29 February.
    settings.write(Settings::otherFinYearStart, Date(2000, today.month(), today.day()).toString(0));

    struct Case
    {
        bool hide;
        Date date;
        bool shown;
    } cases[] = {
        {false, yesterday, true}, {false, today, true}, {false, later, true},
        {true, yesterday, false}, {true, today, true},  {true, later, true},
    };
    for (const Case& c : cases) {
        hideLastFYTransactions = c.hide;
        EXPECT_EQ(isTransactionShown(c.date), c.shown) << "hide " << c.hide << ", " << c.date.toString(0).toUTF8();
    }
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(CountryOptionsTest, TheHideOptionIsReadAtEveryCall)
{
    storeCountry(String(u"Australia"));
    Date::setViewDate(Date(2007, 3, 15));
    // The same options serve all three checks; only the global flag changes between them.
    hideLastFYTransactions = true;
    EXPECT_FALSE(isTransactionShown(Date(2006, 6, 30)));
    EXPECT_TRUE(isTransactionShown(Date(2006, 7, 1)));
    hideLastFYTransactions = false;
    EXPECT_TRUE(isTransactionShown(Date(2006, 6, 30)));
}

TEST_F(CountryOptionsTest, AFirstRunAsksAndStoresTheChoice)
{
    // Answers are queued before the call that asks, as Instance() asks while it loads.
    ui.answerChoice(String(u"United Kingdom"));
    CountryOptions* options = CountryOptions::Instance();
    EXPECT_EQ(options->countryName, String(u"United Kingdom"));
    EXPECT_EQ(storedCountry(), String(u"United Kingdom"));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.last().kind, Kind::ListChoice);
    EXPECT_EQ(ui.last().title, String(u"Country of Residence"));
    EXPECT_EQ(ui.last().text, String(u"What is your country of residence for tax purposes?"));
    ASSERT_EQ(ui.listsOffered.size(), 1u);
    const std::vector<ListEntry>& offered = ui.listsOffered.front();
    // The three countries in the order of the file, with OTHER added as the last entry.
    ASSERT_EQ(offered.size(), 4u);
    const char16_t* labels[] = {u"Australia", u"United Kingdom", u"United States", u"OTHER"};
    for (size_t i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(offered[i].label, String(labels[i]));
        EXPECT_FALSE(offered[i].ticked) << "nothing chosen yet";
    }
}

TEST_F(CountryOptionsTest, AFirstRunCancelledGivesTheUnitedStatesOnceWithANotice)
{
    // An empty answer stands for a cancelled question.
    ui.answerChoice(std::nullopt);
    CountryOptions* options = CountryOptions::Instance();
    EXPECT_EQ(options->countryName, String(u"United States"));
    EXPECT_EQ(options->finYearStart.day(), 1);
    EXPECT_EQ(options->finYearStart.month(), 1);
    EXPECT_EQ(storedCountry(), String(u"United States"));
    // The list and then the notice. United States is stored as if it had been chosen, which is why
    // the next start has nothing to ask.
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.last().kind, Kind::Information);
    EXPECT_EQ(ui.last().text, unitedStatesNotice);

    // The next start asks nothing and says nothing.
    ui.clear();
    CountryOptions::reload();
    EXPECT_EQ(CountryOptions::Instance()->countryName, String(u"United States"));
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(CountryOptionsTest, ChangingAsksAlwaysWithTheCurrentCountryTickedAndCancelKeepsIt)
{
    storeCountry(String(u"United Kingdom"));
    CountryOptions* options = CountryOptions::Instance();
    ui.answerChoice(std::nullopt);
    // Unlike the load behind Instance(), this one asks although a country is stored. A cancel
    // leaves both the options and the setting as they were.
    options->load(false);
    EXPECT_EQ(options->countryName, String(u"United Kingdom"));
    EXPECT_EQ(storedCountry(), String(u"United Kingdom"));
    ASSERT_EQ(ui.listsOffered.size(), 1u);
    const std::vector<ListEntry>& offered = ui.listsOffered.front();
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_TRUE(offered[1].ticked);
    EXPECT_FALSE(offered[0].ticked || offered[2].ticked || offered[3].ticked) << "OTHER is never ticked";
    EXPECT_EQ(ui.shown().size(), 1u) << "no notice while a country is kept";

    ui.answerChoice(String(u"Australia"));
    Date::setViewDate(Date(2007, 3, 15));
    options->load(false);
    // The same object takes the new country, so pointers to the options stay good after a change.
    EXPECT_EQ(options->countryName, String(u"Australia"));
    EXPECT_EQ(options->currentFinYearStart(), Date(2006, 7, 1));
    EXPECT_EQ(storedCountry(), String(u"Australia"));
}

TEST_F(CountryOptionsTest, OtherTakesTheCalendarsStartForThisRunAndTheNext)
{
    Date::setViewDate(Date(2007, 3, 15));
    // OTHER asks twice, for the country and then for the start, so two answers are queued.
    ui.answerChoice(String(u"OTHER"));
    ui.answerDate(Date(2006, 4, 1));
    CountryOptions* options = CountryOptions::Instance();
    EXPECT_EQ(options->countryName, String(u"OTHER"));
    // 15 March 2007 comes before 1 April, so the year in progress began in 2006.
    EXPECT_EQ(options->currentFinYearStart(), Date(2006, 4, 1));
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.last().kind, Kind::DateRequest);
    EXPECT_EQ(ui.last().text, otherHeading);
    EXPECT_EQ(ui.datesOffered.front(), Date(2007, 3, 15)) << "the calendar opens on today";
    EXPECT_EQ(storedCountry(), String(u"OTHER"));
    EXPECT_EQ(settings.read(Settings::otherFinYearStart), String(u"1/4/2006"));

    // A restart on another day: nothing is asked, the year still starts on 1 April.
    ui.clear();
    CountryOptions::destroy();
    Date::setViewDate(Date(2008, 1, 20));
    options = CountryOptions::Instance();
    EXPECT_EQ(options->countryName, String(u"OTHER"));
    // On 20 January 2008 the last 1 April was that of 2007. The day and month come from the
    // setting, the year from the view date.
    EXPECT_EQ(options->currentFinYearStart(), Date(2007, 4, 1));
    EXPECT_TRUE(ui.shown().empty());

    // Changing the country again opens the calendar on the stored start.
    ui.answerChoice(String(u"OTHER"));
    ui.answerDate(Date(2001, 10, 1));
    options->load(false);
    // The calendar opens on the date as it was stored, 1 April 2006, although the start in use has
    // moved on to 1 April 2007. Moving the start must therefore not rewrite the setting.
    EXPECT_EQ(ui.datesOffered.back(), Date(2006, 4, 1));
    // 1 October 2001 was picked, and the last 1 October before 20 January 2008 is that of 2007.
    EXPECT_EQ(options->currentFinYearStart(), Date(2007, 10, 1));
}

TEST_F(CountryOptionsTest, CancellingTheCalendarForOtherGivesTheUnitedStates)
{
    ui.answerChoice(String(u"OTHER"));
    ui.answerDate(std::nullopt);
    CountryOptions* options = CountryOptions::Instance();
    EXPECT_EQ(options->countryName, String(u"United States"));
    EXPECT_EQ(ui.last().text, unitedStatesNotice);
    EXPECT_EQ(storedCountry(), String(u"United States"));
    // Neither OTHER nor a start is stored when the second question is cancelled, so no half-made
    // choice is left for the next run.
    EXPECT_EQ(settings.read(Settings::otherFinYearStart), String());
}

TEST_F(CountryOptionsTest, AnOtherWithoutAReadableStartIsAskedForAgain)
{
    // Stored by an earlier version, or edited by hand: no start to restore.
    for (const char16_t* stored : {u"", u"first of April"}) {
        // The options of the round before would otherwise be returned, and the setting written
        // below would not be read.
        CountryOptions::destroy();
        storeCountry(String(u"OTHER"));
        settings.write(Settings::otherFinYearStart, String(stored));
        Date::setViewDate(Date(2007, 3, 15));
        ui.answerChoice(String(u"OTHER"));
        ui.answerDate(Date(2000, 7, 1));
        EXPECT_EQ(CountryOptions::Instance()->currentFinYearStart(), Date(2006, 7, 1));
        // The date is stored as it was picked, in the year 2000, and not as the start of 1 July
        // 2006 worked out from it.
        EXPECT_EQ(settings.read(Settings::otherFinYearStart), String(u"1/7/2000"));
    }
}

TEST_F(CountryOptionsTest, AStoredCountryTheFileNoLongerListsStaysWithTheStartOfTheDayItWasMade)
{
    storeCountry(String(u"Fiji"));
    // The options are made on this day, which becomes the start since the file has none for Fiji.
    // The view date then moves to March, so that the check can tell the day of making from the day
    // of asking.
    Date::setViewDate(Date(2006, 10, 10));
    CountryOptions* options = CountryOptions::Instance();
    Date::setViewDate(Date(2007, 3, 15));
    EXPECT_EQ(options->countryName, String(u"Fiji"));
    EXPECT_EQ(options->currentFinYearStart(), Date(2006, 10, 10));
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(storedCountry(), String(u"Fiji"));
}

TEST_F(CountryOptionsTest, OnlyExactlyAustraliaShowsFrankingCredits)
{
    // The comparison is exact, so case and a trailing blank both matter. Names the file does not
    // list are kept as stored and asked about nowhere, which lets each spelling reach
    // isAustralia().
    const std::pair<const char16_t*, bool> cases[] = {
        {u"Australia", true},   {u"australia", false}, {u"AUSTRALIA", false},
        {u"Australia ", false}, {u"Austria", false},
    };
    for (const auto& [name, expected] : cases) {
        CountryOptions::destroy();
        storeCountry(String(name));
        EXPECT_EQ(isAustralia(), expected) << String(name).toUTF8();
    }
}

TEST_F(CountryOptionsTest, OfSeveralEntriesWithTheNameTheLastDecidesAndOthersAreNotRead)
{
    // The entry in the middle has a start that cannot be read. Loading still succeeds, since only
    // the starts of entries with the wanted name are read.
    writeFile(countryFilePath(), countryFile(countryEntry("Utopia", "1/3/2000") + countryEntry("Broken", "") +
                                             countryEntry("Utopia", "1/9/2000")));
    storeCountry(String(u"Utopia"));
    Date::setViewDate(Date(2007, 3, 15));
    // The first entry, with 1 March, would give 1 March 2007; 1 September of the second gives
    // 2006.
    EXPECT_EQ(CountryOptions::Instance()->currentFinYearStart(), Date(2006, 9, 1));
}

TEST_F(CountryOptionsTest, AFileWithoutCountriesOffersOnlyOther)
{
    writeFile(countryFilePath(), countryFile(""));
    // United States is the fallback even when the file does not list it.
    ui.answerChoice(std::nullopt);
    EXPECT_EQ(CountryOptions::Instance()->countryName, String(u"United States"));
    ASSERT_EQ(ui.listsOffered.size(), 1u);
    ASSERT_EQ(ui.listsOffered.front().size(), 1u);
    EXPECT_EQ(ui.listsOffered.front().front().label, String(u"OTHER"));
}

TEST_F(CountryOptionsTest, AMissingOrMalformedFileChangesNothing)
{
    storeCountry(String(u"United Kingdom"));
    settings.write(Settings::otherFinYearStart, String(u"1/4/2000"));
    // "missing" is a marker for removing the file, and the other text is written as the file
    // itself, with its elements left open. The second round creates the file again.
    for (const char* damage : {"missing", "<CountryOptions version=\"1\"><CountryOption>"}) {
        if (std::string(damage) == "missing") std::filesystem::remove(countryFilePath());
        else writeFile(countryFilePath(), damage);
        EXPECT_THROW(CountryOptions::Instance(), XMLException) << damage;
        // A load that fails must leave no half-made options behind, or later calls would return
        // them instead of reading the file again.
        EXPECT_FALSE(CountryOptions::exists()) << "the next call tries again";
        EXPECT_EQ(storedCountry(), String(u"United Kingdom"));
    }
    writeFile(countryFilePath(), threeCountries);
    CountryOptions* options = CountryOptions::Instance();
    // Now the options exist before the file goes. The failed load must leave them usable with
    // their old country.
    std::filesystem::remove(countryFilePath());
    EXPECT_THROW(options->load(false), XMLException);
    EXPECT_EQ(options->countryName, String(u"United Kingdom"));
    EXPECT_TRUE(ui.shown().empty()) << "nothing is asked before the file is read";
}

TEST_F(CountryOptionsTest, AnUnreadableStartOfTheChosenCountryIsAnErrorThatStoresNothing)
{
    writeFile(countryFilePath(), countryFile(countryEntry("Australia", "1/7/2000") + countryEntry("Utopia", "")));
    storeCountry(String(u"Australia"));
    Date::setViewDate(Date(2007, 3, 15));
    // Loads without trouble, as Australia is the stored country and Utopia's start is not read
    // until Utopia is chosen.
    CountryOptions* options = CountryOptions::Instance();
    ui.answerChoice(String(u"Utopia"));
    EXPECT_EQ(messageOf([&] { options->load(false); }), String(u"Date::fromString - no separator: "));
    // The start has to be read before anything is changed: the failure leaves the name, the start
    // and the setting at Australia.
    EXPECT_EQ(options->countryName, String(u"Australia"));
    EXPECT_EQ(options->currentFinYearStart(), Date(2006, 7, 1));
    EXPECT_EQ(storedCountry(), String(u"Australia"));
}

TEST(CountryFile, TheVersionIsReadOnlyWhenAsked)
{
    XMLCountryOptions root;
    root.decodeBuffer(countryFile(countryEntry("Japan", "1/1/2000")).c_str());
    EXPECT_EQ(root.version(), String(u"3"));
    EXPECT_EQ(root.option(0)->countryName()->value(), String(u"Japan"));

    XMLCountryOptions unversioned;
    // Decoding accepts a root without the attribute; only asking for the version throws. A file
    // without one can still be used for its countries.
    unversioned.decodeBuffer("<CountryOptions><CountryOption><String>Japan</String><Date>1/1/2000</Date>"
                             "</CountryOption></CountryOptions>");
    EXPECT_EQ(unversioned.optionCount(), 1u);
    EXPECT_EQ(messageOf<XMLException>([&] { unversioned.version(); }),
              String(u"XMLElement::attribute :version in CountryOptions"));
}

namespace {

// XDG_DATA_HOME points into an empty folder for one test.
class FreshConfigFolder : public CountryOptionsTest
{
protected:
    // Does not call the base SetUp, which would write the file of three countries into the very
    // folder these tests need without one. The other steps needed are repeated here, after the
    // variable is set.
    void SetUp() override
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied into a string, because the pointer getenv returns may no longer hold once setenv
        // has changed the variable.
        m_oldDataHome = old ? old : "";
        setenv("XDG_DATA_HOME", m_folder.path().c_str(), 1);
        CountryOptions::destroy();
        settings.removeSection(Settings::configSection);
        Date::resetViewDate();
    }
    void TearDown() override
    {
        // Must come before the variable is put back: the base removes the country file at the path
        // in force, which by then would be the one in the usual folder.
        CountryOptionsTest::TearDown();
        setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
    }

    // A member, so the folder lasts until the fixture is destroyed, after TearDown has used it.
    TemporaryFolder m_folder;
    std::string m_oldDataHome;
};

} // namespace

TEST_F(FreshConfigFolder, TheShippedCountryFileIsInstalledAndGivesTheRealStarts)
{
    // Without this the test would prove nothing, as a file already there is left alone.
    ASSERT_FALSE(std::filesystem::exists(countryFilePath()));
    ShippedConfiguration::installMissingFiles();
    XMLCountryOptions root;
    root.decodeFile(String(countryFilePath()));
    EXPECT_FALSE(root.version().empty());

    // Name, day, month: the day comes first, so {1, 7} is 1 July and {6, 4} is 6 April.
    const std::tuple<const char16_t*, int, int> starts[] = {
        {u"Australia", 1, 7},    {u"New Zealand", 1, 4}, {u"United Kingdom", 6, 4}, {u"United States", 1, 1},
        {u"Canada", 1, 1},       {u"India", 1, 4},       {u"South Africa", 1, 3},   {u"Hong Kong", 1, 4},
        {u"Singapore", 1, 1},    {u"Japan", 1, 1},
    };
    for (const auto& [name, day, month] : starts) {
        CountryOptions::destroy();
        storeCountry(String(name));
        const Date start = CountryOptions::Instance()->finYearStart;
        // The year of the start is left out, as it depends on the day the test runs.
        EXPECT_EQ(std::make_pair(start.day(), start.month()), std::make_pair(day, month)) << String(name).toUTF8();
    }
    // A stored country keeps its name even when it is not in the file, so the starts above are
    // what shows that each was found.
    EXPECT_TRUE(ui.shown().empty()) << "every one of them is listed";
}

TEST_F(FreshConfigFolder, AnEditedCountryFileIsNeverOverwritten)
{
    ShippedConfiguration::installMissingFiles();
    const std::string edited = countryFile(countryEntry("Fiji", "1/8/2000"));
    writeFile(countryFilePath(), edited);
    // The call returns what it installed; with every file in place the second one has nothing to
    // do.
    EXPECT_TRUE(ShippedConfiguration::installMissingFiles().empty());
    EXPECT_EQ(readFile(countryFilePath()), edited);
    storeCountry(String(u"Fiji"));
    Date::setViewDate(Date(2007, 3, 15));
    // The edited entry is the one in use: with 1 August as the start, 15 March 2007 lies in the
    // year that began in 2006.
    EXPECT_EQ(CountryOptions::Instance()->currentFinYearStart(), Date(2006, 8, 1));
}
