#pragma once

#include "foundation/String.h"

namespace Korvel {

// The tag of every element type of the system's XML files, defined once so
// that each element class names itself with the same text its parents use to
// register it.

// Leaves of every file.
extern const String stringTag;
extern const String dateTag;
extern const String constantTag;

// Portfolio records.
extern const String portfoliosTag;
extern const String sharePortfolioTag;
extern const String heldSharesTag;
extern const String heldShareTag;
extern const String buyEventTag;
extern const String soldSharesTag;
extern const String soldShareTag;
extern const String sellEventTag;
extern const String dividendsTag;
extern const String dividendEventTag;
extern const String cashReserveTag;
extern const String cashEventTag;
extern const String splitAdjustmentTag;

// Capital records.
extern const String sharePortfolioCapitalRecordTag;
extern const String dayCapTag;
extern const String shareValTag;

// Price cache.
extern const String shareValuesTag;
extern const String shareValueTag;

// Locator files.
extern const String currentPriceLocatorsTag;
extern const String currentPriceTag;
extern const String codeSearchLocatorsTag;
extern const String codeSearchTag;
extern const String codeSearchDetailTag;
extern const String historicalPricesLocatorsTag;
extern const String historicalPricesTag;
extern const String urlLocatorTag;
extern const String urlPartTag;
extern const String tagLocatorTag;
extern const String tagFindTag;
extern const String tagSearchTag;
extern const String tagMoveTag;
extern const String tableLocatorTag;

// Country options.
extern const String countryOptionsTag;
extern const String countryOptionTag;

// Update lists, advertisement and the report style sheet's root.
extern const String versionsAvailableTag;
extern const String componentTag;
extern const String advertisementTag;
extern const String stylesheetTag;

// Reports.
extern const String reportTag;
extern const String salesReportTag;
extern const String dividendsReportTag;
extern const String interestsReportTag;
extern const String performanceReportTag;
extern const String sharesHeldAtTotalsTag;
extern const String sharesHeldAtTag;
extern const String shareHeldAtTag;
extern const String saleReportTag;
extern const String dividendReportTag;
extern const String totalSalesTag;
extern const String totalDividendsTag;
extern const String interestReportTag;
extern const String totalInterestTag;
extern const String portfolioReportTag;
extern const String cashReportTag;
extern const String cashEventReportTag;
extern const String totalCashTag;
extern const String capitalHistoryTag;
extern const String capitalAtTag;
extern const String dailyCapitalTag;
extern const String dayCapitalTag;

// The expression element type, which no element class holds.
extern const String expressionTag;

} // namespace Korvel
