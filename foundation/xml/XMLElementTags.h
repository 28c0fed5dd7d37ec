#pragma once

#include "foundation/xml/ElementName.h"

namespace Korvel {

// The tag of every element type of the system's XML files, defined once so
// that each element class names itself with the same text its parents use to
// register it.
// Each is the shared name itself, so that the hundreds of thousands of
// elements a large file makes copy a pointer when they register, instead of
// looking the text up each time.

// Leaves of every file.
extern const ElementName stringTag;
extern const ElementName dateTag;
extern const ElementName constantTag;

// Portfolio records.
extern const ElementName portfoliosTag;
extern const ElementName sharePortfolioTag;
extern const ElementName heldSharesTag;
extern const ElementName heldShareTag;
extern const ElementName buyEventTag;
extern const ElementName soldSharesTag;
extern const ElementName soldShareTag;
extern const ElementName sellEventTag;
extern const ElementName dividendsTag;
extern const ElementName dividendEventTag;
extern const ElementName cashReserveTag;
extern const ElementName cashEventTag;
extern const ElementName splitAdjustmentTag;

// Capital records.
extern const ElementName sharePortfolioCapitalRecordTag;
extern const ElementName dayCapTag;
extern const ElementName shareValTag;

// Price cache.
extern const ElementName shareValuesTag;
extern const ElementName shareValueTag;

// Locator files.
extern const ElementName currentPriceLocatorsTag;
extern const ElementName currentPriceTag;
extern const ElementName codeSearchLocatorsTag;
extern const ElementName codeSearchTag;
extern const ElementName codeSearchDetailTag;
extern const ElementName historicalPricesLocatorsTag;
extern const ElementName historicalPricesTag;
extern const ElementName urlLocatorTag;
extern const ElementName urlPartTag;
extern const ElementName tagLocatorTag;
extern const ElementName tagFindTag;
extern const ElementName tagSearchTag;
extern const ElementName tagMoveTag;
extern const ElementName tableLocatorTag;

// Country options.
extern const ElementName countryOptionsTag;
extern const ElementName countryOptionTag;

// Update lists, advertisement and the report style sheet's root.
extern const ElementName versionsAvailableTag;
extern const ElementName componentTag;
extern const ElementName advertisementTag;
extern const ElementName stylesheetTag;

// Reports.
extern const ElementName reportTag;
extern const ElementName salesReportTag;
extern const ElementName dividendsReportTag;
extern const ElementName interestsReportTag;
extern const ElementName performanceReportTag;
extern const ElementName sharesHeldAtTotalsTag;
extern const ElementName sharesHeldAtTag;
extern const ElementName shareHeldAtTag;
extern const ElementName saleReportTag;
extern const ElementName dividendReportTag;
extern const ElementName totalSalesTag;
extern const ElementName totalDividendsTag;
extern const ElementName interestReportTag;
extern const ElementName totalInterestTag;
extern const ElementName portfolioReportTag;
extern const ElementName cashReportTag;
extern const ElementName cashEventReportTag;
extern const ElementName totalCashTag;
extern const ElementName capitalHistoryTag;
extern const ElementName capitalAtTag;
extern const ElementName dailyCapitalTag;
extern const ElementName dayCapitalTag;

// The expression element type, which no element class holds.
extern const ElementName expressionTag;

} // namespace Korvel
