/*
 * Makes the records and the quote the window starts from, Growth first and a subclass's portfolios
 * after it.
 */
#include "GrowthSiteWindow.h"

#include "dialogs/OptionsDialog.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/RecordsBuilders.h"

namespace Korvel::Test {

const String GrowthSiteWindow::growthName(u"Growth");
const String GrowthSiteWindow::growthCode(u"C000");
const String GrowthSiteWindow::growthIndex(u"^AORD");

void GrowthSiteWindow::TearDown()
{
    SiteWindowFixture::TearDown();
    // The format is static, so a test's choice would otherwise outlast its window.
    OptionsDialog::TrayFormat = String(u"Total Capital");
}

void GrowthSiteWindow::serveQuotes()
{
    // Codes held only by portfolios added beside Growth get no quote here.
    quoteAtTodaysClose(growthCode.toUTF8());
}

std::string GrowthSiteWindow::portfoliosText() const
{
    XMLPortfolios portfolios;
    addOneHoldingPortfolio(portfolios, growthName, growthCode, growthIndex);
    addPortfoliosBeside(portfolios);
    return encoded(portfolios);
}

void GrowthSiteWindow::addPortfoliosBeside(XMLPortfolios&) const {}

SharePortfolioUser& GrowthSiteWindow::growth() const
{
    // Found by name, so the window must exist and Growth must not be renamed.
    return *window->m_portfolioUsers.at(growthName);
}

} // namespace Korvel::Test
