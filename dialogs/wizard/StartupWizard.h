#pragma once

#include "dialogs/wizard/Wizard.h"
#include "foundation/Date.h"
#include "records/PortfolioUsers.h"
#include "records/elements/XMLSharePortfolio.h"

#include <memory>

namespace Korvel {

class BuySharesPanel;
class ChoosePortfolioPanel;
class GetFloatPanel;
class LoopControlPanel;
class ReceiveDividendsPanel;
class SellSharesPanel;
class XMLPortfolios;

// Sets up a first portfolio: its name, the cash reserve at a start date of the
// user's choosing, then step by step the shares held at that date, the
// purchases, dividends and sales since, and the interest, deposits and
// withdrawals of the cash reserve. Each step is an entry loop: the loop page
// opens the step's entry page while its check is clear and moves to the next
// step once it is ticked; every Next on an entry page records one entry at
// once, through the portfolio's bookkeeping, into the caller's records.
//
// The portfolio exists from the first Next on the name page. Cancel (also Esc
// and the close box) removes it again with its daily capital records file;
// Finish keeps it. Going back onto an entry page takes back the entry it
// recorded, so Next there records it once more, changed or not, and never
// twice; going back to the name page gives up the portfolio made from it, so
// the name can be changed. An entry that fails half-way leaves the portfolio
// as it was.
//
// The wizard's handlers run under the main mutex; the caller runs the wizard
// with execute() while it holds it: 1 after Finish, 0 after Cancel.
//
// The class is large and split by concern across files named after it:
//   StartupWizard.cpp        construction: the pages and their texts
//   StartupWizardSteps.cpp   Next, Back and Cancel: the steps and what they record
class StartupWizard : public Wizard
{
    FXDECLARE(StartupWizard)

public:
    // The steps of the entry loop, in their order.
    enum Step {
        SharesHeld = 0,
        Purchases,
        Dividends,
        Sales,
        Interest,
        Deposits,
        Withdrawals,
    };

    // The records and the name-to-bookkeeping map are the caller's; what the
    // wizard adds to them stays after it is gone.
    StartupWizard(FX::FXWindow* owner, XMLPortfolios* portfolios, PortfolioUsers* users);
    ~StartupWizard() override;

    long onCancel(FX::FXObject* sender, FX::FXSelector sel, void* data) override;
    long onNext(FX::FXObject* sender, FX::FXSelector sel, void* data) override;
    long onBack(FX::FXObject* sender, FX::FXSelector sel, void* data) override;

    XMLPortfolios* portfolios = nullptr;
    PortfolioUsers* users = nullptr;
    ChoosePortfolioPanel* choosePage = nullptr;
    BuySharesPanel* buyPage = nullptr;
    GetFloatPanel* cashPage = nullptr;
    LoopControlPanel* loopPage = nullptr;
    ReceiveDividendsPanel* dividendPage = nullptr;
    SellSharesPanel* sellPage = nullptr;
    int phase = SharesHeld;
    Date startDate;
    SharePortfolioUser* user = nullptr;
    XMLSharePortfolio* element = nullptr;

protected:
    StartupWizard();

private:
    // The portfolio as it was before the latest entry, and where that entry was made.
    struct EntryUndo
    {
        // The entry page and its place in the history.
        size_t depth = 0;
        GUIPanel* page = nullptr;
        XMLSharePortfolio before;
        Date startDate;
        // The earliest day the entry changed.
        Date touched;
    };

    bool next();
    bool back();
    void acceptName();
    void recordCash();
    bool recordPurchase();
    void recordDividend();
    void recordSale();
    void leaveLoop();
    void openEntryPage();
    void enterStep(int step);
    // The loop page's texts for the step, and those of its entry page where the step gives them.
    void showStepTexts(int step);
    // Runs the recording of the entry on screen; a recording that fails
    // leaves the portfolio as it was. touched: the earliest day it changes.
    template <typename Record>
    void recordEntry(const Date& touched, Record&& record);
    void takeBack(const EntryUndo& undo);
    // Builds the portfolio's daily records up to the view date.
    void bringDailyRecordsUpToDate();
    // Takes the new portfolio out of the records and the map, and its daily
    // capital records file off the disk.
    void removePortfolio();
    void requestSave();
    bool refusedBeforeStart(const Date& date, const char16_t* what, const char16_t* advice);

    std::unique_ptr<EntryUndo> m_lastEntry;
    // A wizard entry has asked the window to save the records, so the file
    // may hold the portfolio.
    bool m_recordsSaved = false;
};

} // namespace Korvel
