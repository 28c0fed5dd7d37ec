#pragma once

// Small builders of portfolio and capital records for the tests, each
// writing values exactly as the bookkeeping does (dates in format 0, numbers
// at their fixed decimals).
#include "foundation/Date.h"
#include "foundation/String.h"

#include <string>
#include <vector>

namespace Korvel {
class XMLBuyEvent;
class XMLCashEvent;
class XMLDayCap;
class XMLDividendEvent;
class XMLElement;
class XMLPortfolios;
class XMLSellEvent;
class XMLSharePortfolio;
class XMLSplitAdjustment;
} // namespace Korvel

namespace Korvel::Test {

XMLSharePortfolio* addPortfolio(XMLPortfolios& root, const String& name);
// A parcel of the code, in the holding of that code (made when missing).
XMLBuyEvent* addParcel(XMLSharePortfolio* portfolio, const String& code, const Date& bought, double number,
                       double price, double brokerage);
XMLSplitAdjustment* addSplit(XMLBuyEvent* parcel, const Date& start, long factor);
XMLSplitAdjustment* addSplit(XMLSellEvent* sale, const Date& start, long factor);
// A sold parcel of the code, in the sold-share entry of that code (made when missing).
XMLSellEvent* addSale(XMLSharePortfolio* portfolio, const String& code, const Date& bought, const Date& sold,
                      double number, double buyPrice, double sellPrice);
// A dividend of the code paid in cash.
XMLDividendEvent* addDividend(XMLSharePortfolio* portfolio, const String& code, const Date& received, double number,
                              double rate, long percentFranked);
XMLCashEvent* addCash(XMLSharePortfolio* portfolio, const Date& day, double value, long type,
                      const String& description);

// Every cash event of the portfolio in recorded order, as stored: "Date Type Value Description".
std::vector<std::string> cashTexts(const XMLSharePortfolio* portfolio);

// Stores a text in an optional child, adding the child when it is missing.
void setOptionalText(XMLElement* element, const String& referenceName, const String& text);

// The day's cash total and, when not 0, its cash injected, at 2 decimals.
void setDayCash(XMLDayCap* dayCap, double cashTotal, double cashInjected);
void addShareValue(XMLDayCap* dayCap, const String& code, double number, double price);

// The whole document as encode writes it with the records DTD name.
std::string encoded(XMLElement& root);
// Whether xmllint reads the file (or the document, written to a temporary file) without complaint.
bool xmllintAcceptsFile(const std::string& path);
bool xmllintAccepts(const std::string& document);

} // namespace Korvel::Test
