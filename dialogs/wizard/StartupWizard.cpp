/*
 * Creates the wizard's pages and gives them their first texts. The intro and finish pages are set
 * apart from the working pages, which makePage() creates and registers one by one. The constructor
 * then shows the intro and prepares the loop, purchase and cash pages for the first step. The
 * pages are kept as plain pointers, and the destructor here deletes none of them.
 */
#include "dialogs/wizard/StartupWizard.h"

#include "gui/ProgramIcons.h"
#include "dialogs/entry/BuySharesPanel.h"
#include "dialogs/entry/GetFloatPanel.h"
#include "dialogs/entry/ReceiveDividendsPanel.h"
#include "dialogs/entry/SellSharesPanel.h"
#include "dialogs/wizard/ChoosePortfolioPanel.h"
#include "dialogs/wizard/FinishPanel.h"
#include "dialogs/wizard/IntroPanel.h"
#include "dialogs/wizard/LoopControlPanel.h"

namespace Korvel {

FXIMPLEMENT(StartupWizard, Wizard, nullptr, 0)

StartupWizard::StartupWizard() = default;

namespace {

// The page is built inside the window nextPageIndex() returns and registered under the index as
// that call leaves it, so the two calls belong together.
template <class Page>
Page* makePage(Wizard& wizard)
{
    int index = 0;
    Page* page = new Page(wizard.nextPageIndex(index));
    wizard.registerPage(page, index);
    return page;
}

void setTexts(GUIPanel* page, const char16_t* title, const char16_t* description)
{
    page->title = String(title);
    page->description = String(description);
}

} // namespace

StartupWizard::StartupWizard(FX::FXWindow* owner, XMLPortfolios* records, PortfolioUsers* portfolioUsers)
    : Wizard(owner, String(u"Korvel - Getting Started"), ProgramIcons::lent(&ProgramIcons::side), ProgramIcons::lent(&ProgramIcons::wizardHeader)),
      portfolios(records), users(portfolioUsers)
{
    setIntroPage(new IntroPanel(introParent()));
    setFinishPage(new FinishPanel(introParent()));
    choosePage = makePage<ChoosePortfolioPanel>(*this);
    cashPage = makePage<GetFloatPanel>(*this);
    loopPage = makePage<LoopControlPanel>(*this);
    buyPage = makePage<BuySharesPanel>(*this);
    dividendPage = makePage<ReceiveDividendsPanel>(*this);
    sellPage = makePage<SellSharesPanel>(*this);
    showIntro();

    choosePage->portfolios = portfolios;
    setTexts(cashPage, u"Starting Cash",
             u"Please enter the value of the cash reserve\nand the portfolio start date for when it was valid.");
    // The dividend and sale steps have no entry texts of their own in the step table, so what is
    // set here stays for the whole run.
    setTexts(dividendPage, u"Dividends Received", u"Specify the share code, date and amount of the dividend received");
    setTexts(sellPage, u"Shares Sold",
             u"Specify the share code, date and buy price of a stock\nheld at the portfolio start date.");
    // Comes last because it writes to the loop, purchase and cash pages, which must exist by then.
    showStepTexts(SharesHeld);
}

StartupWizard::~StartupWizard() = default;

} // namespace Korvel
