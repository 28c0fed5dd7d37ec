#pragma once

#include "foundation/String.h"

#include <string>

namespace Korvel {

// Names of the system's files, folders, document types and services, defined
// once so that every reader and writer of a file agrees on them.
extern const String programFileName;
extern const String updateInstallerBaseName;
extern const String updateInstallerFileName;
extern const String toolkitLibraryBaseName;
extern const String dateLibraryBaseName;
extern const String xmlLibraryBaseName;
extern const String binaryUpdatesFileName;
extern const String configUpdatesFileName;
extern const String productName;
extern const String makerName;
extern const String portfoliosFileName;
extern const String currentPriceLocatorsFileName;
extern const String codeSearchLocatorsFileName;
extern const String historicalPricesLocatorsFileName;
extern const String priceCacheFilePrefix;
extern const String capitalRecordFileSuffix;
extern const String countryConfigFileName;
extern const String shareCacheDtdName;
extern const String recordsDtdName;
extern const String htmlLocatorsDtdName;
extern const String reportDtdName;
extern const String reportStylesheetName;
extern const String watchlistSectionPrefix;
extern const String updateServiceAddress;
extern const String advertServiceAddress;
// The online help page and the mailbox that takes the users' feedback.
extern const String helpPageAddress;
extern const String feedbackMailbox;

// The current value of the TrayFormat option: the portfolio whose figures the
// notification-area text shows, or "Total Capital". Written by the options
// dialog on the GUI thread, read under the main-window lock.
extern String trayFormat;

// The current value of the HideLastFYTransactions option: transactions dated
// before the start of the current financial year are not listed. Written by
// the options dialog on the GUI thread, read under the main-window lock.
extern bool hideLastFYTransactions;

extern const std::string reportDirPlaceholder;

// The program's own version, compiled in.
constexpr int programVersionMajor = 1;
constexpr int programVersionMinor = 3;
constexpr int programVersionRelease = 1;
constexpr int programVersionBuild = 510;

} // namespace Korvel
