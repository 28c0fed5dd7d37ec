// The window's start-up and shutdown with the real records file in the test's
// Data folder: what is loaded, what is asked, what is saved, and that a
// shutdown runs once and never hangs.
#include "StartupHome.h"

#include "app/adverts/AdvertThread.h"
#include "app/updates/ProgramUpdater.h"
#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "foundation/RecoveryPlaces.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/Settings.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/WriteBreakage.h"
#include "tree/InvestmentTree.h"
#include "tree/InvestmentTreeItem.h"

#include "foundation/UserInteraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const String overwriteQuestion(u"Since there was a problem when you opened your\n"
                               u"portfolio file, you may not wish to save your portfolios\n"
                               u"as they appear now. Are you sure you want to save the\n"
                               u"current portfolios and overwrite the existing ones\n"
                               u"Korvel had a problem opening?");

std::string firstReplaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

bool startsWith(const String& text, const String& start)
{
    return text.compare(0, start.size(), start) == 0;
}

std::vector<String> names(const PortfolioUsers& users)
{
    std::vector<String> keys;
    for (const auto& entry : users) keys.push_back(entry.first);
    return keys;
}

std::vector<std::string> capitalRecordFiles()
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        if (entry.path().filename().string().find("CapRecord.xml") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

class WindowStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app);
    }
    void TearDown() override
    {
        SafeFileWriter::failWritesAfter(-1);
        delete window;
        processPendingEvents();
    }
    void start() { startWith(false); }
    // With the window's own tree items, or none.
    void startWith(bool realItems)
    {
        window = new StartupWindow(app);
        window->ownPortfolioItems = realItems;
        window->create();
        processPendingEvents();
    }
    void exitCommand() { window->handle(window, FXSEL(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN), nullptr); }
    // A new portfolio, as a command would add one.
    void addPortfolio(const char16_t* name) { window->m_portfolios.addPortfolio()->name()->setValue(name); }

    FX::FXApp* app = nullptr;
    StartupWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(WindowStartup, WithNoRecordsFileTheWizardRunsOnceAndNothingIsAsked)
{
    start();
    EXPECT_EQ(window->wizardRuns, 1);
    EXPECT_TRUE(window->m_startupDone);
    EXPECT_FALSE(window->m_loadProblem);
    EXPECT_TRUE(window->m_portfolioUsers.empty());
    EXPECT_TRUE(boxes.shown().empty());
}

// The start-up is nobody's request, but the wizard inside it is the user's
// own: its failures ask as any command's do.
TEST_F(WindowStartup, TheFirstStartWizardIsTheUsersOwnWork)
{
    start();
    ASSERT_EQ(window->wizardRuns, 1);
    EXPECT_FALSE(window->wizardRanUnrequested);
    EXPECT_FALSE(unrequestedWork());
}

// Two portfolios of one name: the later one is the portfolio the user works
// with; the earlier stays in the file untouched, and saving keeps both. The
// user is told at the load, and such a file never becomes the backup.
TEST_F(WindowStartup, EachPortfolioIsLoadedOncePerNameAndSavingKeepsThemAll)
{
    const std::string original = recordsText({"Growth", "Income", "Growth"});
    writeFile(recordsPath(), original);
    start();
    EXPECT_EQ(window->wizardRuns, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Warning);
    EXPECT_EQ(boxes.last().text, u"Some of your portfolio records hold values Korvel cannot use as they stand:\n\n"
                                 u"2 portfolios have the name \"Growth\"\n\n"
                                 u"Korvel shows these records as they are; please correct these values.\n"
                                 u"Until your records load without such values, \"Portfolios.xml.bak\" keeps\n"
                                 u"the last version that did.");
    EXPECT_EQ(names(window->m_portfolioUsers), (std::vector<String>{u"Growth", u"Income"}));
    EXPECT_EQ(window->m_portfolioUsers.at(u"Growth")->portfolio(), window->m_portfolios.portfolio(2));
    EXPECT_EQ(window->m_portfolios.portfolioCount(), 3u);

    boxes.answer(true);
    window->onSave(nullptr, 0, nullptr);
    EXPECT_EQ(boxes.last().text, overwriteQuestion);
    EXPECT_EQ(readFile(recordsPath()), original);
    EXPECT_FALSE(fs::exists(backupPath()));
}

// The damaged file and the last good backup both stay as they are until the
// user agrees to save over the damaged file; even then the backup keeps the
// last good version. A No holds every later change back, as the title says,
// and the Exit asks once more.
TEST_F(WindowStartup, ADamagedRecordsFileIsReportedOpensNoWizardAndSavingAsksFirst)
{
    const std::string damaged = recordsText({"Growth"}).substr(0, 150);
    const std::string lastGood = recordsText({"Growth", "Income"});
    writeFile(recordsPath(), damaged);
    writeFile(backupPath(), lastGood);
    start();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const String expected = String(u"An error occurred while loading your data.\n"
                                   u"BEFORE EXITING, please backup \"Portfolios.xml\"\n"
                                   u"and \"Portfolios.xml.bak\" from\n") +
                            String(dataFolder()) +
                            u".\nTo recover your data, either import your portfolio from backup now,\n"
                            u"or replace the data file \"Portfolios.xml\" with \"Portfolios.xml.bak\"\n"
                            u"in the above directory after exiting.\n XMLException : ";
    EXPECT_TRUE(startsWith(boxes.last().text, expected)) << boxes.last().text.toUTF8();
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(window->wizardRuns, 0);
    EXPECT_TRUE(window->m_loadProblem);
    EXPECT_TRUE(window->m_portfolioUsers.empty());

    boxes.clear();
    EXPECT_EQ(std::string(window->getTitle().text()), "Korvel");
    boxes.answer(false);
    window->onSave(nullptr, 0, nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, overwriteQuestion);
    EXPECT_EQ(readFile(recordsPath()), damaged);
    EXPECT_EQ(readFile(backupPath()), lastGood);
    EXPECT_TRUE(capitalRecordFiles().empty());
    EXPECT_EQ(std::string(window->getTitle().text()), "Korvel - changes are not being saved");

    addPortfolio(u"Fresh start");
    window->onSave(nullptr, 0, nullptr);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(readFile(recordsPath()), damaged);
    EXPECT_EQ(std::string(window->getTitle().text()), "Korvel - changes are not being saved");

    boxes.answer(true);
    exitCommand();
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[1].text, u"The changes you made to your portfolios since Korvel had a\n"
                                     u"problem opening your portfolio file have not been saved.\n"
                                     u"Do you want to save the current portfolios now and overwrite\n"
                                     u"the existing ones Korvel had a problem opening?");
    // The damaged file is kept under a name of its own before its first
    // overwrite, and the box after the question says where.
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        if (entry.path().filename().string().rfind("Portfolios not loaded ", 0) == 0)
            kept.push_back(entry.path().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), damaged);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Warning);
    EXPECT_NE(boxes.last().text.find(String(kept[0])), String::npos) << boxes.last().text.toUTF8();
    EXPECT_EQ(readFile(recordsPath()), recordsText({}).substr(0, recordsText({}).size() - 13) +
                                           "<SharePortfolio><String>Fresh start</String><HeldShares></HeldShares>"
                                           "<SoldShares></SoldShares><Dividends></Dividends><CashReserve>"
                                           "</CashReserve></SharePortfolio></Portfolios>");
    EXPECT_EQ(readFile(backupPath()), lastGood);
    EXPECT_TRUE(window->isShutdownDone());
}

// After a load problem the question whether to save over the file comes once
// in a run: a Yes lets every later change be saved at once, the Exit's too,
// and the backup still keeps the last good version.
TEST_F(WindowStartup, AfterALoadProblemTwoChangesAskOneQuestion)
{
    const std::string lastGood = recordsText({"Growth", "Income"});
    writeFile(recordsPath(), firstReplaced(recordsText({"Growth"}), "1/7/2006", "31/2/2026"));
    writeFile(backupPath(), lastGood);
    start();
    ASSERT_TRUE(window->m_loadProblem);
    boxes.clear();

    boxes.answer(true);
    addPortfolio(u"Income");
    window->onSave(nullptr, 0, nullptr);
    addPortfolio(u"Savings");
    window->onSave(nullptr, 0, nullptr);
    EXPECT_EQ(boxes.lines(), std::vector<std::string>{"question: " + overwriteQuestion.toUTF8()});
    EXPECT_NE(readFile(recordsPath()).find("<String>Savings</String>"), std::string::npos);
    EXPECT_EQ(std::string(window->getTitle().text()), "Korvel");

    exitCommand();
    EXPECT_TRUE(window->isShutdownDone());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(readFile(backupPath()), lastGood);
}

// The display goes after the user said Yes to saving over a file that did
// not load: what memory holds is saved as any other save would have.
TEST_F(WindowStartup, AfterAYesToSavingOverAFileThatDidNotLoadALostDisplaySavesTheRecords)
{
    writeFile(recordsPath(), recordsText({"Growth"}).substr(0, 150));
    start();
    ASSERT_TRUE(window->m_loadProblem);
    boxes.answer(true);
    addPortfolio(u"Income");
    window->onSave(nullptr, 0, nullptr);
    addPortfolio(u"Lost display");
    UserInteraction* previous = UserInteraction::install(nullptr);
    UserInteraction::install(previous);
    window->saveWithoutDisplay();
    UserInteraction::install(previous);
    EXPECT_NE(readFile(recordsPath()).find("<String>Lost display</String>"), std::string::npos);
}

// A damaged records file, answered Yes or No when the exit asks whether to
// save over it, then a second start and exit: the last good backup stays
// byte for byte what it was, whatever the damage and the answers.
TEST_F(WindowStartup, NoDamagedRecordsFileEverReplacesTheGoodBackup)
{
    struct Case
    {
        const char* what;
        std::string records;
        const char* report; // the start of the box shown at the load, or a line it lists
        bool realItems;     // the window's own tree items, whose building may fail too
    };
    const std::string good = recordsText({"Growth", "Income"});
    const std::string one = recordsText({"Growth"});
    const std::string parcel = "<HeldShares><HeldShare><String>BHP.AX</String><BuyEvent><Date>1/7/2006</Date>"
                               "<Constant>-5.00</Constant><Constant>12.5000</Constant><Constant>0.00</Constant>"
                               "</BuyEvent><Constant>0.0000</Constant><Constant>0.0000</Constant>"
                               "<Constant>0.0000</Constant></HeldShare></HeldShares>";
    const std::string dividend = "<Dividends><DividendEvent><String>ABC</String><Date>no date</Date>"
                                 "<Constant>1.00</Constant><Constant>0.100000</Constant><Constant>0</Constant>"
                                 "<Constant>0.00</Constant><Constant>0.0000</Constant></DividendEvent></Dividends>";
    const char* const loadFailure = "An error occurred while loading your data.";
    const Case cases[] = {
        {"cut", one.substr(0, 150), loadFailure, false},
        {"wrong root",
         firstReplaced(firstReplaced(one, "<Portfolios>", "<Portfolio>"), "</Portfolios>", "</Portfolio>"),
         loadFailure, false},
        {"bad date", firstReplaced(one, "1/7/2006", "31/2/2026"),
         "Growth, cash entry \"DEPOSIT\" on 31/2/2026: date \"31/2/2026\" is no day of the calendar", false},
        {"huge number", firstReplaced(one, "100.00", "1e400"),
         "Growth, cash entry \"DEPOSIT\" on 1/7/2006: amount \"1e400\" is too large", false},
        {"negative number of shares", firstReplaced(one, "<HeldShares></HeldShares>", parcel),
         "Growth, purchase of BHP.AX on 1/7/2006: number of shares \"-5.00\" is negative", false},
        {"duplicate names", recordsText({"Growth", "Income", "Growth"}), "2 portfolios have the name \"Growth\"",
         false},
        {"items that cannot be shown", firstReplaced(one, "<Dividends></Dividends>", dividend),
         "Growth, dividend of ABC on no date: date \"no date\" is no day of the calendar", true},
    };
    for (const Case& c : cases) {
        for (bool saveOverIt : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (saveOverIt ? ", answered Yes" : ", answered No"));
            prepareStartupHome(app);
            boxes.clear();
            writeFile(recordsPath(), c.records);
            writeFile(backupPath(), good);
            startWith(c.realItems);
            ASSERT_FALSE(boxes.shown().empty());
            EXPECT_NE(boxes.shown().front().text.find(String(c.report)), String::npos)
                << boxes.shown().front().text.toUTF8();
            EXPECT_TRUE(window->m_loadProblem);

            boxes.clear();
            boxes.answer(saveOverIt);
            exitCommand();
            // A Yes over a file that did not load keeps it aside first, and a box after the question says where.
            const std::vector<std::string> lines = boxes.lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), "question: " + overwriteQuestion.toUTF8()), lines.end());
            EXPECT_EQ(readFile(backupPath()), good);
            if (!saveOverIt) {
                EXPECT_EQ(readFile(recordsPath()), c.records);
            }
            delete window;
            window = nullptr;

            // A file the first exit emptied loads cleanly; any other is
            // reported again, and the second exit asks again: Yes.
            const bool emptied = saveOverIt && c.report == loadFailure;
            if (!emptied) boxes.answer(true);
            startWith(c.realItems);
            exitCommand();
            EXPECT_TRUE(window->isShutdownDone());
            EXPECT_EQ(readFile(backupPath()), good);
            EXPECT_EQ(boxes.unusedAnswers(), 0u);
            delete window;
            window = nullptr;
        }
    }
}

// A box taller than the screen would show none of them: the first thirty
// values are listed, the rest counted.
TEST_F(WindowStartup, ManyInvalidValuesAreListedThirtyAtMost)
{
    std::vector<std::string> portfolioNames;
    for (int i = 10; i < 42; ++i) portfolioNames.push_back("P" + std::to_string(i));
    std::string records = recordsText(portfolioNames);
    for (size_t at = records.find("1/7/2006"); at != std::string::npos; at = records.find("1/7/2006", at))
        records.replace(at, 8, "0/7/2006");
    writeFile(recordsPath(), records);
    start();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string text = boxes.last().text.toUTF8();
    EXPECT_NE(text.find("\nP39, cash entry \"DEPOSIT\" on 0/7/2006: date \"0/7/2006\" is no day of the calendar\n"
                        "and 2 more\n\nKorvel shows these records as they are"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("P40,"), std::string::npos);
    boxes.answer(false); // asked at the end
}

TEST_F(WindowStartup, AFailedStartUpIsReportedAndLeavesTheWindowUsable)
{
    writeFile(recordsPath(), recordsText({"Growth"}));
    window = new StartupWindow(app);
    window->portfolioItems = [](InvestmentTree& tree) {
        auto* total = new InvestmentTreeItem(&tree, nullptr, u"Total Investment Capital", nullptr, nullptr);
        new InvestmentTreeItem(&tree, total, u"Growth", nullptr, nullptr);
        total->setOk(false);
    };
    window->create();
    // The broken item says so when it is shown, then the start-up reports the failure.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, InvestmentTreeItem::brokenItemWarning);
    EXPECT_EQ(boxes.last().text, u"Failure during startup. You may need to restart.\n Exception : "
                                 u"There was a failure during startup. Please restart Korvel");
    EXPECT_TRUE(window->m_startupDone);
    EXPECT_TRUE(window->m_loadProblem);
    EXPECT_EQ(window->m_portfolioUsers.size(), 1u);
    boxes.answer(false); // the save at the end asks before it writes these records
}

// Sound values, but items that could not be made: the records saved on Yes
// are not all the file held, so the file never becomes the backup.
TEST_F(WindowStartup, RecordsWhoseItemsFailedNeverBecomeTheBackup)
{
    const std::string good = recordsText({"Growth", "Income"});
    writeFile(recordsPath(), recordsText({"Growth"}));
    writeFile(backupPath(), good);
    window = new StartupWindow(app);
    window->portfolioItems = [](InvestmentTree& tree) {
        auto* total = new InvestmentTreeItem(&tree, nullptr, u"Total Investment Capital", nullptr, nullptr);
        total->setOk(false);
    };
    window->create();
    EXPECT_TRUE(window->m_loadProblem);
    boxes.answer(true);
    window->onSave(nullptr, 0, nullptr);
    window->onSave(nullptr, 0, nullptr);
    EXPECT_EQ(readFile(recordsPath()), recordsText({"Growth"}));
    EXPECT_EQ(readFile(backupPath()), good);
}

// Every change is saved at once, and the backup stays the file as the run
// found it through all of the run's saves; the next run's first save makes it
// the file that run found.
TEST_F(WindowStartup, TheBackupIsTheFileAsTheRunFoundItThroughEverySave)
{
    writeFile(recordsPath(), recordsText({"Growth"}));
    start();
    const std::string first = readFile(recordsPath());
    for (const char16_t* name : {u"Income", u"Travel"}) {
        addPortfolio(name);
        window->onSave(nullptr, 0, nullptr);
        EXPECT_NE(readFile(recordsPath()), first);
        EXPECT_EQ(readFile(backupPath()), first);
    }
    const std::string last = readFile(recordsPath());
    delete window;
    window = nullptr;

    start();
    addPortfolio(u"Savings");
    window->onSave(nullptr, 0, nullptr);
    EXPECT_EQ(readFile(backupPath()), last);
}

// As on a full disk: the writer fails, the file keeps its bytes, the user is
// told, and the records stay marked changed until a save succeeds.
TEST_F(WindowStartup, AFailedSaveKeepsTheOldFileAndTheChangedFlagAndIsShown)
{
    writeFile(recordsPath(), recordsText({"Growth"}));
    start();
    addPortfolio(u"Income");
    SafeFileWriter::failWritesAfter(0);
    window->onSave(nullptr, 0, nullptr);
    SafeFileWriter::failWritesAfter(-1);
    EXPECT_EQ(readFile(recordsPath()), recordsText({"Growth"}));
    EXPECT_TRUE(window->recordsChanged());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(startsWith(boxes.last().text, u"Exception occurred while saving your data. \n"
                                              u"Your data file was left as it was before; Korvel will try again "
                                              u"at the next save. Exception : SafeFileWriter - cannot "))
        << boxes.last().text.toUTF8();

    window->onSave(nullptr, 0, nullptr);
    EXPECT_FALSE(window->recordsChanged());
    EXPECT_EQ(window->m_portfolios.portfolioCount(), 2u);
    EXPECT_NE(readFile(recordsPath()).find("<String>Income</String>"), std::string::npos);
}

TEST_F(WindowStartup, SavingSaysSoInTheStatusLineExceptDuringTheShutdown)
{
    start();
    FX::FXStatusLine* line = window->statusBar->getStatusLine();
    window->onSave(nullptr, 0, nullptr);
    EXPECT_EQ(std::string(line->getText().text()), "saving portfolio, price cache and registry settings...");
    window->setStatusText(u"Ready.");
    exitCommand();
    EXPECT_EQ(window->saves, 2);
    EXPECT_EQ(std::string(line->getText().text()), "Ready.");
}

// A request to end that comes while the start-up runs (a signal handled
// while its dialog paints) waits for the start-up, then ends the program.
TEST_F(WindowStartup, AnExitDuringTheStartUpRunsTheShutdownOnceTheStartUpIsDone)
{
    writeFile(recordsPath(), recordsText({"Growth"}));
    window = new StartupWindow(app);
    window->portfolioItems = [this](InvestmentTree&) { exitCommand(); };
    window->create();
    EXPECT_TRUE(window->m_startupDone);
    EXPECT_FALSE(window->isShutdownDone());
    EXPECT_EQ(window->saves, 0);
    EXPECT_TRUE(processEventsUntil([this] { return window->isShutdownDone(); }));
    EXPECT_EQ(window->saves, 1);
    EXPECT_TRUE(boxes.shown().empty());
}

// Exit (and Alt+F4), the window's close button and a request to end the
// program (a signal, handled on the GUI thread) all run the shutdown.
TEST_F(WindowStartup, EveryWayOfEndingRunsTheShutdown)
{
    struct Case
    {
        const char* what;
        FX::FXSelector message;
    };
    const Case cases[] = {
        {"Exit", FXSEL(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN)},
        {"the close button", FXSEL(FX::SEL_CLOSE, MainWindow::ID_MAINWINDOW)},
        {"a request to end", FXSEL(FX::SEL_SIGNAL, MainWindow::ID_SHUTDOWN)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        window->handle(window, c.message, nullptr);
        EXPECT_TRUE(window->isShutdownDone());
        EXPECT_EQ(window->saves, 1);
        delete window;
        window = nullptr;
    }
}

// Alt+F4 pressed again while the shutdown dialog is up, then Exit once more.
TEST_F(WindowStartup, ExitTwiceRunsOneShutdown)
{
    start();
    window->duringSave = [this] { exitCommand(); };
    exitCommand();
    EXPECT_EQ(window->saves, 1);
    EXPECT_TRUE(window->isShutdownDone());
    EXPECT_EQ(window->m_fileMenu, nullptr);
    exitCommand();
    EXPECT_EQ(window->saves, 1);
}

TEST_F(WindowStartup, TheShutdownSavesForgetsTheShownNoticesAndStopsTheThreads)
{
    writeFile(recordsPath(), recordsText({"Growth"}));
    start();
    Settings settings(app->reg());
    settings.write(Settings::warning(u"GrowthCRW"), 1);
    addPortfolio(u"Income");
    EXPECT_NE(window->m_advertThread, nullptr);
    exitCommand();
    EXPECT_EQ(readFile(recordsPath()), recordsText({"Growth"}).substr(0, recordsText({"Growth"}).size() - 13) +
                                           "<SharePortfolio><String>Income</String><HeldShares></HeldShares>"
                                           "<SoldShares></SoldShares><Dividends></Dividends><CashReserve>"
                                           "</CashReserve></SharePortfolio></Portfolios>");
    EXPECT_FALSE(settings.sectionExists(Settings::warningsSection));
    EXPECT_EQ(window->m_advertThread, nullptr);
    EXPECT_EQ(window->m_programUpdater, nullptr);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WindowStartup, DestroyingTheWindowWithoutTheShutdownCommandSavesEverything)
{
    writeFile(recordsPath(), recordsText({"Growth"}));
    start();
    addPortfolio(u"Income");
    delete window;
    window = nullptr;
    EXPECT_NE(readFile(recordsPath()).find("<String>Income</String>"), std::string::npos);
    EXPECT_EQ(readFile(backupPath()), recordsText({"Growth"}));
}

// Records a start-up never loaded are never written over the file.
TEST_F(WindowStartup, AWindowThatNeverStartedWritesNoRecords)
{
    writeFile(recordsPath(), recordsText({"Growth"}));
    window = new StartupWindow(app);
    delete window;
    window = nullptr;
    EXPECT_EQ(readFile(recordsPath()), recordsText({"Growth"}));
    EXPECT_FALSE(fs::exists(backupPath()));
}

// The records could not be saved at the end: the user decides whether the
// program ends without them. No keeps it running as before the Exit, and the
// next Exit tries again; a window being destroyed ends without asking.
TEST_F(WindowStartup, AFailedSaveAtTheEndAsksBeforeTheProgramEnds)
{
    struct Case
    {
        const char* what;
        bool endAnyway;
    };
    for (const Case& c : {Case{"No: keep working", false}, Case{"Yes: end anyway", true}}) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        writeFile(recordsPath(), recordsText({"Growth"}));
        start();
        addPortfolio(u"Income");
        SafeFileWriter::failWritesAfter(0);
        boxes.answer(c.endAnyway);
        exitCommand();
        SafeFileWriter::failWritesAfter(-1);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].kind, MessageBoxSink::Kind::Question);
        EXPECT_TRUE(startsWith(boxes.shown()[1].text, u"Your portfolio records could not be saved"));
        EXPECT_EQ(window->isShutdownDone(), c.endAnyway);
        EXPECT_EQ(readFile(recordsPath()), recordsText({"Growth"}));
        if (!c.endAnyway) {
            EXPECT_FALSE(window->isShuttingDown());
            EXPECT_NE(window->m_fileMenu, nullptr);
            exitCommand();
            EXPECT_TRUE(window->isShutdownDone());
            EXPECT_NE(readFile(recordsPath()).find("<String>Income</String>"), std::string::npos);
        }
        delete window;
        window = nullptr;
    }

    boxes.clear();
    writeFile(recordsPath(), recordsText({"Growth"}));
    start();
    addPortfolio(u"Income");
    SafeFileWriter::failWritesAfter(0);
    delete window;
    window = nullptr;
    SafeFileWriter::failWritesAfter(-1);
    // The failed save, then that no recovery file took the records either.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_NE(boxes.last().text.find(RecoveryPlaces::stateFolder(productName)), String::npos)
        << boxes.last().text.toUTF8();
}

// The disk refuses the records at an end with nobody to ask (a request from
// outside the program, or the window destroyed without the shutdown): they
// go to a recovery file outside the Data folder, and the next start tells
// where it is and how to bring it back.
TEST_F(WindowStartup, RecordsUnsavedWithNobodyToAskGoToARecoveryFileTheNextStartTellsOf)
{
    const WriteBreakage* breakage = nullptr;
    for (const WriteBreakage& candidate : writeBreakages())
        if (std::string(candidate.what).find("regular file") != std::string::npos) breakage = &candidate;
    ASSERT_NE(breakage, nullptr);
    const std::string data = dataFolder();
    const std::string aside = data.substr(0, data.size() - 1) + ".aside";
    const std::string recovery = RecoveryPlaces::stateFolder(productName).toUTF8();
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "the window destroyed" : "a request from outside");
        prepareStartupHome(app);
        writeFile(recordsPath(), recordsText({"Growth"}));
        start();
        addPortfolio(u"Income");
        ASSERT_TRUE(breakage->breakWriting(data, aside));
        if (destroyed) {
            delete window;
            window = nullptr;
        } else {
            window->handle(window, FXSEL(FX::SEL_SIGNAL, MainWindow::ID_SHUTDOWN), nullptr);
            EXPECT_TRUE(window->isShutdownDone());
        }
        breakage->mend(data, aside);
        delete window;
        window = nullptr;
        EXPECT_EQ(readFile(recordsPath()), recordsText({"Growth"}));
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(recovery)) files.push_back(entry.path().string());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(readFile(files[0]).find("<String>Income</String>"), std::string::npos);

        boxes.clear();
        start();
        ASSERT_EQ(boxes.shown().size(), 1u);
        const String told = boxes.last().text;
        EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Warning);
        EXPECT_NE(told.find(String(files[0])), String::npos) << told.toUTF8();
        EXPECT_NE(told.find(u"File > Import..."), String::npos) << told.toUTF8();
        EXPECT_EQ(window->m_portfolios.portfolioCount(), 1u) << "the file waits for the user's import";
        delete window;
        window = nullptr;
        boxes.clear();
    }
}

// The price cache could not be written at the end, with the records (a full
// disk) or alone (a Cache folder that cannot be written). Yes ends the
// program; No leaves the window as it was before the Exit: its menus, its
// threads and its watch over the prices, and the next Exit saves it all.
TEST_F(WindowStartup, AFailedSaveOfThePriceCacheAtTheEndEndsOnYesAndLeavesAWorkingWindowOnNo)
{
    const std::string cache = Platform::Instance()->cacheDirectory(productName).toUTF8();
    const std::string aside = cache.substr(0, cache.size() - 1) + ".aside";
    const std::string cacheFile = cache + priceCacheFilePrefix.toUTF8() + ".BHP.AX.xml";
    for (const WriteBreakage& breakage : writeBreakages())
        for (const bool endAnyway : {true, false}) {
            SCOPED_TRACE(std::string(breakage.what) + (endAnyway ? ", Yes" : ", No"));
            boxes.clear();
            fs::remove(cacheFile);
            writeFile(recordsPath(), recordsText({"Growth"}));
            start();
            addPortfolio(u"Income");
            {
                MainMutex::Lock lock(mainMutex());
                KorvelInternet::Instance()->setCachedPrice(u"BHP.AX", Date::systemToday(), 12.5);
            }
            if (!breakage.breakWriting(cache, aside)) {
                delete window;
                window = nullptr;
                break;
            }
            boxes.answer(endAnyway);
            exitCommand();
            breakage.mend(cache, aside);
            ASSERT_FALSE(boxes.shown().empty());
            EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Question);
            EXPECT_NE(boxes.last().text.find(u"Do you want to end Korvel anyway?"), String::npos)
                << boxes.last().text.toUTF8();
            for (const auto& box : boxes.shown())
                EXPECT_FALSE(startsWith(box.text, u"MainWindow::onShutdown failed.")) << box.text.toUTF8();
            EXPECT_EQ(window->isShutdownDone(), endAnyway);
            if (!endAnyway) {
                EXPECT_FALSE(window->isShuttingDown());
                EXPECT_NE(window->m_fileMenu, nullptr);
                EXPECT_NE(window->m_advertThread, nullptr);
                EXPECT_NE(window->m_programUpdater, nullptr);
                ASSERT_TRUE(KorvelInternet::hasInstance());
                EXPECT_TRUE(KorvelInternet::Instance()->updater.hasObserver(window));
                boxes.clear();
                exitCommand();
                EXPECT_TRUE(window->isShutdownDone());
                EXPECT_TRUE(boxes.shown().empty());
                EXPECT_TRUE(fs::exists(cacheFile));
                EXPECT_NE(readFile(recordsPath()).find("<String>Income</String>"), std::string::npos);
            }
            delete window;
            window = nullptr;
        }
}

// The advertisement thread waits for the main mutex, which the GUI thread
// holds three deep, as inside a command run from a dialog of another
// command: the shutdown gives the mutex up entirely while it waits for the
// thread, so the thread can end and the shutdown goes on.
TEST_F(WindowStartup, AShutdownInsideNestedCommandsWaitsForTheThreadsWithoutHanging)
{
    MainMutex::Lock outer(mainMutex());
    start();
    MainMutex::Lock middle(mainMutex());
    MainMutex::Lock inner(mainMutex());
    exitCommand();
    EXPECT_TRUE(window->isShutdownDone());
    EXPECT_EQ(mainMutex().depthOfCurrentThread(), 3u);
}
