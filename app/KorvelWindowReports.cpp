// The report commands: a report of every portfolio over a period, written
// into the Report folder as XML and as a page, and the page shown by the
// desktop's program for it.
#include "app/KorvelWindow.h"

#include "gui/Handler.h"
#include "gui/WaitCursor.h"
#include "gui/WindowInteraction.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/ShippedConfiguration.h"
#include "foundation/xml/StylesheetTransform.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/SharePortfolioUser.h"
#include "records/country/CountryOptions.h"
#include "records/reports/PortfolioReport.h"
#include "tables/CapitalRecordsRefresh.h"

#include <filesystem>
#include <string>

namespace Korvel {

namespace {

Date financialYearStartDay()
{
    return CountryOptions::Instance()->currentFinYearStart();
}

long versionOf(const StylesheetTransform& stylesheet)
{
    return stylesheet.version().toLong();
}

// The style sheet the page is made with: the Report folder's, which the update
// client keeps current, unless the program ships a newer one: a copy an
// earlier version installed lacks what this version's reports carry.
String pageStylesheet(const String& reportFolderCopy)
{
    String shipped;
    for (const std::string& folder : ShippedConfiguration::dataDirectories()) {
        const std::string candidate = folder + "/" + reportStylesheetName.toUTF8();
        std::error_code error;
        if (shipped.empty() && std::filesystem::is_regular_file(candidate, error)) shipped = String(candidate);
    }
    if (shipped.empty()) return reportFolderCopy;
    try {
        if (versionOf(StylesheetTransform(reportFolderCopy)) >= versionOf(StylesheetTransform(shipped)))
            return reportFolderCopy;
    } catch (const Exception&) {
        // A damaged copy in the Report folder: the shipped one makes the page.
    }
    return shipped;
}

} // namespace

// The daily capital records are brought up to date first, as for any view of
// them; the user waits for the report, so their build may ask the site for
// the closes the cache lacks rather than leave days out of it. The holdings
// are those at the end of the period. The XML keeps its style sheet for the
// browsers that apply one; the page stands alone for all.
String KorvelWindow::writeReport(const ReportPeriod& period)
{
    WaitCursor busy;
    const SiteAskingScope askingSite;
    const bool frankingCredits = CountryOptions::exists() && isAustralia();
    PortfolioReport report(period, period.to, frankingCredits);
    for (const auto& entry : m_portfolioUsers) {
        CapitalRecordsRefresh::run(*entry.second);
        report.addPortfolio(*entry.second);
    }
    ShippedConfiguration::installMissingReportFiles();
    const String folder = Platform::Instance()->reportDirectory(productName);
    const String stylesheet = folder + reportStylesheetName;
    const String reportPath = report.write(folder, stylesheet);
    return PortfolioReport::writePage(reportPath, pageStylesheet(stylesheet));
}

void KorvelWindow::showReport(const ReportPeriod& period)
{
    const String path = writeReport(period);
    if (!Platform::Instance()->shellOpen(path))
        MainWindow::information(String(u"Your report was saved as\n") + path +
                                    u"\nbut no program could be started to show it.",
                                this);
}

long KorvelWindow::onReportLastMonth(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onReportLastMonth", this, [&] { showReport(ReportPeriod::lastMonth(Date())); });
}

long KorvelWindow::onReportLastFQ(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onReportLastFQ", this, [&] {
        showReport(ReportPeriod::lastFinancialQuarter(Date(), financialYearStartDay()));
    });
}

long KorvelWindow::onReportLastCQ(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onReportLastCQ", this,
                      [&] { showReport(ReportPeriod::lastCalendarQuarter(Date())); });
}

long KorvelWindow::onReportLastFY(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onReportLastFY", this, [&] {
        showReport(ReportPeriod::lastFinancialYear(Date(), financialYearStartDay()));
    });
}

long KorvelWindow::onReportLastCY(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onReportLastCY", this, [&] { showReport(ReportPeriod::lastCalendarYear(Date())); });
}

// The first and the last day of the period, each on a calendar; the last
// month is offered to begin with.
long KorvelWindow::onReportCustom(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onReportCustom", this, [&] {
        const ReportPeriod suggested = ReportPeriod::lastMonth(Date());
        WindowInteraction calendar(*this);
        Date from = suggested.from;
        if (!calendar.chooseDate(String(u"The first day of the report"), from)) return;
        Date to = suggested.to;
        if (!calendar.chooseDate(String(u"The last day of the report"), to)) return;
        showReport(ReportPeriod::custom(from, to));
    });
}

} // namespace Korvel
