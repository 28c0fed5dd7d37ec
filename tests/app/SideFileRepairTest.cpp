// A damaged side file of the Config folder at the start: the records load and
// show, the damaged file is kept under another name, the shipped copy takes
// its place, and the user is told which file it was.
#include "StartupHome.h"
#include "TreeTexts.h"

#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "internet/prices/KorvelInternet.h"
#include "records/country/CountryOptions.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

std::string shippedCopy(const String& name)
{
    return readFile(std::string(KORVEL_SOURCE_DATA_DIR) + "/" + name.toUTF8());
}

std::string configFile(const String& name)
{
    // The name is appended with no separator, so the directory has to end in one.
    return Platform::Instance()->configDirectory(productName).toUTF8() + name.toUTF8();
}

// Changes just the first occurrence of from. When there is none the text comes back unchanged and
// nothing is reported, so from has to match the shipped file exactly.
std::string editedCopy(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class SideFileRepairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app);
        writeFile(recordsPath(), recordsText({"Growth", "Income"}));
    }
    void TearDown() override
    {
        // Null after the case loop has deleted its last window, which delete allows; after a
        // failed assertion in the loop the window is still there and goes here.
        delete window;
        processPendingEvents();
    }
    // A start that reads every side file afresh.
    void start()
    {
        // What an earlier start in this process left is dropped, so that each case is judged by
        // its own file.
        if (KorvelInternet::hasInstance()) KorvelInternet::reset();
        CountryOptions::destroy();
        window = new StartupWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        processPendingEvents();
    }

    FX::FXApp* app = nullptr;
    StartupWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(SideFileRepairTest, ADamagedSideFileIsSetAsideAndReplacedAndThePortfoliosShow)
{
    struct Case
    {
        const char* what;
        String name;
        std::string damaged;
        const char* fault; // the start of why it could not be read
    };
    // The damaged texts come from the shipped folder, before the first start. The third stays
    // well-formed XML and changes active="quotes" to active="elsewhere", so it fails on its
    // content and not in the parser, hence its other kind of fault.
    const Case cases[] = {
        {"a cut locator file", currentPriceLocatorsFileName, shippedCopy(currentPriceLocatorsFileName).substr(0, 200),
         "XMLException : "},
        {"a locator file of another root", codeSearchLocatorsFileName,
         "<?xml version=\"1.0\"?>\n<CountryOptions version=\"1\"/>", "XMLException : "},
        {"a locator file without its active entry", historicalPricesLocatorsFileName,
         editedCopy(shippedCopy(historicalPricesLocatorsFileName), "active=\"quotes\"", "active=\"elsewhere\""),
         "Exception : SideFileRepair - no locator of the active domain \"elsewhere\""},
        {"a country file that is no XML", countryConfigFileName, "Australia: 1 July", "XMLException : "},
    };
    // One file is damaged at a time: each round ends with its file equal to the shipped copy, so
    // the next one is due exactly one box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = configFile(c.name);
        writeFile(path, c.damaged);
        boxes.clear();
        start();

        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.lines().back();
        EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Warning);
        const std::string text = boxes.last().text.toUTF8();
        // The fault is just the start of the reason, so the box is checked by its heading and its
        // ending, and the rest of the reason between them is left open.
        const std::string heading = "Korvel could not read its file\n" + path + "\n(" + c.fault;
        EXPECT_EQ(text.substr(0, heading.size()), heading);
        const std::string ending = ").\nIt has been replaced by the copy that came with Korvel; your file is kept as\n" +
                                   path + ".damaged";
        // Sizes are unsigned: with a text shorter than the ending, the subtraction below would
        // wrap round and substr would throw.
        ASSERT_GE(text.size(), ending.size());
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending);

        EXPECT_EQ(readFile(path + ".damaged"), c.damaged);
        EXPECT_EQ(readFile(path), shippedCopy(c.name));
        EXPECT_TRUE(KorvelInternet::hasInstance()) << "prices are fetched with the shipped locators";
        EXPECT_TRUE(CountryOptions::exists());
        EXPECT_FALSE(window->m_loadProblem);
        ASSERT_NE(window->totalCapItem(), nullptr);
        EXPECT_EQ(childLabels(window->totalCapItem()), (std::vector<std::string>{"Growth", "Income"}));
        EXPECT_TRUE(window->m_portfolioTree->allItemsOk());

        // The window goes before the next round resets the prices and country options, and the
        // null keeps TearDown from deleting it twice.
        delete window;
        window = nullptr;
        fs::remove(path + ".damaged");
    }
}

// Sound side files, edited or not, are the user's: nothing is set aside.
TEST_F(SideFileRepairTest, SoundSideFilesAreLeftAsTheyAre)
{
    // Version 7 makes the file differ from the shipped copy while it stays readable, so a silent
    // replacement would show in the comparison below.
    const std::string edited = editedCopy(shippedCopy(codeSearchLocatorsFileName), "version=\"1\"", "version=\"7\"");
    writeFile(configFile(codeSearchLocatorsFileName), edited);
    start();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(readFile(configFile(codeSearchLocatorsFileName)), edited);
    for (const auto& entry : fs::directory_iterator(Platform::Instance()->configDirectory(productName).toUTF8()))
        EXPECT_EQ(entry.path().string().find(".damaged"), std::string::npos) << entry.path();
}
