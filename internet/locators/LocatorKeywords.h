#pragma once

#include "foundation/String.h"

namespace Korvel {

// The variable a URLPart stands for (its "type" attribute); 0 is a literal part.
enum URLVariableType
{
    URLVariableLiteral = 0,
    URLVariableCode = 1,
    URLVariableMarketCode = 2,
    URLVariableStartDay = 3,
    URLVariableStartMonth = 4,
    URLVariableStartYear = 5,
    URLVariableEndDay = 6,
    URLVariableEndMonth = 7,
    URLVariableEndYear = 8,
    URLVariableDMY = 9,
    URLVariableCountry = 10,
    URLVariableIndexOrShare = 11,
};

// The column a TagLocator fills in a table (its "type" attribute).
enum ColumnType
{
    ColumnUnknown = 0,
    ColumnCode = 1,
    ColumnStockName = 2,
    ColumnMarketName = 3,
    ColumnDate = 4,
    ColumnOpen = 5,
    ColumnHigh = 6,
    ColumnLow = 7,
    ColumnClose = 8,
    ColumnVolume = 9,
    ColumnAdjClose = 10,
};

// How the text a TagLocator finds is to be read (its "format" attribute).
enum ColumnFormat
{
    FormatUnknown = 0,
    FormatUTF8 = 1,
    FormatMidDate1 = 2,
    FormatLong = 3,
    FormatFloat = 4,
    FormatCommaLong = 5,
};

// The keywords of the locator files, compared whole and case-sensitively: a
// text that is none of them reads as 0, and so does a value of 0 or one past the
// last keyword when written (an empty keyword).
namespace LocatorKeywords {

URLVariableType urlVariableType(const String& keyword);
ColumnType columnType(const String& keyword);
ColumnFormat columnFormat(const String& keyword);

String keyword(URLVariableType type);
String keyword(ColumnType type);
String keyword(ColumnFormat format);

} // namespace LocatorKeywords

// A whole number written with thousands separators ("1,234,567").
long parseCommaLong(const String& text);

} // namespace Korvel
