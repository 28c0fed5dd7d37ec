/*
 * Translates between the keywords of the locator files and the enum values, in both directions,
 * through one table per enum. A keyword's position in its table is its value: "High" stands at 6,
 * which is ColumnHigh, and keyword(ColumnHigh) reads it back from there. The tables must therefore
 * keep the order of the enums, and a new keyword needs the same place in both.
 */
#include "internet/locators/LocatorKeywords.h"

#include <iterator>

namespace Korvel {

namespace {

// Each table is indexed by the value; entry 0 is the value without a keyword.
const char16_t* const urlVariableKeywords[] = {u"",         u"Code",     u"MarketCode", u"StartDay",
                                               u"StartMonth", u"StartYear", u"EndDay",    u"EndMonth",
                                               u"EndYear",  u"DMY",      u"Country",    u"IndexOrShare"};
const char16_t* const columnTypeKeywords[] = {u"",     u"Code", u"StockName", u"MarketName", u"Date",    u"Open",
                                              u"High", u"Low",  u"Close",     u"Volume",     u"AdjClose"};
const char16_t* const columnFormatKeywords[] = {u"", u"UTF8", u"MidDate1", u"Long", u"Float", u"CommaLong"};

// The table is taken by reference to keep its length in the type, so the search and the range test
// follow the table when it grows.
template <size_t Count>
int keywordValue(const String& keyword, const char16_t* const (&keywords)[Count])
{
    for (size_t value = 1; value < Count; ++value)
        if (keyword == keywords[value]) return int(value);
    return 0;
}

template <size_t Count>
String keywordOf(int value, const char16_t* const (&keywords)[Count])
{
    // The test for zero and below comes before the cast, which would turn a negative value into a
    // huge index.
    if (value <= 0 || size_t(value) >= Count) return String();
    return String(keywords[value]);
}

} // namespace

namespace LocatorKeywords {

URLVariableType urlVariableType(const String& keyword)
{
    return URLVariableType(keywordValue(keyword, urlVariableKeywords));
}

ColumnType columnType(const String& keyword)
{
    return ColumnType(keywordValue(keyword, columnTypeKeywords));
}

ColumnFormat columnFormat(const String& keyword)
{
    return ColumnFormat(keywordValue(keyword, columnFormatKeywords));
}

String keyword(URLVariableType type)
{
    return keywordOf(type, urlVariableKeywords);
}

String keyword(ColumnType type)
{
    return keywordOf(type, columnTypeKeywords);
}

String keyword(ColumnFormat format)
{
    return keywordOf(format, columnFormatKeywords);
}

} // namespace LocatorKeywords

long parseCommaLong(const String& text)
{
    // Works on a copy because the commas are removed in place. Their positions are not checked,
    // unlike in PriceText: "1,2,3" reads as 123.
    String digits = text;
    digits.removeCommas();
    return digits.toLong();
}

} // namespace Korvel
