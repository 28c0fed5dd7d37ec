#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <string>

namespace Korvel {

class Date;

// The system's one door to the operating system: the per-user folder tree, the
// user's locale for short dates and money, opening a target with the desktop's
// program, a millisecond tick, program versions and a count of running
// programs. One instance per process, made on first use by Instance().
//
// The folder tree lives under the user's data folder, then the maker's folder
// "Brindlemoor", then the product folder with Config, Cache, Data and Report.
// The folder operations answer a path with a trailing separator so callers
// append a bare file name; each creates whatever folder of its path is missing.
class Platform
{
public:
    static Platform* Instance();
    static bool hasInstance();
    static void destroyInstance();

    virtual ~Platform() = default;

    String dataDirectory(const String& productName) const;
    String configDirectory(const String& productName) const;
    String cacheDirectory(const String& productName) const;
    String reportDirectory(const String& productName) const;

    // The product folder, without a trailing separator; creates the maker and
    // product folders when missing, and Config, Cache and Data with a new product
    // folder.
    virtual String userHomeDirectory(const String& productName) const = 0;
    // The user's folder for what outlives a run but is no data of theirs:
    // $XDG_STATE_HOME when absolute, else ~/.local/state; without a trailing
    // separator, and never made here (RecoveryPlaces makes what it needs).
    virtual String userStateDirectory() const = 0;
    // Throws Exception "...::shortDateFormat - invalid date: " + the date in
    // format 0 for a date the locale form cannot show.
    virtual String shortDateFormat(const Date& date) const = 0;
    // The same text appended as UTF-8 (throwing the same, with utf8 as it
    // was): tables write thousands of dates.
    virtual void appendShortDate(const Date& date, std::string& utf8) const;
    // Reads a date in the locale's short form into out (also when it answers
    // false); true only when the date formats back to exactly the same text.
    virtual bool parseShortDate(const String& text, Date& out) const = 0;
    // The amount in the locale's currency form; empty on failure.
    virtual String currencyFormat(double value) const = 0;
    // The same text appended as UTF-8.
    virtual void appendCurrency(double value, std::string& utf8) const;
    // An amount typed or shown in the locale's currency form, read back:
    // digits, a leading "-" and the locale's decimal mark count; currency
    // signs, blanks and thousands separators do not ("1.234,50 €" is 1234.5
    // where the mark is a comma). In a text without the locale's mark, a "."
    // or "," that is not followed by exactly three digits is the decimal mark
    // ("1.5" is 1.5 in every locale). A text without digits is 0.
    virtual double readCurrency(const String& text) const = 0;
    // Opens a file, web address or mail link with the desktop's program.
    virtual bool shellOpen(const String& target) const = 0;
    // Milliseconds from a fixed point; wraps after 2^32 ms.
    virtual std::uint32_t tickCount() const = 0;
    virtual void getFileVersion(const String& path, unsigned& major, unsigned& minor, unsigned& build,
                                unsigned& revision) const = 0;
    // Running processes of the current user whose program has this name, letter case ignored.
    virtual int processCount(const String& moduleName) const = 0;

protected:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

private:
    static Platform* create();
    String subfolder(const String& productName, const char16_t* name, const char* operation) const;
};

} // namespace Korvel
