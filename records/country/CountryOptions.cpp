/*
 * Settles which country applies and turns its year-start date into the bounds of actual financial
 * years. Instance builds the single object through load, which combines the countries file, the
 * stored settings and the user's answers, then writes the outcome to both the settings and the
 * object. From then on m_yearStart is the fixed source for the date arithmetic, while finYearStart
 * is a shared result that currentFinYearStart rewrites. The free functions at the end do the
 * calculation and answer the questions asked about transactions and the country.
 */
#include "records/country/CountryOptions.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "records/country/XMLCountryOption.h"
#include "records/country/XMLCountryOptions.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Korvel {

namespace {

const String countryQuestionTitle(u"Country of Residence");
const String countryQuestionPrompt(u"What is your country of residence for tax purposes?");
const String otherStartHeading(u"Choose the start of your financial\nyear for tax purposes.");
const String defaultCountryNotice(
    u"Your country of residence for tax purposes has been set to United States.\n"
    u"If your country is unsupported, it may become an option at a later date,\n"
    u"and you can change it from the Tools menu.");

// The day and month of the start in the given year; a 29 February that the
// year lacks becomes its 28 February.
Date startInYear(const Date& yearStart, int year)
{
    // For a start of 29 February, 2023 gives min(29, 28) = 28 and 2024 gives min(29, 29) = 29.
    const int day = std::min(yearStart.day(), JulianDate::daysInMonth(year, yearStart.month()));
    return Date(year, yearStart.month(), day);
}

} // namespace

const String CountryOptions::otherCountry(u"OTHER");
const String CountryOptions::defaultCountry(u"United States");
const String CountryOptions::australia(u"Australia");

CountryOptions* CountryOptions::s_instance = nullptr;

CountryOptions* CountryOptions::Instance()
{
    if (s_instance) return s_instance;
    // The pointer owns the object until load has succeeded. If load throws, the object is deleted
    // and s_instance stays null.
    std::unique_ptr<CountryOptions> made(new CountryOptions);
    // s_instance is still null during this call, so nothing that load runs may call Instance, or a
    // second object would be started.
    made->load(true);
    s_instance = made.release();
    return s_instance;
}

bool CountryOptions::exists()
{
    return s_instance != nullptr;
}

void CountryOptions::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

void CountryOptions::reload()
{
    // The old object goes first, because Instance would otherwise return it unchanged. References
    // to it, such as the one from currentFinYearStart, end here, and if the new load throws there
    // is no object at all.
    destroy();
    Instance();
}

String CountryOptions::countryFilePath()
{
    return Platform::Instance()->configDirectory(UserInteraction::current().productName()) + countryConfigFileName;
}

void CountryOptions::load(bool askOnlyIfUnset)
{
    XMLCountryOptions root;
    root.decodeFile(countryFilePath());

    Settings settings = Settings::application();
    String name = settings.read(Settings::country);
    Date otherStart;
    // Read whatever the stored country is, because the user may pick "OTHER" below and the
    // calendar then opens on the earlier start.
    const bool otherStartStored = storedOtherStart(settings, otherStart);
    bool otherStartChosen = false;

    const bool unset = name.empty() || (name == otherCountry && !otherStartStored);
    if (unset || !askOnlyIfUnset) {
        const String chosen = chooseCountry(root, name);
        if (!chosen.empty()) name = chosen;
        if (chosen == otherCountry) {
            if (!otherStartStored) otherStart = Date();
            otherStartChosen = UserInteraction::current().chooseDate(otherStartHeading, otherStart);
            // An empty name leads to the default below, even when another country was stored
            // before the question.
            if (!otherStartChosen) name.clear();
        }
    }
    if (name.empty()) {
        UserInteraction::current().information(defaultCountryNotice);
        name = defaultCountry;
    }

    // Everything is worked out before anything is stored, so that an
    // unreadable start leaves the object and the settings as they were.
    Date start = m_yearStart;
    // The file is asked first, so a start it lists wins over one picked on the calendar or stored.
    if (!listedStart(root, name, start) && name == otherCountry && (otherStartChosen || otherStartStored))
        start = otherStart;

    settings.write(Settings::country, name);
    // Written with format 0, which storedOtherStart must also use to read it back. A start that
    // was merely read from the settings is not written again.
    if (otherStartChosen) settings.write(Settings::otherFinYearStart, otherStart.toString(0));
    countryName = name;
    m_yearStart = start;
    // This still carries the year given in the file or on the calendar; currentFinYearStart moves
    // it to the year in progress.
    finYearStart = start;
}

String CountryOptions::chooseCountry(const XMLCountryOptions& root)
{
    return chooseCountry(root, countryName);
}

String CountryOptions::chooseCountry(const XMLCountryOptions& root, const String& current)
{
    std::vector<ListEntry> entries;
    for (unsigned i = 0; i < root.optionCount(); ++i) {
        const String& name = root.option(i)->countryName()->value();
        entries.push_back(ListEntry{name, name == current});
    }
    entries.push_back(ListEntry{otherCountry, false});
    size_t chosen = 0;
    if (!UserInteraction::current().chooseFromList(countryQuestionTitle, countryQuestionPrompt, entries, chosen))
        return String();
    // The labels are the bare country names, so the chosen label can be stored and compared as it
    // is. An index outside the list makes at throw.
    return entries.at(chosen).label;
}

// Of several entries with the name the last one decides; only the starts of
// matching entries are read, so a bad date elsewhere in the file does no harm.
bool CountryOptions::listedStart(const XMLCountryOptions& root, const String& country, Date& start)
{
    bool listed = false;
    for (unsigned i = 0; i < root.optionCount(); ++i) {
        const XMLCountryOption* option = root.option(i);
        if (option->countryName()->value() != country) continue;
        start = option->finYearStart()->dateValue();
        listed = true;
    }
    return listed;
}

// A start edited into something that is no date counts as none: the user is
// asked again rather than shown a year that starts on a wrong day.
bool CountryOptions::storedOtherStart(const Settings& settings, Date& start)
{
    const String text = settings.read(Settings::otherFinYearStart);
    if (text.empty()) return false;
    try {
        // When the text cannot be read, the constructor throws before the assignment, so the
        // caller's date keeps its value.
        start = Date(text, 0);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

Date& CountryOptions::currentFinYearStart()
{
    // Worked out from m_yearStart and not from the last result: a 29 February start that became
    // the 28th in a common year would otherwise stay on the 28th. The reference returned is to the
    // shared member, so a later call can change what an earlier caller sees.
    finYearStart = financialYearStart(m_yearStart, Date());
    return finYearStart;
}

Date CountryOptions::nextFinYearStart() const
{
    return nextFinancialYearStart(m_yearStart, Date());
}

Date financialYearStart(const Date& yearStart, const Date& day)
{
    const Date start = startInYear(yearStart, day.year());
    // With a 1 July start, 30 June 2024 lies before 1 July 2024 and so gives 1 July 2023, while 1
    // July 2024 gives itself.
    return start > day ? startInYear(yearStart, day.year() - 1) : start;
}

Date nextFinancialYearStart(const Date& yearStart, const Date& day)
{
    // Only the year comes from the current start; day and month come from yearStart again. For a
    // 29 February start, 1 March 2023 lies in the year from 28 February 2023, and the next start
    // is 29 February 2024.
    return startInYear(yearStart, financialYearStart(yearStart, day).year() + 1);
}

bool isTransactionShown(const Date& date)
{
    if (Date::isViewDateSet() && date > Date()) return false;
    if (!hideLastFYTransactions) return true;
    // This call also moves the shared finYearStart, and it makes the object, possibly with
    // questions to the user, if none exists yet.
    return date >= CountryOptions::Instance()->currentFinYearStart();
}

bool isAustralia()
{
    return CountryOptions::Instance()->countryName == CountryOptions::australia;
}

} // namespace Korvel
