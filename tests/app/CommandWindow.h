#pragma once

#include "app/KorvelWindow.h"
#include "app/updates/UpdateService.h"
#include "foundation/Thread.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "StartupHome.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/RecordingMessageBoxes.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Test {

// The application window with its commands run for real, but with a start-up
// that loads nothing and view rebuilds that are only counted, so that a test
// sets up the records itself and watches what a command does with them.
class CommandWindow : public KorvelWindow
{
public:
    explicit CommandWindow(FX::FXApp* app) : KorvelWindow(app) { m_priceServiceEndsForGood = false; }

    std::vector<bool> refreshes;
    // The update service the update check asks, and how long it may take.
    UpdateService updates;
    std::chrono::milliseconds updatesTimeLimit{30000};
    Thread* updater = nullptr;

    // Loads the test home's records (none), as a start-up that went well does.
    void startup(void*, ProgressDialog*) override
    {
        if (loadsRecords) loadPortfolios();
    }
    // False: the start-up failed before it came to the records.
    bool loadsRecords = true;
    UpdateService updateService() const override { return updates; }
    std::chrono::milliseconds updateCheckTimeLimit() const override { return updatesTimeLimit; }
    Thread* priceUpdater() override { return updater; }
    void shutdown() override {}
    void refreshViews(bool full) override { refreshes.push_back(full); }

    // A portfolio of that name in the records, with its bookkeeping.
    XMLSharePortfolio* addPortfolio(const String& name)
    {
        XMLSharePortfolio* portfolio = m_portfolios.addPortfolio();
        portfolio->name()->setValue(name);
        m_portfolioUsers[name] = std::make_unique<SharePortfolioUser>(portfolio);
        return portfolio;
    }
    std::vector<std::string> portfolioNamesInFileOrder() const
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < m_portfolios.portfolioCount(); ++i)
            names.push_back(m_portfolios.portfolio(i)->name()->value().toUTF8());
        return names;
    }

    using KorvelWindow::choosePortfolioRecord;
};

// A test with a shown CommandWindow over a prepared home (StartupHome.h),
// whose message boxes are recorded.
class CommandWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app);
        window = new CommandWindow(app);
        window->create();
        processPendingEvents();
    }
    void TearDown() override
    {
        Date::resetViewDate();
        delete window;
        processPendingEvents();
    }

    FX::FXApp* app = nullptr;
    CommandWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

// A step that picks the file in the next file dialog and accepts it; the
// dialog's title and first pattern are noted.
inline void pickFile(ModalDriver& driver, const std::string& path, std::string* title = nullptr,
                     std::string* patterns = nullptr)
{
    driver.then([=](FX::FXTopWindow& modal) {
        auto* dialog = dynamic_cast<FX::FXFileDialog*>(&modal);
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            ModalDriver::close(modal);
            return;
        }
        if (title) *title = dialog->getTitle().text();
        if (patterns) *patterns = dialog->getPatternList().text();
        dialog->setFilename(path.c_str());
        ModalDriver::press(modal, "OK");
    });
}

} // namespace Korvel::Test
