// File > Export and File > Import carried out by the keyboard alone, under a
// window manager as a user has it: Alt+F and the entry's letter open the file
// dialog with the keys in File Name, the name typed there and Return take the
// file, and the boxes that follow are answered by keys, as the toolkit's own
// boxes are (Return for the button that has the focus, Escape for No). Keys
// go through the X server (XTEST) to whichever window has its focus; what
// counts is the file written and the portfolios read.
#include "WindowWithTheKeys.h"

#include "gui/DialogKeys.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/OnDesktop.h"
#include "support/TestEnvironment.h"
#include "support/TimerAnsweredBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The field the user types a file's name into: the one beside "File Name:".
FX::FXTextField* fileNameField(FX::FXWindow& area)
{
    for (FX::FXWindow* child = area.getFirst(); child; child = child->getNext()) {
        auto* label = dynamic_cast<FX::FXLabel*>(child);
        if (label && !dynamic_cast<FX::FXButton*>(child) && label->getText() == "File Name:")
            return dynamic_cast<FX::FXTextField*>(child->getNext());
        if (FX::FXTextField* inner = fileNameField(*child)) return inner;
    }
    return nullptr;
}

std::vector<std::string> portfolioNamesIn(const std::string& path)
{
    XMLPortfolios records;
    records.decodeFile(String(path));
    std::vector<std::string> names;
    for (unsigned i = 0; i < records.portfolioCount(); ++i)
        names.push_back(records.portfolio(i)->name()->value().toUTF8());
    return names;
}

std::string firstDepositIn(const std::string& path, const std::string& portfolio)
{
    XMLPortfolios records;
    records.decodeFile(String(path));
    for (unsigned i = 0; i < records.portfolioCount(); ++i)
        if (records.portfolio(i)->name()->value().toUTF8() == portfolio)
            return records.portfolio(i)->cashReserve()->cashEvent(0)->subElement(u"Value", 0)->value().toUTF8();
    return "no portfolio " + portfolio;
}

class WindowOverGrowthAndIncome : public WindowWithTheKeys
{
protected:
    WindowOverGrowthAndIncome() : WindowWithTheKeys({"Growth", "Income"}) {}
};

class FileDialogsByKeys : public OnDesktop<WindowOverGrowthAndIncome>
{
protected:
    // What a step saw of the file dialog.
    struct Seen
    {
        std::string title;
        std::string folder;
        bool focusInFileName = false;
        std::string typedShows;
        // The kind of widget Return was pressed in, and of its parent.
        std::string returnIn;
    };

    // A step for the next file dialog: once it has the keyboard, the name is
    // typed where the keys are and Return pressed; before Return, Alt and
    // the letter, when one is given.
    static void typeNameAndReturn(ModalDriver& driver, const std::string& name, Seen& seen,
                                  unsigned long altLetter = 0)
    {
        driver.then([name, &seen, altLetter](FX::FXTopWindow& dialog) {
            seen.title = dialog.getTitle().text();
            auto* files = dynamic_cast<FX::FXFileDialog*>(&dialog);
            FX::FXTextField* field = fileNameField(dialog);
            if (!files || !field || !awaitInputFocus(dialog.id())) {
                ADD_FAILURE() << "no file dialog with a File Name got the keyboard";
                return ModalDriver::close(dialog);
            }
            seen.folder = files->getDirectory().text();
            seen.focusInFileName = DialogKeys::focusedWidget(&dialog) == field;
            typeText(name);
            seen.typedShows = field->getText().text();
            if (altLetter) pressKey(altLetter, Mod1Mask);
            FX::FXWindow* focused = DialogKeys::focusedWidget(&dialog);
            seen.returnIn = std::string(focused->getClassName()) + " in " + focused->getParent()->getClassName();
            pressKey(XK_Return);
            closedByKeys(dialog);
        });
    }

    static void closedByKeys(FX::FXTopWindow& dialog)
    {
        if (!processEventsUntil([&dialog] { return !dialog.shown(); }, 5000)) {
            ADD_FAILURE() << "the keys did not close \"" << dialog.getTitle().text() << "\"";
            ModalDriver::close(dialog);
        }
    }

    // Alt+F and the entry's letter; the driver's step answers the file dialog
    // that opens, the keyed boxes what follows it.
    void chooseFromFileMenu(ModalDriver& driver, unsigned long entryLetter)
    {
        ASSERT_TRUE(awaitInputFocus(window->id())) << "the window does not have the keyboard";
        pressKey(XK_f, Mod1Mask);
        ASSERT_TRUE(processEventsUntil([this] { return window->m_fileMenu->shown(); }, 5000))
            << "Alt+F opens no menu";
        pressKey(entryLetter);
        EXPECT_TRUE(processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs))
            << "the file dialog never came";
    }

    void SetUp() override
    {
        OnDesktop<WindowOverGrowthAndIncome>::SetUp();
        keyedBoxes = std::make_unique<TimerAnsweredBoxes>(app, dialogWithinMs);
        keyedBoxes->answerByKeys();
    }
    void TearDown() override
    {
        keyedBoxes.reset();
        OnDesktop<WindowOverGrowthAndIncome>::TearDown();
    }

    // The toolkit's own boxes, each answered by keys.
    std::unique_ptr<TimerAnsweredBoxes> keyedBoxes;
};

// What is wrong with the stops a walk reached in the dialog: a field or
// button it never reached (what takes the focus and is shown), and a combo or
// folder box it stopped at twice, at its field and again at its arrow; such
// a box is one field.
std::vector<std::string> faultsOfStops(FX::FXWindow& dialog, std::vector<FX::FXWindow*> reached)
{
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    auto stopsWithin = [&](FX::FXWindow* area) {
        return std::count_if(reached.begin(), reached.end(),
                             [area](FX::FXWindow* widget) { return widget == area || widget->isChildOf(area); });
    };
    std::vector<std::string> faults;
    std::function<void(FX::FXWindow*)> collect = [&](FX::FXWindow* area) {
        for (FX::FXWindow* child = area->getFirst(); child; child = child->getNext()) {
            if (!child->shown()) continue;
            const bool box = dynamic_cast<FX::FXComboBox*>(child) || dynamic_cast<FX::FXTreeListBox*>(child);
            const auto stops = stopsWithin(child);
            auto* label = dynamic_cast<FX::FXLabel*>(child);
            const std::string name = std::string(child->getClassName()) + " \"" +
                                     (label ? (label->getText() + label->getTipText()).text() : "") + "\"";
            if ((box || child->canFocus()) && stops == 0) faults.push_back("never reached: " + name);
            if (box && stops > 1) faults.push_back("stopped at twice: " + name);
            if (!box) collect(child);
        }
    };
    collect(&dialog);
    return faults;
}

std::string exportedBoxText(const std::string& path)
{
    return "Your portfolios have been exported to\n" + path +
           "\nThis can be used as a backup, or imported for a different user or computer.";
}

} // namespace

TEST_F(FileDialogsByKeys, AnExportIsWrittenToTheNameTypedIntoFileNameAndItsBoxAnsweredByReturn)
{
    Seen seen;
    {
        ModalDriver driver(app, dialogWithinMs);
        typeNameAndReturn(driver, "bk3.xml", seen);
        chooseFromFileMenu(driver, XK_e);
    }
    EXPECT_EQ(seen.title, "Export portfolios to:");
    EXPECT_TRUE(seen.focusInFileName) << "the dialog opens with the focus elsewhere";
    EXPECT_EQ(seen.typedShows, "bk3.xml");
    const std::string written = seen.folder + "/bk3.xml";
    ASSERT_TRUE(std::filesystem::exists(written)) << "no file " << written;
    EXPECT_EQ(portfolioNamesIn(written), (std::vector<std::string>{"Growth", "Income"}));
    EXPECT_EQ(keyedBoxes->lines(), std::vector<std::string>{"information: " + exportedBoxText(written)});
}

// Return where the filter is chosen takes the name in File Name, as OK does.
TEST_F(FileDialogsByKeys, ReturnInTheFilterBoxWritesTheExportToTheNameTyped)
{
    Seen seen;
    {
        ModalDriver driver(app, dialogWithinMs);
        typeNameAndReturn(driver, "filtered.xml", seen, XK_i);
        chooseFromFileMenu(driver, XK_e);
    }
    EXPECT_EQ(seen.returnIn, "FXTextField in FXComboBox") << "Alt+I goes elsewhere than the filter box";
    const std::string written = seen.folder + "/filtered.xml";
    ASSERT_TRUE(std::filesystem::exists(written)) << "no file " << written;
    EXPECT_EQ(portfolioNamesIn(written), (std::vector<std::string>{"Growth", "Income"}));
    EXPECT_EQ(keyedBoxes->lines(), std::vector<std::string>{"information: " + exportedBoxText(written)});
}

// The overwrite question takes its answer from the keys: Escape keeps the
// file there, Return (on Yes, which has the focus) writes over it. The name
// is typed without its extension, which the export adds.
TEST_F(FileDialogsByKeys, TheOverwriteQuestionIsAnsweredByKeys)
{
    const std::string home = FX::FXSystem::getHomeDirectory().text();
    const std::string target = home + "/kept.xml";
    writeFile(target, "mine");
    const std::string question =
        "question: Do you want to overwrite the file\n" + target + "\nwith your exported portfolios?";
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "Return" : "Escape");
        Seen seen;
        keyedBoxes->answer(overwrite);
        {
            ModalDriver driver(app, dialogWithinMs);
            typeNameAndReturn(driver, "kept", seen);
            chooseFromFileMenu(driver, XK_e);
        }
        EXPECT_TRUE(seen.focusInFileName) << "the dialog opens with the focus elsewhere";
        EXPECT_EQ(seen.folder, home);
        if (overwrite) {
            EXPECT_EQ(keyedBoxes->lines().back(), "information: " + exportedBoxText(target));
            EXPECT_EQ(portfolioNamesIn(target), (std::vector<std::string>{"Growth", "Income"}));
        } else {
            EXPECT_EQ(keyedBoxes->lines(), std::vector<std::string>{question});
            EXPECT_EQ(readFile(target), "mine");
        }
    }
    EXPECT_EQ(keyedBoxes->lines().size(), 3u);
    EXPECT_EQ(keyedBoxes->lines().at(1), question);
}

// A file of a portfolio of a name the records hold and a new one: the
// question whether to replace it and the box that lists what came are
// answered by Return.
TEST_F(FileDialogsByKeys, AnImportIsReadFromTheNameTypedIntoFileNameAndItsBoxesAnsweredByReturn)
{
    const std::string home = FX::FXSystem::getHomeDirectory().text();
    // Income with a deposit of 100.00 where the records' Income holds 200.00.
    writeFile(home + "/incoming.xml", recordsText({"Income", "Savings"}));
    Seen seen;
    keyedBoxes->answer(true);
    {
        ModalDriver driver(app, dialogWithinMs);
        typeNameAndReturn(driver, "incoming.xml", seen);
        chooseFromFileMenu(driver, XK_i);
    }
    EXPECT_EQ(seen.title, "Import portfolios from:");
    EXPECT_TRUE(seen.focusInFileName) << "the dialog opens with the focus elsewhere";
    EXPECT_EQ(seen.typedShows, "incoming.xml");
    EXPECT_EQ(seen.folder, home);
    EXPECT_EQ(keyedBoxes->lines(),
              (std::vector<std::string>{
                  "question: You already have a portfolio called \"Income\"\nin your Total Capital. Do you want to "
                  "replace it with\nan imported portfolio?",
                  "information: The following share portfolios were imported:\nIncome, Savings"}));
    EXPECT_EQ(portfolioNamesIn(recordsPath()), (std::vector<std::string>{"Growth", "Income", "Savings"}));
    EXPECT_EQ(firstDepositIn(recordsPath(), "Income"), "100.00");
}

// From File Name, Tab goes down the dialog as it reads, a row at a time from
// left to right (the folder and its tool buttons, the list of files, File
// Name and OK, the filter and Cancel) and round to File Name; every field and
// button is a stop, a box with an arrow one stop, and Shift+Tab walks the same
// stops back. Escape cancels.
TEST_F(FileDialogsByKeys, TabWalksEveryFieldAndButtonDownTheDialogAndShiftTabBack)
{
    struct Stop
    {
        FX::FXWindow* widget;
        std::string name;
        int top, bottom, left;
    };
    // Where the focus stood at the start and after each Tab, and after each Shift+Tab.
    std::vector<Stop> forward;
    std::vector<FX::FXWindow*> backward;
    std::vector<std::string> faults;
    bool startsInFileName = false;
    {
        ModalDriver driver(app, dialogWithinMs);
        driver.then([&](FX::FXTopWindow& dialog) {
            FX::FXTextField* field = fileNameField(dialog);
            if (!field || !awaitInputFocus(dialog.id())) {
                ADD_FAILURE() << "no file dialog with a File Name got the keyboard";
                return ModalDriver::close(dialog);
            }
            auto focusStop = [&dialog] {
                FX::FXWindow* focused = DialogKeys::focusedWidget(&dialog);
                FX::FXint left = 0, top = 0;
                dialog.translateCoordinatesFrom(left, top, focused, 0, 0);
                return Stop{focused, focused->getClassName(), top, top + focused->getHeight(), left};
            };
            startsInFileName = DialogKeys::focusedWidget(&dialog) == field;
            forward.push_back(focusStop());
            for (int press = 0; press < 40 && (forward.size() == 1 || forward.back().widget != forward[0].widget);
                 ++press) {
                pressKey(XK_Tab);
                forward.push_back(focusStop());
            }
            for (size_t press = 1; press < forward.size(); ++press) {
                pressKey(XK_Tab, ShiftMask);
                backward.push_back(DialogKeys::focusedWidget(&dialog));
            }
            std::vector<FX::FXWindow*> reached;
            for (const Stop& stop : forward) reached.push_back(stop.widget);
            faults = faultsOfStops(dialog, reached);
            pressKey(XK_Escape);
            closedByKeys(dialog);
        });
        chooseFromFileMenu(driver, XK_e);
    }
    EXPECT_TRUE(startsInFileName) << "the dialog opens with the focus elsewhere";
    ASSERT_GT(forward.size(), 1u);
    std::string walk;
    for (const Stop& stop : forward)
        walk += stop.name + " (" + std::to_string(stop.left) + ", " + std::to_string(stop.top) + ") ";
    ASSERT_EQ(forward.back().widget, forward.front().widget) << "Tab never came round in " << walk;
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // One step goes up: from the last stop round to the first.
    int upward = 0;
    for (size_t i = 1; i < forward.size(); ++i) {
        const Stop& before = forward[i - 1];
        const Stop& after = forward[i];
        const bool rowBelow = after.top >= before.bottom - 2;
        const bool sameRowRight = after.top < before.bottom && before.top < after.bottom && after.left > before.left;
        if (!rowBelow && !sameRowRight) ++upward;
    }
    EXPECT_EQ(upward, 1) << "Tab goes up the dialog in " << walk;
    // Shift+Tab visits the stops before the start, the nearest first.
    std::vector<FX::FXWindow*> mirrored;
    for (size_t i = forward.size() - 1; i-- > 0;) mirrored.push_back(forward[i].widget);
    EXPECT_EQ(backward, mirrored) << "Shift+Tab does not walk back the stops of " << walk;
}
