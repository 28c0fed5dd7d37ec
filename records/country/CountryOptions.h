#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

namespace Korvel {

class Settings;
class XMLCountryOptions;

// The user's country of residence for tax purposes and the start of its
// financial year. The country decides whether dividends show franking credits
// (only "Australia") and where the financial year begins, which bounds the
// figures of the current year and, when the user asks for it, hides the
// transactions of earlier years.
//
// The countries and their financial-year starts come from "CountryConfig.xml"
// in the Config folder, which the program reads and never writes. The choice
// is kept in the settings: "Config" / "Country" holds the name, and
// "Config" / "OtherFinYearStart" the start the user picked on the calendar for
// a country the file does not list ("OTHER"), so that it holds in later runs.
//
// One process-wide object, made at start-up on the GUI thread. It has no lock
// of its own: every use holds the main-window mutex.
class CountryOptions
{
public:
    // The entry offered after the file's countries, for a country it lacks.
    static const String otherCountry;       // "OTHER"
    // Taken when no country could be chosen.
    static const String defaultCountry;     // "United States"
    static const String australia;          // "Australia"

    // The one object; the first call makes it and runs load(true). When that
    // throws, no object remains and the next call tries again.
    static CountryOptions* Instance();
    static bool exists();
    static void destroy();
    // Makes the object again from the file and the settings, after new
    // configuration files were installed.
    static void reload();

    // Reads the file and the stored choice, asks the user when nothing is
    // stored yet (an "OTHER" without its start counts as nothing) or whenever
    // askOnlyIfUnset is false, and stores the outcome. A cancelled question
    // keeps the stored country; with none, or when the calendar for "OTHER" is
    // cancelled, the country becomes "United States" and the user is told.
    // A missing or malformed file, or an unreadable start of the chosen
    // country, throws; nothing of the object or the settings changes then.
    void load(bool askOnlyIfUnset);

    // The country question over the file's countries and "OTHER", the current
    // country ticked. The name chosen, or empty after Cancel.
    String chooseCountry(const XMLCountryOptions& root);

    // Moves finYearStart to the start of the financial year that holds Date()
    // (the view date while one is set) and returns it. The day of the start
    // itself belongs to the new year.
    Date& currentFinYearStart();
    // The start of the financial year after the one that holds Date(), so
    // that year is [currentFinYearStart(), nextFinYearStart()). Leaves
    // finYearStart as it is.
    Date nextFinYearStart() const;

    // The chosen country; empty until load has run.
    String countryName;
    // The financial-year start as last loaded or computed.
    Date finYearStart;

private:
    CountryOptions() = default;
    CountryOptions(const CountryOptions&) = delete;
    CountryOptions& operator=(const CountryOptions&) = delete;

    static String countryFilePath();
    static String chooseCountry(const XMLCountryOptions& root, const String& current);
    // The start the file gives the country; false when it does not list it.
    static bool listedStart(const XMLCountryOptions& root, const String& country, Date& start);
    static bool storedOtherStart(const Settings& settings, Date& start);

    // The day and month the financial year starts on, whatever finYearStart
    // has been moved to since (29 February stays itself in leap years).
    Date m_yearStart;

    static CountryOptions* s_instance;
};

// The first day of the financial year that holds day, for a financial year
// that starts on the day and month of yearStart. A start of 29 February is the
// last day of February in a common year.
Date financialYearStart(const Date& yearStart, const Date& day);
// The start of the financial year after the one that holds day.
Date nextFinancialYearStart(const Date& yearStart, const Date& day);

// Whether a transaction of that date is listed: never after the view date
// while one is set; otherwise always, unless the option to hide last
// financial year's transactions is on and the date lies before the start of
// the current financial year.
bool isTransactionShown(const Date& date);

// Whether the country of residence is exactly "Australia" (letter case counts).
bool isAustralia();

} // namespace Korvel
