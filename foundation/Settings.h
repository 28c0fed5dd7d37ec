#pragma once

#include "foundation/String.h"

#include <string>
#include <vector>

namespace FX {
class FXRegistry;
}

namespace Korvel {

// One key of the settings registry: its section, its key and the value a
// missing entry reads as. Section and key are in their stored form (UTF-8,
// with names from outside encoded), so a key can only be made here.
template <typename T>
struct Setting
{
    std::string section;
    std::string key;
    T fallback;
    // The outside name a shortened section was made from; empty when the section holds it whole.
    String wholeSectionName{};
};

// The settings registry: the toolkit's registry of the application ("Korvel"
// by "Brindlemoor"). This is the one place that knows every section and key
// with its type and default; everyone else asks for a key by meaning.
//
// Names that come from outside (watchlists, portfolios, stock codes, tables,
// notice keys) are encoded where they become part of a section or key: "%",
// "[", "]", "=", "#", ";", "!", control characters (CR and LF among them) and
// blanks at either end are written as "%" and two hex digits, so no name can
// end a section, start a comment or write an entry of its own choosing, and
// every name reads back exactly. Ordinary names are stored unchanged. Text is
// UTF-8 in both directions.
//
// The toolkit reads its file a line at a time into a buffer of about 2,000
// bytes: a longer section line is refused, and the entries under it are filed
// under the section before it; a longer entry line is cut, and its tail comes
// back as an entry of its own. So every stored section and key is kept within
// 255 bytes: a longer one is cut and marked with a hash of the whole (see
// shortenedName), which keeps two long names apart. A shortened watchlist
// section keeps the watchlist's whole name in itself, so the name lists back
// whole. A text value that would take more than 1,024 bytes in the file (the
// toolkit writes bytes outside printable ASCII as four) is refused with an
// Exception, and the value stored before stays.
//
// The registry has no lock of its own: use it with the main mutex held. It
// reaches the disk only through writeOut().
class Settings
{
public:
    explicit Settings(FX::FXRegistry& store) : m_store(&store) {}
    // The registry of the main window's application.
    static Settings application();

    // Fixed sections.
    static const char* const operationSection;   // "Operation"
    static const char* const guiSection;         // "Gui Settings"
    static const char* const financeSection;     // "Finance"
    static const char* const configSection;      // "Config"
    static const char* const warningsSection;    // "Warnings"
    static const char* const watchlistsSection;  // "Watchlists"
    static const char* const upgradesSection;    // "Upgrades"
    static const char* const watchlistPrefix;      // "Watchlist "
    static const char* const visibleColumnsPrefix; // "Visible Columns "
    static const char* const watchlistExistsKey;   // "watchlist exists"

    // "Operation": the options.
    static const Setting<unsigned> currentPriceUpdateMins;
    static const Setting<unsigned> historicalPriceUpdateHours;
    static const Setting<double> splitRatioDetect;
    static const Setting<double> reverseSplitRatioDetect;
    static const Setting<double> indexTrendShort;
    static const Setting<double> indexTrendLong;
    static const Setting<unsigned> autoMinMaxPrices;
    static const Setting<String> trayFormat;
    static const Setting<unsigned> hideLastFYTransactions;

    // "Gui Settings".
    static const Setting<unsigned> mainWidth;
    static const Setting<unsigned> mainHeight;
    static const Setting<unsigned> mainX;
    static const Setting<unsigned> mainY;
    // Whether the window was left maximised; the four above keep its size and place before.
    static const Setting<int> mainMaximised;
    static const Setting<unsigned> portfoliosSplitter;
    static const Setting<unsigned> watchlistsSplitter;
    static const Setting<int> minimizeWarn;

    // "Finance" and "Config".
    static const Setting<double> brokerage;
    static const Setting<String> country;
    // The start of the financial year chosen with "OTHER", in date format 0.
    static const Setting<String> otherFinYearStart;

    // Keys built from outside names.
    static Setting<int> warning(const String& noticeKey);
    static Setting<double> minValue(const String& code);
    static Setting<double> maxValue(const String& code);
    static Setting<int> watchlistExists(const String& watchlist);
    static Setting<int> watchlistCode(const String& watchlist, const String& code);
    static Setting<unsigned> visibleColumn(const String& table, const String& column, bool shownByDefault);
    static Setting<unsigned> columnsReset(const String& table);
    static std::string watchlistSection(const String& watchlist);
    static std::string visibleColumnsSection(const String& table);

    unsigned read(const Setting<unsigned>& setting) const;
    int read(const Setting<int>& setting) const;
    double read(const Setting<double>& setting) const;
    String read(const Setting<String>& setting) const;

    void write(const Setting<unsigned>& setting, unsigned value);
    void write(const Setting<int>& setting, int value);
    void write(const Setting<double>& setting, double value);
    void write(const Setting<String>& setting, const String& value);

    template <typename T>
    bool exists(const Setting<T>& setting) const { return existingEntry(setting.section, setting.key); }
    template <typename T>
    void remove(const Setting<T>& setting) { deleteEntry(setting.section, setting.key); }
    void removeSection(const std::string& section);
    bool sectionExists(const std::string& section) const;

    // Every watchlist that has a section, in the registry's own order.
    std::vector<String> watchlistNames() const;
    // The codes of one watchlist, in the registry's own order.
    std::vector<String> watchlistCodes(const String& watchlist) const;

    // Writes the registry to its file; a failure is not reported, the values
    // stay in force for the run.
    void writeOut();

    static std::string encodeName(const String& name);
    static String decodeName(const std::string& stored);

    static const size_t maxStoredNameBytes = 255;
    static const size_t maxStoredValueBytes = 1024;

private:
    static std::string storedName(const std::string& prefix, const String& name);
    template <typename T>
    static Setting<T> inWatchlistSection(const String& watchlist, std::string key, T fallback);
    static bool isKey(const std::string& key);
    static void refuseKeyless(const std::string& section, const std::string& key);
    void keepWholeSectionName(const std::string& section, const String& wholeName);
    bool existingEntry(const std::string& section, const std::string& key) const;
    void deleteEntry(const std::string& section, const std::string& key);
    const char* rawValue(const std::string& section, const std::string& key) const;

    FX::FXRegistry* m_store;
};

} // namespace Korvel
