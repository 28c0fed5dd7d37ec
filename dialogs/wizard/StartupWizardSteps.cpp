/*
 * Carries the wizard from page to page and records what is entered. next() checks the page on
 * screen and passes it to the method that records it; phase, the current step, decides what the
 * shared purchase and cash pages mean. Entries go through recordEntry(), which copies the
 * portfolio first so that a failure or a Back can restore it. The loop page follows each entry,
 * and leaveLoop() opens another or moves phase on. element and user are set by acceptName() and
 * null again after removePortfolio().
 */
#include "dialogs/wizard/StartupWizard.h"

#include "gui/Handler.h"
#include "gui/Dialog.h"
#include "dialogs/DialogServices.h"
#include "dialogs/entry/BuySharesPanel.h"
#include "dialogs/entry/EntryChecks.h"
#include "dialogs/entry/GetFloatPanel.h"
#include "dialogs/entry/ReceiveDividendsPanel.h"
#include "dialogs/entry/SellSharesPanel.h"
#include "dialogs/wizard/ChoosePortfolioPanel.h"
#include "dialogs/wizard/LoopControlPanel.h"
#include "foundation/Platform.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/CashEventType.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"

#include <cstdio>

namespace Korvel {

namespace {

// What the loop page shows during a step, and the texts of the step's entry
// page where the step gives its own (null: the page keeps its texts).
struct StepTexts
{
    const char16_t* title;
    const char16_t* description;
    const char16_t* prompt;
    const char16_t* check;
    const char16_t* entryTitle;
    const char16_t* entryDescription;
};

// Indexed directly by Step, so the order must match the enum: Sales is 3 and takes the fourth
// entry. A new step needs its entry at the same position.
const StepTexts stepTexts[] = {
    {u"Held Shares at Start Date",
     u"In the following screens you can enter shares which\nwere already held at your chosen portfolio start date.\n",
     u"Check this button when there are no more shares\nleft to enter that were held at the portfolio start date",
     u"Finished entering already held shares?", u"Shares Already Held",
     u"Specify the share code, date and buy price of a stock\nheld at the portfolio start date."},
    {u"Shares Purchased Since the Start Date",
     u"In the following screens you can enter shares which were bought\n"
     u"anytime after the start date, including ones subsequently sold.",
     u"Check this button when there are no more shares\nleft to enter that were bought after the portfolio\n"
     u"start date.",
     u"Finished entering share purchases?", u"Shares bought",
     u"Specify the share code, date and buy price of a stock\nthat was purchased after the portfolio start date."},
    {u"Dividends Received Since the Start Date",
     u"In the following screens you can enter dividends which\nwere received anytime after the start date.",
     u"Check this button when there are no more dividends\nleft to enter that were received after the portfolio\n"
     u"start date.",
     u"Finished entering dividends?", nullptr, nullptr},
    {u"Shares Sold Since Start Date",
     u"In the following screens you can register sales of\nthe shares you have entered and since sold.",
     u"Check this button when there are no more shares\nleft to sell.", u"Finished entering share sales?", nullptr,
     nullptr},
    {u"Interest Received since Start Date",
     u"In the following screens you can enter interest\nthat you have received on your cash reserve.",
     u"Check this button when there are no more interest\ncredits left to enter.",
     u"Finished entering interest received?", u"Interest Received",
     u"Please enter the value of the interest received\nfor the date of the credit."},
    {u"Deposits Made Since Start Date",
     u"In the following screens you can enter cash deposits\nthat you have made into your cash reserve.",
     u"Check this button when there are no cash deposits\nleft to enter.", u"Finished entering cash deposits?",
     u"Deposit Made", u"Please enter the value of the cash deposit\nmade for the date of the deposit."},
    {u"Withdrawals Made Since Start Date",
     u"In the following screens you can enter cash withdrawals\nthat you have made from your cash reserve.",
     u"Check this button when there are no cash withdrawals\nleft to enter.", u"Finished entering cash withdrawals?",
     u"Withdrawal Made", u"Please enter the value of the cash withdrawal\nmade for the date of the debit."},
};

String shortDate(const Date& date)
{
    return Platform::Instance()->shortDateFormat(date);
}

String text(const FX::FXString& member)
{
    return String(member.text());
}

// recordEntry() compares this count before and after an entry to learn whether it moved cash.
unsigned cashEventCount(const XMLSharePortfolio* portfolio)
{
    return portfolio->cashReserve()->cashEventCount();
}

// The parcels held and the dividends: what an entry may add without a cash event.
unsigned entryCountWithoutCash(const XMLSharePortfolio* portfolio)
{
    const XMLHeldShares* held = portfolio->heldShares();
    // Sums over all holdings: one dividend and two shares with 2 and 1 parcels give 4. Counting
    // parcels rather than shares also notices a second parcel of a share already held.
    unsigned count = portfolio->dividends()->dividendEventCount();
    for (unsigned i = 0; i < held->heldShareCount(); ++i) count += held->heldShare(i)->buyEventCount();
    return count;
}

} // namespace

long StartupWizard::onNext(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler("StartupWizard", "onNext", this, [&] { return next() ? 1L : 0L; });
}

long StartupWizard::onBack(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler("StartupWizard", "onBack", this, [&] { return back() ? 1L : 0L; });
}

long StartupWizard::onCancel(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return runHandler("StartupWizard", "onCancel", this, [&] {
        // element is null until a name is accepted and again after Back to the name page; there is
        // then nothing to remove. The removal runs before the base class handles the cancel.
        if (element) removePortfolio();
        Wizard::onCancel(sender, sel, data);
    });
}

// Returns false when the wizard stays where it is: no page to act on, a date before the start, a
// refusal by the page, or a purchase whose date the user wants to enter again.
bool StartupWizard::next()
{
    GUIPanel* page = currentPage();
    if (!page || onFinishPage()) return false;
    // Before the forms' own checks: the sale form would refuse a day before
    // the start for want of daily records, which begin at the start.
    if (page == dividendPage && refusedBeforeStart(dividendPage->date, u"dividend", u"dividend")) return false;
    if (page == sellPage && refusedBeforeStart(sellPage->date, u"sell", u"sale")) return false;
    // The sale form checks the sale against the daily records of its date.
    if (page == sellPage) bringDailyRecordsUpToDate();
    if (!page->validate()) return false;
    // Must come before the dispatch below: leaveLoop() can reach enterStep(), which turns Back off
    // for a finished step, and enabling it afterwards would undo that.
    setBackEnabled(true);
    if (page == choosePage) acceptName();
    else if (page == cashPage) recordCash();
    else if (page == buyPage) return recordPurchase();
    else if (page == dividendPage) recordDividend();
    else if (page == sellPage) recordSale();
    else if (page == loopPage) leaveLoop();
    else advance();
    return true;
}

bool StartupWizard::back()
{
    // Back goes off until a later Next passes its page's check. This fits m_lastEntry, which holds
    // a single entry to take back.
    setBackEnabled(false);
    if (!moveBack()) return false;
    // Back onto the page of the latest entry takes the entry back: the page
    // shows it to be changed, and Next records it once more, not twice.
    if (m_lastEntry && m_lastEntry->depth == history.size() && m_lastEntry->page == currentPage()) {
        takeBack(*m_lastEntry);
        // Dropped once used, so the same entry can't be taken back a second time.
        m_lastEntry.reset();
    }
    // The name is open to change again: the portfolio made from it goes, so
    // Next makes the one now named.
    if (currentPage() == choosePage && element) removePortfolio();
    return true;
}

// Creates the portfolio and its bookkeeping. validate() has already made sure that no portfolio in
// the records has this name.
void StartupWizard::acceptName()
{
    const String name = choosePage->name();
    element = portfolios->addPortfolio();
    // The bookkeeping names the daily records file after the portfolio.
    element->name()->setValue(name);
    auto made = std::make_unique<SharePortfolioUser>(element);
    // The raw pointer is taken before the map becomes the owner; it stays usable until
    // removePortfolio() erases the map entry.
    user = made.get();
    (*users)[name] = std::move(made);
    // After a Back to the name page the sale page still holds the pointer to the bookkeeping that
    // was destroyed; filling it again replaces that with the new one.
    dividendPage->fillFromPortfolio(user, String());
    sellPage->fillFromPortfolio(user, String());
    setToPage(cashPage);
}

// One page serves four purposes, told apart by phase: the opening balance while it is SharesHeld,
// then interest, deposits and, as the default case, withdrawals.
void StartupWizard::recordCash()
{
    const Date date = cashPage->date;
    const double amount = cashPage->amount;
    const String description = text(cashPage->descriptionText);
    recordEntry(date, [&] {
        switch (phase) {
        case SharesHeld:
            // A portfolio may start without cash.
            if (!isZeroAtFourDecimals(amount)) user->addCashCredit(date, amount, CashEventType::Deposit, description);
            // Set even when the amount is zero and no event was recorded, because the later date
            // checks and the starting stock depend on it. recordEntry() noted the old value, so
            // Back restores it.
            startDate = date;
            break;
        case Interest:
            user->addCashCredit(date, amount, CashEventType::Interest, description);
            break;
        case Deposits:
            user->addCashCredit(date, amount, CashEventType::Deposit, description);
            break;
        default:
            user->addCashDebit(date, amount, CashEventType::Withdrawal, description);
            break;
        }
    });
    setToPage(loopPage);
}

// Decides between starting stock and a purchase. Starting stock is booked on startDate, whatever
// date the page shows, and moves no cash; a date equal to startDate already counts as a purchase.
bool StartupWizard::recordPurchase()
{
    const String code = text(buyPage->code);
    const String comment = text(buyPage->comment);
    const Date date = buyPage->date;
    const double number = buyPage->number, price = buyPage->price, brokerage = buyPage->brokerage;
    const auto asStartingStock = [&] {
        recordEntry(startDate, [&] { user->addBuyEvent(code, startDate, number, price, brokerage, comment); });
    };
    if (phase == SharesHeld) {
        asStartingStock();
    } else if (date < startDate) {
        // Yes returns false and leaves the page open for another date; No books the shares as
        // starting stock.
        if (MainWindow::question(String(u"You specified a buy date of ") + shortDate(date) +
                                     u",\nwhich is before your portfolio start date, " + shortDate(startDate) +
                                     u".\nDo you want to re enter the date for this? If you don't\n"
                                     u"the stock will be added as portfolio starting stock.",
                                 this))
            return false;
        asStartingStock();
    } else {
        recordEntry(date, [&] { user->buyShares(code, date, number, price, brokerage, comment); });
    }
    setToPage(loopPage);
    return true;
}

void StartupWizard::recordDividend()
{
    const Date date = dividendPage->date;
    const String code = text(dividendPage->code);
    const String foreign = dividendPage->foreign ? text(dividendPage->country) : String();
    // Looked up before recordEntry() begins, so a problem here arises while there is nothing to
    // restore.
    const auto& receiveDividend = DialogServices::required(DialogServices::installed().receiveDividend,
                                                           "StartupWizard::onNext", "the bookkeeping of dividends is");
    // The recording runs inside this call, so capturing by reference and reading the page's
    // members in it is sound.
    recordEntry(date, [&] {
        receiveDividend(*user, code, date, dividendPage->sharesHeld, dividendPage->rate, dividendPage->percentFranked,
                        dividendPage->drpShares, dividendPage->drpPrice, foreign, dividendPage->withholdingTax);
    });
    setToPage(loopPage);
}

// Relies on next() having brought the daily records up to date and validated the page, so the sale
// is booked without further checks here.
void StartupWizard::recordSale()
{
    const Date date = sellPage->date;
    const String code = text(sellPage->code);
    const String comment = text(sellPage->comment);
    recordEntry(date, [&] {
        user->sellShares(code, date, sellPage->number, sellPage->price, sellPage->brokerage, true, comment);
    });
    setToPage(loopPage);
}

// Returns true when the date was refused and the user told. With a start of 1 July, 30 June is
// refused and 1 July itself passes.
bool StartupWizard::refusedBeforeStart(const Date& date, const char16_t* what, const char16_t* entry)
{
    if (!(date < startDate)) return false;
    MainWindow::error(String(u"You specified a ") + what + u" date of " + shortDate(date) +
                          u",\nwhich is before your portfolio start date, " + shortDate(startDate) +
                          u".\nPlease re-enter the date for this, or cancel the " + entry +
                          u"\nas it won't affect your portfolio.",
                      this);
    return true;
}

void StartupWizard::leaveLoop()
{
    if (!loopPage->finishedCheck->getCheck()) {
        openEntryPage();
        return;
    }
    // The last step has to leave here: phase + 1 would be 7, one past the end of stepTexts.
    if (phase == Withdrawals) {
        showFinish();
        return;
    }
    // Nothing to sell skips the sales.
    const bool holdsShares = element->heldShares()->heldShareCount() > 0;
    // Leaving Dividends (2) leads to Sales (3) if shares are held and to Interest (4) if not;
    // every other step moves on by one.
    enterStep(phase == Dividends && !holdsShares ? Interest : phase + 1);
}

void StartupWizard::enterStep(int step)
{
    phase = step;
    showStepTexts(step);
    // The finished step stays behind: Back cannot reopen it.
    setBackEnabled(false);
    // The box is still ticked from the step just finished; left so, the next Next would skip the
    // new step without offering an entry.
    loopPage->finishedCheck->setCheck(FALSE);
    setToPage(loopPage);
}

void StartupWizard::showStepTexts(int step)
{
    const StepTexts& texts = stepTexts[step];
    loopPage->title = String(texts.title);
    loopPage->description = String(texts.description);
    loopPage->promptLabel->setText(literalLabelText(String(texts.prompt)));
    loopPage->finishedCheck->setText(literalLabelText(String(texts.check)));
    // Steps 0 and 1 use the purchase page, 4 to 6 the cash page. Dividends and Sales give null,
    // which matches their null entry texts in the table, so no String is made from a null pointer.
    GUIPanel* entryPage = step <= Purchases ? static_cast<GUIPanel*>(buyPage) : step >= Interest ? cashPage : nullptr;
    if (entryPage) {
        entryPage->title = String(texts.entryTitle);
        entryPage->description = String(texts.entryDescription);
    }
    using Amount = GetFloatPanel::Amount;
    // The opening balance is entered during SharesHeld and so gets Balance; Withdrawals gets
    // Outgoing and the steps between them Signed.
    cashPage->amountKind = step == SharesHeld ? Amount::Balance : step == Withdrawals ? Amount::Outgoing : Amount::Signed;
}

// Resets the page before showing it, so each round starts a fresh entry with the holdings of that
// moment. Back doesn't pass through here, which is why the page it returns to still shows what was
// typed.
void StartupWizard::openEntryPage()
{
    switch (phase) {
    case SharesHeld:
    case Purchases:
        buyPage->setDefaults(String());
        setToPage(buyPage);
        break;
    case Dividends:
        dividendPage->fillFromPortfolio(user, String());
        setToPage(dividendPage);
        break;
    case Sales:
        sellPage->fillFromPortfolio(user, String());
        setToPage(sellPage);
        break;
    default:
        cashPage->setDefaults();
        setToPage(cashPage);
        break;
    }
}

// Copies the portfolio, runs the recording and keeps the copy for Back if it succeeds. If it
// throws, the copy is put back and the exception passed on, so the caller never reaches its
// setToPage() and the entry page stays. element and user must be set.
template <typename Record>
void StartupWizard::recordEntry(const Date& touched, Record&& record)
{
    auto undo = std::make_unique<EntryUndo>();
    // Noted before the caller moves to the loop page, so these describe the entry page itself, as
    // back() expects.
    undo->depth = history.size();
    undo->page = currentPage();
    // The cast selects the assignment of the XMLElement base, and takeBack() uses the same one in
    // the other direction. The undo is only as complete as what that assignment copies.
    static_cast<XMLElement&>(undo->before) = *element;
    undo->startDate = startDate;
    undo->touched = touched;
    // Every entry that records a cash event has the window save the records,
    // also one that fails after it.
    const unsigned cashEvents = cashEventCount(element);
    const unsigned otherEntries = entryCountWithoutCash(element);
    const auto noteSave = [&] { m_recordsSaved = m_recordsSaved || cashEventCount(element) != cashEvents; };
    try {
        record();
    } catch (...) {
        // Has to run before takeBack(), which restores the old number of cash events and so would
        // hide that one was added, and which reads m_recordsSaved to decide whether to save again.
        noteSave();
        takeBack(*undo);
        throw;
    }
    noteSave();
    // Shares held at the start and a reinvested dividend move no cash, so
    // nothing saved them yet.
    if (cashEventCount(element) == cashEvents && entryCountWithoutCash(element) != otherEntries) {
        requestSave();
        m_recordsSaved = true;
    }
    // Replaced only after success, so a failed entry leaves the previous undo in place.
    m_lastEntry = std::move(undo);
}

void StartupWizard::takeBack(const EntryUndo& undo)
{
    // Overwrites the contents in place instead of replacing the object, so element and the pointer
    // the bookkeeping was given stay valid.
    static_cast<XMLElement&>(*element) = undo.before;
    startDate = undo.startDate;
    // Daily records from the first changed day on may include the entry being undone; those before
    // it are unaffected and stay.
    user->capitalRecord().removeDayCapsFrom(undo.touched);
    // Only needed if the file may already hold the entry; the portfolio is restored first, so the
    // save writes the earlier state.
    if (m_recordsSaved) requestSave();
}

// The days of the holdings just entered, whose closes the cache has yet to
// get, are built while the user waits for the wizard's step: the build may
// ask the site for them.
void StartupWizard::bringDailyRecordsUpToDate()
{
    // Looks unused but has to stay a named object: it lives to the end of the method and so covers
    // the refresh below.
    const SiteAskingScope askingSite;
    const auto& refresh = DialogServices::required(DialogServices::installed().refreshCapitalRecords,
                                                   "StartupWizard::onNext", "the refresh of the daily capital records is");
    refresh(*user);
}

void StartupWizard::removePortfolio()
{
    // Name and path are read first, because the objects they come from are destroyed further down.
    const String name = element->name()->value();
    const std::string capitalFile = user->capitalRecord().path().toUTF8();
    const auto entry = users->find(name);
    // Its destructor writes the daily records a last time; the file goes below.
    if (entry != users->end() && entry->second.get() == user) users->erase(entry);
    if (const auto position = portfolios->positionOf(element)) portfolios->removePortfolio(*position);
    element = nullptr;
    user = nullptr;
    // The copy belongs to the removed portfolio; kept, it could later be written over the one made
    // for the next name.
    m_lastEntry.reset();
    // The result is ignored, so a file that was never written is no obstacle.
    std::remove(capitalFile.c_str());
    // The records file on disk lists the portfolio since the wizard's entries saved it.
    if (m_recordsSaved) {
        requestSave();
        // A portfolio made afterwards under another name starts as unsaved.
        m_recordsSaved = false;
    }
}

// Calls the window's save handler directly, without a sender. Callers change the records first and
// ask for the save afterwards.
void StartupWizard::requestSave()
{
    MainWindow::Instance()->onSave(nullptr, 0, nullptr);
}

} // namespace Korvel
