// Exporting the records into a file of their own form and importing such files.
#include "CommandWindow.h"

#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "support/GuiApplication.h"
#include "support/HostileXMLDocuments.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Runs the window's export and import handlers against real files in a temporary folder. A test
// writes or exports a file, queues the yes or no answers its questions will need, lets a scripted
// file dialog pick the path, and then reads back message boxes, portfolios, recorded refreshes and
// files. Answers and dialog steps have to be queued before the handler is called, since the
// dialogs come up while it runs. Boxes gather up across calls until cleared, so tests clear them
// where an exact count or list matters.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\">\n";

// A records file of portfolios, each "name:deposit", as a user of another computer would send it.
std::string portfoliosFile(const std::vector<std::pair<std::string, std::string>>& portfolios)
{
    // Names and deposits go in unescaped, so that a caller can pass a reference such as "&#10;" or
    // "&secret;" and have the XML parser resolve it.
    std::string text = declaration + "<Portfolios>";
    for (const auto& [name, deposit] : portfolios)
        text += "<SharePortfolio><String>" + name +
                "</String><HeldShares></HeldShares><SoldShares></SoldShares><Dividends></Dividends><CashReserve>"
                "<CashEvent><Date>1/7/2006</Date><Constant>" +
                deposit + "</Constant><Constant>4</Constant><String>DEPOSIT</String></CashEvent></CashReserve>"
                          "</SharePortfolio>";
    return text + "</Portfolios>";
}

// The file's canonical XML, so that two files compare by content and not by incidental differences
// of notation. Errors of xmllint are joined to its output and so appear in the failure message.
// The path is put between single quotes for the shell and must hold none itself.
std::string canonical(const std::string& path)
{
    const CommandResult result = runCommand("xmllint --c14n '" + path + "' 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
}

class ImportExportTest : public CommandWindowTest
{
protected:
    // Goes through the handler as a menu command would. The driver gets its step first, because
    // the handler returns only once the file dialog is done with, and it lives just for this one
    // call.
    void exportTo(const std::string& path)
    {
        ModalDriver driver(app);
        pickFile(driver, path);
        window->onExport(nullptr, 0, nullptr);
    }
    void importFrom(const std::string& path)
    {
        ModalDriver driver(app);
        pickFile(driver, path);
        window->onImport(nullptr, 0, nullptr);
    }
    // The amount of the portfolio's first cash event, which is the first of the two Constant
    // elements in portfoliosFile: for {"Alpha", "300.00"} it gives "300.00". The portfolio must
    // exist and hold an event.
    std::string deposit(const std::string& name) const
    {
        const XMLSharePortfolio* portfolio = window->m_portfolioUsers.at(String(name))->portfolio();
        return portfolio->cashReserve()->cashEvent(0)->subElement(u"Value", 0)->value().toUTF8();
    }
    // Texts of the boxes since the last clear, in the order shown. Comparing the whole list also
    // proves that no further box came up.
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown()) texts.push_back(box.text.toUTF8());
        return texts;
    }

    // A new fixture is built for each test, so no file of one test can cause an overwrite question
    // in another.
    TemporaryFolder folder;
};

} // namespace

TEST_F(ImportExportTest, ImportingTheExportWithYesToAllReplacesEveryPortfolioWithAnIdenticalCopy)
{
    window->addPortfolio(u"Growth");
    window->addPortfolio(u"Income");
    // Just Income has a deposit when the export is written; Growth goes into the file with no cash
    // event, which the count after the import relies on.
    XMLCashEvent* deposit = window->m_portfolioUsers.at(u"Income")->portfolio()->cashReserve()->addCashEvent();
    deposit->date()->setValue(String(u"1/7/2006"));
    deposit->subElement(u"Value", 0)->setValue(String(u"250.50"));
    deposit->setType(4);
    // The angle brackets and the ampersand must be escaped on export, or the file could not be
    // parsed again; the comparison at the end would also show a description altered on the way.
    deposit->description()->setValue(String(u"DEPOSIT <opening> & more"));
    std::string title, patterns;
    {
        ModalDriver driver(app);
        pickFile(driver, folder.file("backup.xml"), &title, &patterns);
        window->onExport(nullptr, 0, nullptr);
    }
    EXPECT_EQ(title, "Export portfolios to:");
    EXPECT_EQ(patterns, "Portfolio Files (*.xml)\nAll Files (*)");
    EXPECT_EQ(boxes.last().text.toUTF8(), "Your portfolios have been exported to\n" + folder.file("backup.xml") +
                                              "\nThis can be used as a backup, or imported for a different user or "
                                              "computer.");
    boxes.clear();
    // A deposit made after the export marks the bookkeeping the import must replace.
    window->m_portfolioUsers.at(u"Growth")->portfolio()->cashReserve()->addCashEvent()->setType(4);

    // One answer for each portfolio already there, used up in the order of the questions: Growth,
    // then Income.
    boxes.answer(true);
    boxes.answer(true);
    importFrom(folder.file("backup.xml"));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{
                                "You already have a portfolio called \"Growth\"\nin your Total Capital. Do you want "
                                "to replace it with\nan imported portfolio?",
                                "You already have a portfolio called \"Income\"\nin your Total Capital. Do you want "
                                "to replace it with\nan imported portfolio?",
                                "The following share portfolios were imported:\nGrowth, Income"}));
    // The file holds Growth without events, so a count of 0 shows that the event added after the
    // export went with the replaced portfolio.
    EXPECT_EQ(window->m_portfolioUsers.at(u"Growth")->portfolio()->cashReserve()->cashEventCount(), 0u);
    EXPECT_EQ(window->m_portfolioUsers.size(), 2u);
    // One entry for the whole import, not one for each portfolio replaced, and none from the
    // export before it.
    EXPECT_EQ(window->refreshes, std::vector<bool>{true});

    // A new file name, so no overwrite question comes up and no answer has to be queued.
    exportTo(folder.file("again.xml"));
    EXPECT_EQ(canonical(folder.file("again.xml")), canonical(folder.file("backup.xml")));
}

// Records a failed start-up never loaded are never saved: an import into them
// would be lost, so it is refused before any file is chosen.
TEST_F(ImportExportTest, AnImportIsRefusedWhenTheStartUpNeverLoadedTheRecords)
{
    // The flag must be set between construction and create(), which is too late for the fixture's
    // own window. The new one is stored in the same pointer, so the helpers and the fixture go on
    // with it.
    delete window;
    window = new CommandWindow(app);
    window->loadsRecords = false;
    window->create();
    processPendingEvents();
    // This driver is given no step: the import has to end before it opens a file dialog.
    ModalDriver driver(app);
    window->onImport(nullptr, 0, nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(boxes.last().text, u"Your portfolio records were not loaded when Korvel started, so nothing can be "
                                 u"imported now:\nan imported portfolio could not be saved. Please restart Korvel.");
    EXPECT_TRUE(window->m_portfolioUsers.empty());
    EXPECT_TRUE(window->refreshes.empty());
}

// A file that was read properly but yields nothing still ends in a refresh, unlike a file that is
// refused, which leaves the list of refreshes empty.
TEST_F(ImportExportTest, AnswersOfNoImportNothingButTheViewsAreRebuiltAllTheSame)
{
    window->addPortfolio(u"Growth");
    exportTo(folder.file("backup.xml"));
    boxes.clear();
    boxes.answer(false);
    importFrom(folder.file("backup.xml"));
    EXPECT_EQ(boxes.last().text, u"No portfolios were imported.");
    EXPECT_EQ(window->portfolioNamesInFileOrder(), std::vector<std::string>{"Growth"});

    // With no portfolio in the file there is nothing to ask about, so no answer is queued.
    writeFile(folder.file("empty.xml"), declaration + "<Portfolios></Portfolios>");
    importFrom(folder.file("empty.xml"));
    EXPECT_EQ(boxes.last().text, u"No portfolios were imported.");
    EXPECT_EQ(window->refreshes, (std::vector<bool>{true, true}));
}

// The question normally concerns a portfolio the window already has; here the second Alpha meets
// the first one of the same file. Yes leaves Alpha with 300.00, No with 100.00. Income is not in
// the file and raises no question.
TEST_F(ImportExportTest, ANameTwiceInTheFileIsAskedAboutOnceAndTheAnswerDecidesWhichStays)
{
    window->addPortfolio(u"Income");
    writeFile(folder.file("twice.xml"), portfoliosFile({{"Alpha", "100.00"}, {"Beta", "200.00"}, {"Alpha", "300.00"}}));
    for (bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "Yes" : "No");
        // Both the users and the elements behind them are emptied. Otherwise the Alpha and Beta of
        // the first round would still be there in the second and bring questions of their own.
        window->m_portfolioUsers.clear();
        window->m_portfolios.removeSubElements(u"SharePortfolios");
        window->addPortfolio(u"Income");
        boxes.clear();
        boxes.answer(replace);
        importFrom(folder.file("twice.xml"));
        // One question and the closing summary. The assertion stops the test here if a box is
        // missing, before the list is indexed.
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_NE(boxes.shown()[0].text.toUTF8().find("\"Alpha\""), std::string::npos);
        // The later Alpha takes the place of the earlier one, after Beta; or the earlier one stays.
        EXPECT_EQ(window->portfolioNamesInFileOrder(),
                  replace ? (std::vector<std::string>{"Income", "Beta", "Alpha"})
                          : (std::vector<std::string>{"Income", "Alpha", "Beta"}));
        EXPECT_EQ(deposit("Alpha"), replace ? "300.00" : "100.00");
        // The summary follows the resulting order and names Alpha once, although the file holds it
        // twice.
        EXPECT_EQ(boxes.last().text.toUTF8(), replace ? "The following share portfolios were imported:\nBeta, Alpha"
                                                      : "The following share portfolios were imported:\nAlpha, Beta");
    }
}

// Each content fails at a different point, yet the outcome must be the same: a single error box,
// Growth alone in the list and no refresh. The file cut short matters most for this, as its
// portfolio X has already begun when the text ends and must not be left behind half read.
TEST_F(ImportExportTest, AFileThatIsNoPortfolioFileChangesNothing)
{
    window->addPortfolio(u"Growth");
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"not XML", "Date,Code,Price\n1/7/2006,BHP,12.50\n"},
        {"another kind of XML file", "<?xml version=\"1.0\"?><CountryOptions version=\"1\"/>"},
        {"a records file cut short", declaration + "<Portfolios><SharePortfolio><String>X</String><HeldShares>"},
        {"entities beyond any size", nestedEntitiesDocument("<Portfolios><SharePortfolio><String>&j;</String>"
                                                            "</SharePortfolio></Portfolios>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        writeFile(folder.file("import.xml"), c.content);
        importFrom(folder.file("import.xml"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
        // Finding the text at position 0 means the message starts with it; the detail after the
        // colon differs from case to case and is left open.
        EXPECT_EQ(boxes.last().text.toUTF8().rfind("Failed to decode the imported portfolios: ", 0), 0u)
            << boxes.last().text.toUTF8();
        EXPECT_EQ(window->portfolioNamesInFileOrder(), std::vector<std::string>{"Growth"});
    }
    // Checked before the entity file below is imported, since that import is free to succeed and
    // refresh the views.
    EXPECT_TRUE(window->refreshes.empty());

    // An entity naming a local file is never read: whatever the import makes of the name, it holds nothing of it.
    writeFile(folder.file("entity.xml"),
              "<?xml version=\"1.0\"?><!DOCTYPE Portfolios [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>" +
                  portfoliosFile({{"x&secret;", "1.00"}}).substr(declaration.size()));
    // The usual declaration was cut off this file because a document may have only one DOCTYPE,
    // and this one needs its own to declare the entity.
    importFrom(folder.file("entity.xml"));
    // "root" stands for the content of the named file, where that account is normally listed. The
    // loop holds whether the import refused the file or took the name without the entity.
    for (const std::string& name : window->portfolioNamesInFileOrder()) EXPECT_EQ(name.find("root"), std::string::npos);
}

TEST_F(ImportExportTest, NamesWithControlCharactersAreRefusedAndOthersKeptInTheDataFolder)
{
    window->addPortfolio(u"Growth");
    // The reference becomes a line break once parsed, which the message shows as "?". One such
    // name refuses the whole file: Fine comes first and is valid, but is not imported either.
    writeFile(folder.file("control.xml"), portfoliosFile({{"Fine", "1.00"}, {"Two&#10;Lines", "2.00"}}));
    importFrom(folder.file("control.xml"));
    EXPECT_EQ(boxes.last().text.toUTF8(),
              "No portfolios were imported: the portfolio name \"Two?Lines\" in the file holds control characters "
              "such as tabs or line breaks,\nwhich a portfolio name cannot hold.");
    EXPECT_EQ(window->portfolioNamesInFileOrder(), std::vector<std::string>{"Growth"});
    EXPECT_TRUE(window->refreshes.empty());

    // A name that reads as a path keeps its daily records inside the Data folder.
    writeFile(folder.file("path.xml"), portfoliosFile({{"../../escape", "1.00"}}));
    importFrom(folder.file("path.xml"));
    const String dataFolder = Platform::Instance()->dataDirectory(productName);
    const std::string path = window->m_portfolioUsers.at(u"../../escape")->capitalRecord().path().toUTF8();
    // The parent is compared as plain text, without resolving "..", so a record path that still
    // contained "../../" would have a different parent and fail. parent_path() drops the final
    // slash that the data folder carries, hence the one added.
    EXPECT_EQ(std::filesystem::path(path).parent_path().string() + "/", dataFolder.toUTF8());
}

TEST_F(ImportExportTest, AnImportedPortfolioStartsWithAnEmptyDailyRecord)
{
    // Daily records left behind by an earlier portfolio of the name.
    {
        window->addPortfolio(u"Reborn");
        SharePortfolioCapitalRecordUser& left = window->m_portfolioUsers.at(u"Reborn")->capitalRecord();
        for (int day : {1, 2}) left.dayCapForCreate(Date(2006, 7, day))->cashTotal()->setValue(String(u"5.00"));
        // Takes away 2 July and whatever follows, so the record saved to disk holds 1 July alone.
        left.removeDayCapsFrom(Date(2006, 7, 2));
        left.save();
        window->m_portfolioUsers.clear();
        window->m_portfolios.removeSubElements(u"SharePortfolios");
        // A separate record object loads by name from disk. It proves that the old day really is
        // there, without which the checks after the import would show nothing.
        SharePortfolioCapitalRecordUser reread(u"Reborn");
        reread.load();
        ASSERT_TRUE(reread.hasDayCapFor(Date(2006, 7, 1)));
    }
    writeFile(folder.file("reborn.xml"), portfoliosFile({{"Reborn", "5.00"}}));
    importFrom(folder.file("reborn.xml"));
    const SharePortfolioCapitalRecordUser& record = window->m_portfolioUsers.at(u"Reborn")->capitalRecord();
    EXPECT_FALSE(record.hasDayCapFor(Date(2006, 7, 1)));
    // The import is saved at once, its empty daily record with it.
    EXPECT_FALSE(record.isDirty());
    // Read from disk once more: an import that emptied the record in memory alone would let the
    // old day return at the next load.
    SharePortfolioCapitalRecordUser reread(u"Reborn");
    reread.load();
    EXPECT_FALSE(reread.hasDayCapFor(Date(2006, 7, 1)));
}

// "backup" becomes "backup.xml", while "backup.dat" and "backup.XML" already have an extension and
// stay as typed. None of the three exists beforehand, so the first loop needs no answers.
TEST_F(ImportExportTest, ExportAddsXmlOnlyToANameWithoutExtensionAndAsksBeforeOverwriting)
{
    window->addPortfolio(u"Growth");
    const struct
    {
        const char* typed;
        const char* written;
    } cases[] = {{"backup", "backup.xml"}, {"backup.dat", "backup.dat"}, {"backup.XML", "backup.XML"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        exportTo(folder.file(c.typed));
        EXPECT_TRUE(std::filesystem::exists(folder.file(c.written)));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("backup.dat.xml")));

    // Content no export could produce, so reading it back tells whether the file was touched:
    // unchanged after No, different after Yes.
    writeFile(folder.file("keep.xml"), "mine");
    boxes.clear();
    boxes.answer(false);
    exportTo(folder.file("keep.xml"));
    EXPECT_EQ(boxes.last().text.toUTF8(),
              "Do you want to overwrite the file\n" + folder.file("keep.xml") + "\nwith your exported portfolios?");
    EXPECT_EQ(readFile(folder.file("keep.xml")), "mine");
    boxes.answer(true);
    exportTo(folder.file("keep.xml"));
    EXPECT_NE(readFile(folder.file("keep.xml")), "mine");
}

// The first file dialog opens in the user's home folder, not in the folder the
// program was started from; a later one, for export or import, in the folder
// of the file last chosen, unless that folder is gone. A cancelled dialog
// leaves the folder as it was.
TEST_F(ImportExportTest, FileDialogsOpenInTheHomeFolderThenWhereTheLastFileWasChosen)
{
    window->addPortfolio(u"Growth");
    const std::string home = FX::FXSystem::getHomeDirectory().text();
    // Were the two folders the same, a dialog opening in the working folder would pass for one
    // opening in the home folder.
    ASSERT_NE(home, std::filesystem::current_path().string()) << "the test needs a home apart from the working folder";
    const std::string gone = folder.file("gone");
    std::filesystem::create_directory(gone);
    std::vector<std::string> opened;
    // Notes the folder before a step changes it. A modal window of another kind is noted as such
    // and then fails the comparison at the end.
    auto openedIn = [&](FX::FXTopWindow& modal) {
        auto* dialog = dynamic_cast<FX::FXFileDialog*>(&modal);
        opened.push_back(dialog ? dialog->getDirectory().text() : "no file dialog");
    };
    // The step runs long after pick has returned, so it copies the path. The copied openedIn still
    // refers to the one list, and all steps add to it.
    auto pick = [&](const std::string& path) {
        return [=](FX::FXTopWindow& modal) {
            openedIn(modal);
            dynamic_cast<FX::FXFileDialog&>(modal).setFilename(path.c_str());
            ModalDriver::press(modal, "OK");
        };
    };
    // Moves the dialog to another folder before cancelling. If a cancelled dialog were remembered,
    // the next one would open there and not in the temporary folder.
    auto cancelIn = [&](const std::string& path) {
        return [=](FX::FXTopWindow& modal) {
            openedIn(modal);
            dynamic_cast<FX::FXFileDialog&>(modal).setDirectory(path.c_str());
            ModalDriver::press(modal, "Cancel");
        };
    };
    // For the import in third place, which finds Growth already present. Both exports that go
    // through write new files and ask nothing.
    boxes.answer(true);
    ModalDriver driver(app);
    driver.then(pick(folder.file("backup.xml")))
        .then(cancelIn(home))
        .then(pick(folder.file("backup.xml")))
        .then(pick(gone + "/elsewhere.xml"))
        .then(cancelIn(home));
    window->onExport(nullptr, 0, nullptr);
    window->onExport(nullptr, 0, nullptr);
    window->onImport(nullptr, 0, nullptr);
    window->onExport(nullptr, 0, nullptr);
    // The fourth dialog chose a file in this folder, so it is the one remembered; removing it now
    // makes the fifth dialog fall back to the home folder.
    std::filesystem::remove_all(gone);
    window->onImport(nullptr, 0, nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{home, folder.path(), folder.path(), folder.path(), home}));
}

TEST_F(ImportExportTest, ExportWithNoPortfolioWritesAnEmptyRecordsFile)
{
    exportTo(folder.file("none.xml"));
    // Compared byte for byte, so the export must write the same declaration as the test files and
    // no line break after the last tag.
    EXPECT_EQ(readFile(folder.file("none.xml")), declaration + "<Portfolios></Portfolios>");
}

TEST_F(ImportExportTest, AFailedExportIsReportedAndLeavesTheOldFile)
{
    window->addPortfolio(u"Growth");
    writeFile(folder.file("old.xml"), "old");
    // The file exists, so the export asks first; without a Yes it would stop before writing and
    // never meet the failure.
    boxes.answer(true);
    SafeFileWriter::failWritesAfter(10);
    exportTo(folder.file("old.xml"));
    // The setting is static and outlives this export, so it is put back before anything else is
    // written.
    SafeFileWriter::failWritesAfter(-1);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(boxes.last().text.toUTF8().rfind("KorvelWindow::onExport failed.", 0), 0u) << boxes.last().text.toUTF8();
    EXPECT_EQ(readFile(folder.file("old.xml")), "old");
    // Looks through every box, not just the last, so that a success message shown before the error
    // would be noticed.
    for (const auto& box : boxes.shown()) EXPECT_EQ(box.text.toUTF8().find("have been exported"), std::string::npos);
}

TEST_F(ImportExportTest, CancelledFileDialogsDoNothing)
{
    window->addPortfolio(u"Growth");
    // Both handlers have the same signature and are called through a member pointer. Each pass
    // makes its own driver, whose single step cancels the one dialog expected.
    for (auto handler : {&KorvelWindow::onImport, &KorvelWindow::onExport}) {
        ModalDriver driver(app);
        driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
        (window->*handler)(nullptr, 0, nullptr);
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(window->refreshes.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}
