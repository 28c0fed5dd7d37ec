#pragma once

#include "app/KorvelWindow.h"
#include "foundation/UnrequestedWork.h"
#include "tree/InvestmentTree.h"

#include <fx.h>

#include <functional>
#include <string>
#include <vector>

namespace Korvel::Test {

class FixtureQuoteSite;

// The test's home made ready for a real start-up of the window: the shipped
// configuration files in Config, a country of residence chosen (so nobody is
// asked), a Data folder without records, backups or capital records, and no
// recovery files.
void prepareStartupHome(FX::FXApp* app);
// The same with the locator files pointed at the fixture site, no price
// service left from an earlier window, so the next window's start-up makes
// one on the site, and an empty Cache folder, so every price it shows comes
// from this site.
void prepareStartupHome(FX::FXApp* app, const FixtureQuoteSite& site);
// "Portfolios.xml" and the rest of the Data folder, with a trailing separator.
std::string dataFolder();
std::string recordsPath();
std::string backupPath();

// The records text of portfolios with these names, each with a deposit of
// 100 x its position (from 1) on 1 July 2006, as the records file holds them.
std::string recordsText(const std::vector<std::string>& names);

// The application window with a real start-up and shutdown, whose wizard
// command, saves and tree items a test can watch or script. Its shutdown
// leaves the price service free to be made again by the next window.
class StartupWindow : public KorvelWindow
{
public:
    explicit StartupWindow(FX::FXApp* app) : KorvelWindow(app) { m_priceServiceEndsForGood = false; }

    int wizardRuns = 0;
    // Whether the last wizard ran as work nobody asked for.
    bool wizardRanUnrequested = false;
    int saves = 0;
    // Run inside each save, before the save itself.
    std::function<void()> duringSave;
    // Builds the items of the portfolio tree, at start-up and at each rebuild.
    std::function<void(InvestmentTree&)> portfolioItems;
    // The window's own items of the portfolio tree instead.
    bool ownPortfolioItems = false;

    long onWizard(FX::FXObject*, FX::FXSelector, void*) override
    {
        ++wizardRuns;
        wizardRanUnrequested = unrequestedWork();
        return 1;
    }
    long onSave(FX::FXObject* sender, FX::FXSelector sel, void* data) override
    {
        ++saves;
        if (duringSave) duringSave();
        return KorvelWindow::onSave(sender, sel, data);
    }

    using KorvelWindow::loadPortfolios;
    using KorvelWindow::savePortfolios;

protected:
    void buildTreeItems(ProgressDialog* dialog) override
    {
        if (ownPortfolioItems) KorvelWindow::buildTreeItems(dialog);
        else rebuildPortfolioItems();
    }
    void rebuildPortfolioItems() override
    {
        if (ownPortfolioItems) return KorvelWindow::rebuildPortfolioItems();
        m_portfolioTree->clearItems();
        if (portfolioItems) portfolioItems(*m_portfolioTree);
    }
};

// A window started as the program starts, over the records given as the
// records file, with its own portfolio items; made, not yet shown.
StartupWindow* startupWindowOver(FX::FXApp* app, const std::string& records);

} // namespace Korvel::Test
