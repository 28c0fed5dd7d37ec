// Loading and saving the records, and bringing the views up to date with them.
#include "app/KorvelWindow.h"

#include "app/PortfolioTreeSource.h"
#include "app/StepMark.h"
#include "app/WindowFocus.h"

#include "gui/Handler.h"
#include "gui/WaitCursor.h"
#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "records/InvalidRecordValues.h"
#include "records/RecoveryFile.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tree/InvestmentTree.h"
#include "tree/InvestmentTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"
#include "tree/watchlist/WatchlistRootTreeItem.h"

#include <exception>
#include <functional>
#include <iostream>
#include <sstream>

namespace Korvel {

namespace {

const char16_t* const overwriteQuestion = u"Since there was a problem when you opened your\n"
                                          u"portfolio file, you may not wish to save your portfolios\n"
                                          u"as they appear now. Are you sure you want to save the\n"
                                          u"current portfolios and overwrite the existing ones\n"
                                          u"Korvel had a problem opening?";

const char16_t* const exitOverwriteQuestion = u"The changes you made to your portfolios since Korvel had a\n"
                                              u"problem opening your portfolio file have not been saved.\n"
                                              u"Do you want to save the current portfolios now and overwrite\n"
                                              u"the existing ones Korvel had a problem opening?";

const char16_t* const changesNotSavedTitle = u" - changes are not being saved";

String loadFailureText(const String& dataFolder)
{
    return String(u"An error occurred while loading your data.\n"
                  u"BEFORE EXITING, please backup \"Portfolios.xml\"\n"
                  u"and \"Portfolios.xml.bak\" from\n") +
           dataFolder +
           u".\nTo recover your data, either import your portfolio from backup now,\n"
           u"or replace the data file \"Portfolios.xml\" with \"Portfolios.xml.bak\"\n"
           u"in the above directory after exiting.\n";
}

// A box taller than the screen shows nothing: past this many values it only counts the rest.
const size_t invalidValuesListed = 30;

String invalidValuesText(const InvalidRecordValues& invalid)
{
    String text(u"Some of your portfolio records hold values Korvel cannot use as they stand:\n\n");
    const std::vector<String>& lines = invalid.lines();
    for (size_t i = 0; i < lines.size() && i < invalidValuesListed; ++i) text += lines[i] + u"\n";
    if (lines.size() > invalidValuesListed)
        text += String(u"and ") + String::fromLong(long(lines.size() - invalidValuesListed)) + u" more\n";
    return text + u"\nKorvel shows these records as they are; please correct these values.\n"
                  u"Until your records load without such values, \"Portfolios.xml.bak\" keeps\n"
                  u"the last version that did.";
}

// The records file is written whole or not at all, so a failed save leaves
// the previous file in place; the changes wait in memory for the next save.
String saveFailureText(const Exception& e)
{
    return e.typeName() + u" occurred while saving your data. \n"
                          u"Your data file was left as it was before; Korvel will try again at the next save.";
}

String keptAsideText(const RecordsFile::Saved& saved, const String& path)
{
    using State = RecordsFile::PathState;
    switch (saved.state) {
    case State::OtherBytes:
        return String(u"Your portfolio records file was changed by another program after Korvel read it:\n") + path +
               u"\n\nKorvel has kept that file as\n" + saved.keptAside +
               u"\nand saves your own records in its place.\n"
               u"To use the records of the other file, choose File > Import... and open it.";
    case State::Unreadable:
        return String(u"Your portfolio records file was replaced by one Korvel may not read:\n") + path +
               u"\n\nKorvel has moved that file aside, unread, as\n" + saved.keptAside +
               u"\nand saves your own records in its place.";
    case State::DamagedAsLoaded:
        return String(u"The portfolio records file Korvel could not open at the start is kept, as it was, as\n") +
               saved.keptAside + u"\nYour current portfolios are saved in its place:\n" + path;
    default:
        return String(u"In the place of your portfolio records file there was ") + saved.whatWasThere +
               u", not a file:\n" + path + u"\n\nKorvel has saved your records there as a file in its place.";
    }
}

String keptForRecoveryText(const String& file)
{
    return String(u"Your portfolios were not saved over the portfolio file Korvel had a problem opening.\n"
                  u"They are kept, with your changes, in\n") +
           file +
           u"\n\nTo bring them back, choose File > Import... and open that file. Korvel tells of it at each\n"
           u"start until you delete it or move it elsewhere.";
}

String backupFailureText(const String& reason)
{
    return String(u"Korvel could not make this run's backup \"Portfolios.xml.bak\" of your records:\n") + reason +
           u"\n\nYour records themselves are saved. The backup is made again at the next start.";
}

// Runs every part of a save, even after one has failed, and then passes the
// first failure on, of its own kind.
class EachAttempted
{
public:
    template <typename Work>
    void attempt(Work&& work)
    {
        try {
            work();
        } catch (const Exception&) {
            if (!m_first) m_first = std::current_exception();
        }
    }
    void passFailureOn() const
    {
        if (m_first) std::rethrow_exception(m_first);
    }

private:
    std::exception_ptr m_first;
};

} // namespace

void KorvelWindow::loadPortfolios()
{
    try {
        m_recordsFile.emplace(RecordsFile::standardPath(windowTitle()));
        if (m_recordsFile->exists()) m_recordsFile->load(m_portfolios);
        // Nothing on the screen marks the read's end, after which each step
        // gives way to a request to end; a watcher outside sees it here.
        markStepPassed(*this, "records read");
        m_portfolioUsers.clear();
        for (unsigned i = 0; i < m_portfolios.portfolioCount() && !endRequestWaiting(); ++i) {
            XMLSharePortfolio* portfolio = m_portfolios.portfolio(i);
            m_portfolioUsers[portfolio->name()->value()] = std::make_unique<SharePortfolioUser>(portfolio);
        }
        // A request to end that came meanwhile leaves the records unloaded:
        // the file keeps what it holds, and the shutdown saves nothing of them.
        if (endRequestWaiting()) {
            m_portfolioUsers.clear();
            m_portfolios.reset();
            return;
        }
        reportInvalidValues();
    } catch (const Exception& e) {
        m_portfolios.reset();
        m_portfolioUsers.clear();
        noteLoadProblem();
        // The records now hold nothing of the file: it is kept before any save writes over it.
        if (m_recordsFile) m_recordsFile->markDamaged();
        String dataFolder;
        try {
            dataFolder = Platform::Instance()->dataDirectory(windowTitle());
        } catch (const Exception&) {
            // The box says what it can without the folder.
        }
        showException(loadFailureText(dataFolder), e);
    }
    m_recordsLoaded = true;
}

// Shown once, at the load, in one box: the records stay as they are, and the
// backup keeps the last records that held no such values.
void KorvelWindow::reportInvalidValues()
{
    const InvalidRecordValues invalid(m_portfolios);
    if (invalid.empty()) return;
    noteLoadProblem();
    warning(invalidValuesText(invalid));
}

// The records as they stood when the problem arose are what the file is
// known to hold, or all that is known of it: a change the user makes after
// that is what a No holds back. Records a failed save left unsaved, or that
// cannot be encoded, are no state of the file: every state counts as changed.
void KorvelWindow::noteLoadProblem()
{
    const bool first = !m_loadProblem;
    m_loadProblem = true;
    if (!first || m_recordsChanged) return;
    try {
        m_recordsAtLoadProblem = digestOfRecords();
    } catch (const Exception&) {
        m_recordsAtLoadProblem.reset();
    }
}

std::uint64_t KorvelWindow::digestOfRecords()
{
    std::ostringstream encoded;
    m_portfolios.encode(recordsDtdName, encoded);
    return RecordsFile::digestOf(encoded.str());
}

// A change taken back (a portfolio made and deleted again) is no change.
bool KorvelWindow::recordsChangedSinceLoadProblem()
{
    if (!m_loadProblem) return false;
    return !m_recordsAtLoadProblem || digestOfRecords() != *m_recordsAtLoadProblem;
}

bool KorvelWindow::savePortfolios()
{
    // Records never loaded are no records: the file keeps what it holds.
    // After a load problem, the user's No holds the records back from the
    // file; the change waits in memory, and the end keeps it for recovery.
    if (!m_recordsLoaded || (m_loadProblem && !mayOverwriteRecordsFile())) {
        m_recordsChanged = recordsChangedSinceLoadProblem();
        return false;
    }
    bool written = false;
    try {
        const RecordsFile::Saved saved = recordsFileForSave().save(m_portfolios);
        m_recordsChanged = false;
        written = true;
        tellOfSave(saved);
    } catch (const Exception& e) {
        m_recordsChanged = true;
        showException(saveFailureText(e), e);
    }
    EachAttempted capitalRecords;
    for (auto& entry : m_portfolioUsers) capitalRecords.attempt([&] { entry.second->capitalRecord().save(); });
    capitalRecords.passFailureOn();
    return written;
}

RecordsFile& KorvelWindow::recordsFileForSave()
{
    if (!m_recordsFile) m_recordsFile.emplace(RecordsFile::standardPath(windowTitle()));
    // Whatever went wrong at the start (the file, its values or its items),
    // these records are not all the file held: they never become the backup.
    if (m_loadProblem) m_recordsFile->markNotWhole();
    return *m_recordsFile;
}

// The save itself tells nobody; what it kept aside, and a backup it could
// not make, are told here, each when it happens.
void KorvelWindow::tellOfSave(const RecordsFile::Saved& saved)
{
    if (saved.told) warning(keptAsideText(saved, m_recordsFile->path()));
    if (!saved.backupFailure.empty()) warning(backupFailureText(saved.backupFailure));
}

// Records that failed to load are written with nobody to ask only when the
// user said Yes to writing them over the file.
bool KorvelWindow::recordsMayBeWrittenUnasked() const
{
    return m_recordsLoaded && (!m_loadProblem || (m_overwriteAnswer && *m_overwriteAnswer));
}

// Asked once per run, at the first save, and the answer kept: a No holds
// every later change back, which the title says until the Exit, where the
// user is asked once more.
bool KorvelWindow::mayOverwriteRecordsFile()
{
    if (!m_overwriteAnswer) m_overwriteAnswer = question(overwriteQuestion);
    else if (!*m_overwriteAnswer && shuttingDown) m_overwriteAnswer = question(exitOverwriteQuestion);
    const String title = *m_overwriteAnswer ? windowTitle() : windowTitle() + changesNotSavedTitle;
    setTitle(FX::FXString(title.toUTF8().c_str()));
    return *m_overwriteAnswer;
}

long KorvelWindow::onSave(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onSave", this, [this] {
        WaitCursor cursor(false);
        if (!shuttingDown) {
            cursor.begin();
            setStatusText(u"saving portfolio, price cache and registry settings...");
        }
        EachAttempted parts;
        // The cache holds prices, never records: a records file that did not
        // load whole is no reason to lose a price the user typed.
        parts.attempt([this] {
            if (!KorvelInternet::hasInstance()) return;
            m_cacheUnsaved = true;
            KorvelInternet::Instance()->saveCache();
            m_cacheUnsaved = false;
        });
        parts.attempt([this] { savePortfolios(); });
        parts.attempt([this] {
            Settings settings = Settings::application();
            settings.write(Settings::portfoliosSplitter, unsigned(m_portfolioSplitter->getSplit(0)));
            settings.write(Settings::watchlistsSplitter, unsigned(m_watchlistSplitter->getSplit(0)));
            settings.writeOut();
        });
        parts.passFailureOn();
    });
}

// The display is gone: what the records, the daily records and the price
// cache hold in memory is written through the engine alone, as the shutdown
// would have, and nobody is asked. Records that failed to load are written
// over the file only after the user's Yes, as when the user is asked and not
// there to answer; a change held back goes to a recovery file.
void KorvelWindow::saveWithoutDisplay()
{
    UserInteraction::install(nullptr);
    MainMutex::Lock lock(mainMutex());
    EachAttempted parts;
    if (KorvelInternet::hasInstance()) parts.attempt([] { KorvelInternet::Instance()->saveCache(); });
    if (recordsMayBeWrittenUnasked())
        parts.attempt([this] {
            try {
                recordsFileForSave().save(m_portfolios);
            } catch (const Exception&) {
                keepRecordsForRecovery(false);
                throw;
            }
        });
    else
        parts.attempt([this] {
            if (recordsChangedSinceLoadProblem()) keepRecordsForRecovery(false);
        });
    for (auto& entry : m_portfolioUsers) parts.attempt([&] { entry.second->capitalRecord().save(); });
    parts.passFailureOn();
}

// The records could not be saved, or the user said No to saving them over
// the file that did not load: they go where the next start finds them. A
// user who is there is told where; else it is said on the standard error,
// for the session's log, as every box is while nobody is there. False when
// no file could take them.
bool KorvelWindow::keepRecordsForRecovery(bool userThere)
{
    const char* const why = recordsMayBeWrittenUnasked()
                                ? "could not be saved"
                                : "were not saved over the records file Korvel had a problem opening";
    try {
        const String file = RecoveryFile::write(m_portfolios, windowTitle());
        if (userThere) information(keptForRecoveryText(file));
        else
            std::cerr << windowTitle().toUTF8() << ": your portfolio records " << why << "; they were written to "
                      << file.toUTF8() << std::endl;
        return true;
    } catch (const Exception&) {
        // The recovery file has told the user already, naming the places it tried.
        return false;
    }
}

void KorvelWindow::refreshViews(bool full)
{
    if (!full) {
        m_portfolioTree->refreshItems();
        refreshWatchlistItems();
        return;
    }
    const std::vector<FX::FXString> shown = m_portfolioTree->shownPath();
    // The keys on a table stay on the table made in its place.
    const WindowFocus::KeysOnTable keys = m_windowFocus->keysOnTable(this);
    rebuildPortfolioItems();
    m_portfolioTree->showPath(shown);
    rebuildWatchlistItems();
    m_windowFocus->giveBack(keys);
}

// The tree items of the records are made by the items themselves; the
// window only says when.
void KorvelWindow::buildTreeItems(ProgressDialog* dialog)
{
    new TotalCapTreeItem(m_portfolioTree, &m_portfolioUsers, &m_portfolios, dialog);
    m_portfolioSource = std::make_unique<PortfolioTreeSource>(m_portfolioTree);
    m_watchlistRoot = std::make_unique<WatchlistRootTreeItem>(m_watchlistTree, m_portfolioSource.get());
}

void KorvelWindow::rebuildPortfolioItems()
{
    if (TotalCapTreeItem* root = totalCapItem()) root->loadPortfolios(true, nullptr);
}

TotalCapTreeItem* KorvelWindow::totalCapItem() const
{
    return m_portfolioTree ? dynamic_cast<TotalCapTreeItem*>(m_portfolioTree->getFirstItem()) : nullptr;
}

void KorvelWindow::rebuildWatchlistItems()
{
    if (m_watchlistRoot) m_watchlistRoot->rebuild();
}

// Never the tree's own refreshItems: an item's refresh may rebuild the tree.
void KorvelWindow::refreshWatchlistItems()
{
    if (m_watchlistRoot) m_watchlistRoot->refresh();
}

Thread* KorvelWindow::priceUpdater()
{
    return KorvelInternet::hasInstance() ? &KorvelInternet::Instance()->updater : nullptr;
}

} // namespace Korvel
