#include "foundation/Settings.h"

#include "foundation/Exception.h"
#include "foundation/PercentEncoding.h"
#include "foundation/ShortenedName.h"

#include <fx.h>

#include <charconv>
#include <cstring>

namespace Korvel {

const char* const Settings::operationSection = "Operation";
const char* const Settings::guiSection = "Gui Settings";
const char* const Settings::financeSection = "Finance";
const char* const Settings::configSection = "Config";
const char* const Settings::warningsSection = "Warnings";
const char* const Settings::watchlistsSection = "Watchlists";
const char* const Settings::upgradesSection = "Upgrades";
const char* const Settings::watchlistPrefix = "Watchlist ";
const char* const Settings::visibleColumnsPrefix = "Visible Columns ";
const char* const Settings::watchlistExistsKey = "watchlist exists";

const Setting<unsigned> Settings::currentPriceUpdateMins{operationSection, "CurrentPriceUpdateMins", 10};
const Setting<unsigned> Settings::historicalPriceUpdateHours{operationSection, "HistoricalPriceUpdateHours", 8};
const Setting<double> Settings::splitRatioDetect{operationSection, "SplitRatioDetect", 2.0};
const Setting<double> Settings::reverseSplitRatioDetect{operationSection, "ReverseSplitRatioDetect", 2.0};
const Setting<double> Settings::indexTrendShort{operationSection, "IndexTrendShort", 10.0};
const Setting<double> Settings::indexTrendLong{operationSection, "IndexTrendLong", 30.0};
const Setting<unsigned> Settings::autoMinMaxPrices{operationSection, "AutoMinMaxPrices", 0};
const Setting<String> Settings::trayFormat{operationSection, "TrayFormat", String()};
const Setting<unsigned> Settings::hideLastFYTransactions{operationSection, "HideLastFYTransactions", 0};

// The first size shows the portfolio summaries and the tree's own labels whole;
// the window is fitted to a smaller screen when it opens.
const Setting<unsigned> Settings::mainWidth{guiSection, "MainWidth", 1024};
const Setting<unsigned> Settings::mainHeight{guiSection, "MainHeight", 720};
const Setting<unsigned> Settings::mainX{guiSection, "MainX", 100};
const Setting<unsigned> Settings::mainY{guiSection, "MainY", 100};
const Setting<int> Settings::mainMaximised{guiSection, "MainMaximised", 0};
const Setting<unsigned> Settings::portfoliosSplitter{guiSection, "X Splitter Portfolios", 200};
const Setting<unsigned> Settings::watchlistsSplitter{guiSection, "X Splitter Watchlists", 200};
const Setting<int> Settings::minimizeWarn{guiSection, "MinimizeWarn", 0};

const Setting<double> Settings::brokerage{financeSection, "Brokerage", 50.0};
const Setting<String> Settings::country{configSection, "Country", String()};
const Setting<String> Settings::otherFinYearStart{configSection, "OtherFinYearStart", String()};

namespace {

bool mustEncode(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || std::strchr("%[]=#;!", byte) != nullptr;
}

bool isSpaceByte(unsigned char byte)
{
    return byte == ' ';
}

bool hasPrefix(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The key under which a shortened watchlist section keeps the watchlist's
// whole name. No stored code can take it: an encoded name has a "%" only
// before two hexadecimal digits.
const char* const wholeNameKey = "%name";

// At least the bytes the toolkit writes for the value: printable ASCII as it
// stands, quote and backslash escaped in two, every other byte in at most four
// ("\xHH"), and the quotes around it all.
size_t storedValueBytes(const std::string& value)
{
    size_t bytes = 2;
    for (const char c : value) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') bytes += 2;
        else if (byte >= 0x20 && byte < 0x7F) bytes += 1;
        else bytes += 4;
    }
    return bytes;
}

} // namespace

std::string Settings::encodeName(const String& name)
{
    const std::string bytes = name.toUTF8();
    size_t first = 0;
    while (first < bytes.size() && isSpaceByte(bytes[first])) ++first;
    size_t last = bytes.size();
    while (last > first && isSpaceByte(bytes[last - 1])) --last;

    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        const bool outerBlank = i < first || i >= last;
        if (outerBlank || mustEncode(byte)) appendPercentEscape(out, byte);
        else out += char(byte);
    }
    return out;
}

// A stray "%" (written by hand) is kept as it stands.
String Settings::decodeName(const std::string& stored)
{
    return String(decodePercentEscapes(stored));
}

std::string Settings::storedName(const std::string& prefix, const String& name)
{
    return shortenedName(prefix + encodeName(name), maxStoredNameBytes);
}

Setting<int> Settings::warning(const String& noticeKey)
{
    return {warningsSection, storedName("", noticeKey), 0};
}

Setting<double> Settings::minValue(const String& code)
{
    return {watchlistsSection, storedName("minvalue - ", code), 0.0};
}

Setting<double> Settings::maxValue(const String& code)
{
    return {watchlistsSection, storedName("maxvalue - ", code), 0.0};
}

std::string Settings::watchlistSection(const String& watchlist)
{
    return storedName(watchlistPrefix, watchlist);
}

std::string Settings::visibleColumnsSection(const String& table)
{
    return storedName(visibleColumnsPrefix, table);
}

template <typename T>
Setting<T> Settings::inWatchlistSection(const String& watchlist, std::string key, T fallback)
{
    const std::string whole = watchlistPrefix + encodeName(watchlist);
    const std::string section = shortenedName(whole, maxStoredNameBytes);
    return {section, std::move(key), fallback, section == whole ? String() : watchlist};
}

Setting<int> Settings::watchlistExists(const String& watchlist)
{
    return inWatchlistSection(watchlist, watchlistExistsKey, 0);
}

Setting<int> Settings::watchlistCode(const String& watchlist, const String& code)
{
    return inWatchlistSection(watchlist, storedName("", code), 0);
}

Setting<unsigned> Settings::visibleColumn(const String& table, const String& column, bool shownByDefault)
{
    return {visibleColumnsSection(table), storedName("", column), shownByDefault ? 1u : 0u};
}

Setting<unsigned> Settings::columnsReset(const String& table)
{
    return {upgradesSection, visibleColumnsSection(table), 0};
}

// The toolkit keeps one application per process; its registry is ours.
Settings Settings::application()
{
    FX::FXApp* app = FX::FXApp::instance();
    if (!app) throw Exception(String(u"Settings::application - no application yet"));
    return Settings(app->reg());
}

// The toolkit keeps a line of the file without a key ("=1", written by hand)
// as an entry whose key is empty, and ends the program when an entry of that
// key is read, tested, written or deleted. Such a line is no entry: listing
// skips it, and a setting without a key (a code or notice key that is empty)
// reads as its fallback, never exists, is removed as nothing, and is refused
// when written.
bool Settings::isKey(const std::string& key)
{
    return !key.empty();
}

void Settings::refuseKeyless(const std::string& section, const std::string& key)
{
    if (!isKey(key))
        throw Exception(String(u"Settings::write - a setting in ") + String(section) +
                        u" needs a name, and it has none");
}

const char* Settings::rawValue(const std::string& section, const std::string& key) const
{
    if (!isKey(key)) return nullptr;
    return m_store->readStringEntry(section.c_str(), key.c_str(), nullptr);
}

unsigned Settings::read(const Setting<unsigned>& setting) const
{
    if (!isKey(setting.key)) return setting.fallback;
    return m_store->readUnsignedEntry(setting.section.c_str(), setting.key.c_str(), setting.fallback);
}

int Settings::read(const Setting<int>& setting) const
{
    if (!isKey(setting.key)) return setting.fallback;
    return m_store->readIntEntry(setting.section.c_str(), setting.key.c_str(), setting.fallback);
}

// Reals are written and read here rather than by the toolkit, which formats
// and scans them in the process's numeric locale; the file always holds a
// decimal point.
double Settings::read(const Setting<double>& setting) const
{
    const char* text = rawValue(setting.section, setting.key);
    if (!text) return setting.fallback;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '+') ++text;
    double value = 0.0;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    if (result.ec != std::errc() || result.ptr == text) return setting.fallback;
    return value;
}

String Settings::read(const Setting<String>& setting) const
{
    const char* text = rawValue(setting.section, setting.key);
    return text ? String(text) : setting.fallback;
}

// A name too long for the file is kept only while it fits as a value; a
// longer one lists back in its shortened form, which names the same section.
void Settings::keepWholeSectionName(const std::string& section, const String& wholeName)
{
    if (wholeName.empty()) return;
    const std::string bytes = wholeName.toUTF8();
    if (storedValueBytes(bytes) <= maxStoredValueBytes)
        m_store->writeStringEntry(section.c_str(), wholeNameKey, bytes.c_str());
}

void Settings::write(const Setting<unsigned>& setting, unsigned value)
{
    refuseKeyless(setting.section, setting.key);
    keepWholeSectionName(setting.section, setting.wholeSectionName);
    m_store->writeUnsignedEntry(setting.section.c_str(), setting.key.c_str(), value);
}

void Settings::write(const Setting<int>& setting, int value)
{
    refuseKeyless(setting.section, setting.key);
    keepWholeSectionName(setting.section, setting.wholeSectionName);
    m_store->writeIntEntry(setting.section.c_str(), setting.key.c_str(), value);
}

void Settings::write(const Setting<double>& setting, double value)
{
    refuseKeyless(setting.section, setting.key);
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text) - 1, value);
    *result.ptr = '\0';
    keepWholeSectionName(setting.section, setting.wholeSectionName);
    m_store->writeStringEntry(setting.section.c_str(), setting.key.c_str(), text);
}

void Settings::write(const Setting<String>& setting, const String& value)
{
    refuseKeyless(setting.section, setting.key);
    const std::string bytes = value.toUTF8();
    const size_t stored = storedValueBytes(bytes);
    if (stored > maxStoredValueBytes)
        throw Exception(String(u"Settings::write - the value of ") + String(setting.key) + u" in " +
                        String(setting.section) + u" is too long to keep: " + String::fromLong(long(stored)) +
                        u" bytes in the settings file, at most " + String::fromLong(long(maxStoredValueBytes)));
    keepWholeSectionName(setting.section, setting.wholeSectionName);
    m_store->writeStringEntry(setting.section.c_str(), setting.key.c_str(), bytes.c_str());
}

bool Settings::existingEntry(const std::string& section, const std::string& key) const
{
    if (!isKey(key)) return false;
    return m_store->existingEntry(section.c_str(), key.c_str());
}

void Settings::deleteEntry(const std::string& section, const std::string& key)
{
    if (!isKey(key)) return;
    m_store->deleteEntry(section.c_str(), key.c_str());
}

void Settings::removeSection(const std::string& section)
{
    m_store->deleteSection(section.c_str());
}

bool Settings::sectionExists(const std::string& section) const
{
    return m_store->existingSection(section.c_str());
}

std::vector<String> Settings::watchlistNames() const
{
    std::vector<String> names;
    const size_t prefixLength = std::strlen(watchlistPrefix);
    for (FX::FXint pos = m_store->first(); pos < m_store->size(); pos = m_store->next(pos)) {
        const char* section = m_store->key(pos);
        if (!section || !hasPrefix(section, watchlistPrefix)) continue;
        const char* wholeName = m_store->readStringEntry(section, wholeNameKey, nullptr);
        names.push_back(wholeName ? String(wholeName) : decodeName(section + prefixLength));
    }
    return names;
}

std::vector<String> Settings::watchlistCodes(const String& watchlist) const
{
    std::vector<String> codes;
    const FX::FXStringDict* entries = m_store->find(watchlistSection(watchlist).c_str());
    if (!entries) return codes;
    for (FX::FXint pos = entries->first(); pos < entries->size(); pos = entries->next(pos)) {
        const char* key = entries->key(pos);
        if (key && isKey(key) && std::strcmp(key, watchlistExistsKey) != 0 && std::strcmp(key, wholeNameKey) != 0)
            codes.push_back(decodeName(key));
    }
    return codes;
}

void Settings::writeOut()
{
    m_store->write();
}

} // namespace Korvel
