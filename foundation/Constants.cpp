/*
 * Defines the fixed names and addresses the program shares, along with two option values that
 * change at run time. C++ sets no order for dynamic initialisers across source files, so a static
 * initialiser elsewhere must not read these objects.
 */
#include "foundation/Constants.h"

namespace Korvel {

const String programFileName(u"Korvel.exe");
const String updateInstallerBaseName(u"UpdateInstaller");
// Repeats the base name above with its extension; change the two together.
const String updateInstallerFileName(u"UpdateInstaller.exe");
const String toolkitLibraryBaseName(u"FOXDLL");
const String dateLibraryBaseName(u"FxEx");
const String xmlLibraryBaseName(u"xerces-c");
const String binaryUpdatesFileName(u"binaryupdates.xml");
const String configUpdatesFileName(u"configupdates.xml");
const String productName(u"Korvel");
const String makerName(u"Brindlemoor");
const String portfoliosFileName(u"Portfolios.xml");
const String currentPriceLocatorsFileName(u"CurrentPriceLocators.xml");
const String codeSearchLocatorsFileName(u"CodeSearchLocators.xml");
const String historicalPricesLocatorsFileName(u"HistoricalPricesLocators.xml");
const String priceCacheFilePrefix(u"PriceCache");
const String capitalRecordFileSuffix(u"CapRecord.xml");
const String countryConfigFileName(u"CountryConfig.xml");
const String shareCacheDtdName(u"Korvel Share Cache.dtd");
const String recordsDtdName(u"Korvel Records.dtd");
const String htmlLocatorsDtdName(u"Korvel HTML Locators.dtd");
const String reportDtdName(u"Korvel Report.dtd");
const String reportStylesheetName(u"Korvel Report.xsl");
// The trailing blank belongs to the prefix: appending 3 gives "Watchlist 3".
const String watchlistSectionPrefix(u"Watchlist ");
// The maker's service hosts are ours to choose; only the paths are fixed.
const String updateServiceAddress(u"https://updates.brindlemoor.com/Korvel/updates/update.php?");
const String advertServiceAddress(u"http://adverts.brindlemoor.com/Korvel/adverts/randomAdvert.php");
const String helpPageAddress(u"https://www.brindlemoor.com/Korvel/help/");
const String feedbackMailbox(u"korvel@brindlemoor.com");

String trayFormat;
// Starts as false, so transactions from earlier financial years are listed until the option is
// set.
bool hideLastFYTransactions = false;

const std::string reportDirPlaceholder("$REPORTDIR$");

} // namespace Korvel
