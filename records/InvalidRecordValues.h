#pragma once

#include "foundation/String.h"

#include <optional>
#include <vector>

namespace Korvel {

class XMLBuyEvent;
class XMLElement;
class XMLPortfolios;
class XMLSellEvent;
class XMLSharePortfolio;
class XMLSplitAdjustment;

// The values of the portfolio records the bookkeeping cannot take as they
// stand: a date that is no day of the calendar, a number that is no number or
// too large to be held at its decimals, a negative number of shares or of
// money going out of the cash reserve, and a name that two portfolios share.
// Dates and numbers are judged by the readers the records load with (Date,
// String::toDouble), so that no text loads otherwise than the check says. The records keep each value as its text
// (a leaf holds what was read), so a file that holds one holds it again after
// a save; the list only says which records hold which, for the user to put
// right. An empty text counts as 0 for a number, as the bookkeeping reads it,
// but a date must be one.
class InvalidRecordValues
{
public:
    explicit InvalidRecordValues(const XMLPortfolios& records);

    bool empty() const { return m_lines.empty(); }
    // One line per value: the record, then the value and what is wrong with it.
    const std::vector<String>& lines() const { return m_lines; }

private:
    // The record a value belongs to, put into words only for an invalid one.
    struct Record
    {
        const String& portfolio;
        const char16_t* kind;
        const String& subject; // the code, or a cash entry's description
        const String* date;    // none for a holding
        bool quoteSubject;
        String text() const;
    };

    void checkNames(const XMLPortfolios& records);
    void checkHoldings(const XMLSharePortfolio& portfolio);
    void checkSales(const XMLSharePortfolio& portfolio);
    void checkDividends(const XMLSharePortfolio& portfolio);
    void checkCash(const XMLSharePortfolio& portfolio);
    void checkPurchase(const Record& record, const XMLBuyEvent& parcel);
    void checkSale(const Record& record, const XMLSellEvent& sale);
    void checkSplit(const Record& record, const XMLSplitAdjustment& split);

    void checkDate(const Record& record, const char16_t* field, const XMLElement* date);
    // Adds the value's fault, if any; answers the number it holds (0 for an
    // empty text), or none when it has a fault.
    std::optional<double> checkNumber(const Record& record, const char16_t* field, const XMLElement* number,
                                      int decimals);
    void checkShares(const Record& record, const char16_t* field, const XMLElement* number);
    void checkNotNegative(const Record& record, const char16_t* field, const XMLElement* number, int decimals);
    void add(const Record& record, const char16_t* field, const XMLElement* value, const char16_t* fault);

    std::vector<String> m_lines;
};

} // namespace Korvel
