// The window's own commands: the tab switch, new portfolio and watchlist,
// the wizard, the options, the update check, help,
// feedback and About.
#include "app/KorvelWindow.h"

#include "app/WindowFocus.h"
#include "gui/Handler.h"
#include "gui/WaitCursor.h"
#include "app/updates/ProgramUpdater.h"
#include "app/updates/Updates.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/wizard/StartupWizard.h"
#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "foundation/Thread.h"
#include "internet/http/RequestCancellation.h"
#include "records/country/CountryOptions.h"
#include "tree/InvestmentTree.h"
#include "tree/TreeViewItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <chrono>

namespace Korvel {

namespace {

void refreshItem(FX::FXTreeItem* item)
{
    if (auto* shown = dynamic_cast<TreeViewItem*>(item)) shown->refresh();
}

// Opens the target with the desktop's program; when none starts, tells the
// user where to go instead.
void openOrTell(MainWindow& window, const String& status, const String& target, const String& fallback)
{
    window.setStatusText(status);
    if (!Platform::Instance()->shellOpen(target)) MainWindow::information(fallback, &window);
}

} // namespace

// Its failure text alone lacks " failed".
long KorvelWindow::onTabBook(FX::FXObject*, FX::FXSelector, void* data)
{
    MainMutex::Lock lock(MainWindow::mutex());
    try {
        switch (FX::FXival(data)) {
        case 0:
            refreshItem(m_portfolioTree->getCurrentItem());
            break;
        case 1:
            // The first item's refresh may rebuild the watchlists: the current item is read after it,
            // and its table made now if it was put off while the page was hidden.
            refreshItem(m_watchlistTree->getFirstItem());
            m_watchlistTree->showCurrentPanel();
            break;
        default:
            break;
        }
    } catch (const Exception& e) {
        MainWindow::showException(String(u"KorvelWindow::onTabBook."), e, this);
    }
    return 1;
}

// The portfolio tree's own command names the new portfolio; the tab shows
// the tree whatever the user answered, with the keys on the tree, where the
// new item's menu opens, as the page keys leave it.
long KorvelWindow::onNewPortfolio(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onNewPortfolio", this, [&] {
        if (TotalCapTreeItem* root = totalCapItem()) root->onNewSharePortfolio(nullptr, 0, nullptr);
        m_tabBook->setCurrent(0, false);
        m_windowFocus->focusTree();
    });
}

long KorvelWindow::onNewWatchlist(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onNewWatchlist", this, [&] {
        if (m_watchlistRoot) m_watchlistRoot->onNew(nullptr, 0, nullptr);
        // A page that was hidden shows its current item as a click on its tab does.
        if (m_tabBook->getCurrent() != 1) {
            m_tabBook->setCurrent(1, false);
            m_watchlistTree->showCurrentPanel();
        }
        m_windowFocus->focusTree();
    });
}

long KorvelWindow::onWizard(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onWizard", this, [&] {
        StartupWizard wizard(this, &m_portfolios, &m_portfolioUsers);
        if (!wizard.execute(FX::PLACEMENT_CURSOR)) return;
        refreshViews(true);
        onSave(nullptr, 0, nullptr);
    });
}

long KorvelWindow::onSettings(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onSettings", this, [&] {
        OptionsDialog::Portfolios portfolios;
        for (const auto& [name, user] : m_portfolioUsers) portfolios[name] = user.get();
        OptionsDialog dialog(this, &portfolios);
        const String country = CountryOptions::Instance()->countryName;
        const bool accepted = dialog.execute(FX::PLACEMENT_CURSOR);
        // The country is changed at once, whatever the user answers the dialog.
        if (accepted || CountryOptions::Instance()->countryName != country) onSave(nullptr, 0, nullptr);
        if (!accepted) return;
        refreshViews(true);
        // The tray's tip may have a new form.
        pricesUpdated();
    });
}

UpdateService KorvelWindow::updateService() const
{
    return UpdateService::standard();
}

// The update check runs on the GUI thread: however the service answers, the
// window waits no longer than this for it.
std::chrono::milliseconds KorvelWindow::updateCheckTimeLimit() const
{
    return std::chrono::seconds(30);
}

long KorvelWindow::onCheckUpdates(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onCheckUpdates", this, [&] {
        bool available = false;
        {
            WaitCursor busy;
            const auto deadline = std::chrono::steady_clock::now() + updateCheckTimeLimit();
            RequestCancellation limit([deadline] { return std::chrono::steady_clock::now() > deadline; });
            Updates updates(updateService());
            // Both lists are always asked for.
            const bool program = updates.getBinaryUpdates(true);
            const bool dataFiles = updates.getConfigUpdates(true);
            available = program || dataFiles;
        }
        if (!available) {
            MainWindow::information(String(u"There are currently no updates available."), this);
        } else if (MainWindow::question(String(u"Updates are available. Download now in the background?"), this) &&
                   m_programUpdater) {
            m_programUpdater->requestDownload();
        }
    });
}

long KorvelWindow::onFAQ(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onFAQ", this, [&] {
        openOrTell(*this, String(u"launching web browser..."), helpPageAddress,
                   String(u"Failed to open the browser for you.\nOnline help is at\n") + helpPageAddress);
    });
}

// The link carries the subject and the start of the text, percent-encoded as
// a mail link's query must be.
long KorvelWindow::onFeedback(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onFeedback", this, [&] {
        const String link = String(u"mailto:") + feedbackMailbox +
                            u"?subject=Feedback%20on%20Korvel&body=To%20the%20Brindlemoor,%0D%0A"
                            u"%3Ctell%20us%20what%20you%20think%20of%20Korvel%20here%3E%0D%0A";
        openOrTell(*this, String(u"launching email..."), link,
                   String(u"Failed to start an email for you.\nEmail your feedback to ") + feedbackMailbox);
    });
}

long KorvelWindow::onAbout(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(className, "onAbout", this, [&] {
        AboutDialog dialog(this);
        dialog.execute(FX::PLACEMENT_CURSOR);
    });
}

} // namespace Korvel
