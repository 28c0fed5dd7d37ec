/*
 * Builds the main window on a real FOX application and checks it from the outside: its geometry,
 * menus, command numbers, keys, tool bar, status button and icons. The window under test is a
 * recording subclass, so a menu entry, a key or a raw message ends in a handler name in calls, or
 * in minimiseCalls, instead of doing its work. Tests that need stored settings write them to the
 * application's registry before the window is built, and later read the same registry to see what
 * the window stored. The fixture owns the window and clears the "Gui Settings" section around each
 * test, so the order of the tests does not matter.
 */
#include "RecordingKorvelWindow.h"

#include "app/DateTextField.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Settings.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "tree/InvestmentTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The letter a caption underlines, from the toolkit's own record of it.
struct CaptionHotKey : FX::FXMenuCaption
{
    // The toolkit keeps hotoff protected. Naming the member through this derived struct is
    // allowed, and the resulting pointer to member belongs to FXMenuCaption, so it can be applied
    // to a caption that is not a CaptionHotKey at all. No cast of the object is needed.
    static int offset(const FX::FXMenuCaption& caption) { return caption.*(&CaptionHotKey::hotoff); }
};

// Converts to std::string so that the expectations compare contents and print readable values when
// they fail.
std::string text(const FX::FXString& s)
{
    return s.text();
}

// Each test starts from an empty "Gui Settings" section and a shown window.
class KorvelWindowTest : public ::testing::Test
{
protected:
    // Only the section is cleared here; the window is left to the test, because several tests must
    // write settings first or build the window in another way.
    void SetUp() override
    {
        app = application();
        app->reg().deleteSection(Settings::guiSection);
    }
    void TearDown() override
    {
        // A null window is fine here, as delete ignores it. A test that deletes the window itself
        // must set the pointer to null, or it would be deleted twice. The section goes last, so
        // that entries written while the window closes or the queue drains do not reach the next
        // test.
        delete window;
        processPendingEvents();
        app->reg().deleteSection(Settings::guiSection);
    }
    // Brings the window past its start-up: built, realised with create(), and the queued events
    // handled. Moves and resizes are stored only after that, so tests about storing must go
    // through here, while settings to be read at start-up must be written before the call.
    void open()
    {
        window = new RecordingKorvelWindow(app);
        window->create();
        processPendingEvents();
    }
    // Works on the application's own registry, the one the window uses, so a test sees the
    // window's writes at once and the window sees the test's.
    Settings settings() { return Settings(app->reg()); }

    // A key pressed in the window, as the accelerator text names it.
    long press(const char* accelerator)
    {
        // parseAccel packs the key code into the low 16 bits and the modifiers into the high 16,
        // the same layout as a selector, so FXSELID and FXSELTYPE can take it apart. "Ctrl+P"
        // gives 0x00040070: code 0x70, the lower-case p, and state 4, the control mask.
        const FX::FXHotKey key = FX::parseAccel(accelerator);
        FX::FXEvent event{};
        event.type = FX::SEL_KEYPRESS;
        event.code = FXSELID(key);
        event.state = FXSELTYPE(key);
        return window->handle(window, FXSEL(FX::SEL_KEYPRESS, 0), &event);
    }
    // Hands the window the message the toolkit sends after a move or resize, without really moving
    // it. The window's own size therefore changes only if the handler changes it, which is what
    // the clamping test relies on. The values must fit in a short.
    long configure(int x, int y, int w, int h)
    {
        FX::FXEvent event{};
        event.type = FX::SEL_CONFIGURE;
        event.rect = {FX::FXshort(x), FX::FXshort(y), FX::FXshort(w), FX::FXshort(h)};
        return window->handle(window, FXSEL(FX::SEL_CONFIGURE, MainWindow::ID_MAINWINDOW), &event);
    }
    // The two split values are the sizes of the first pane in each splitter, the side that holds
    // the tree in the default layout of 200.
    void expectGeometry(int x, int y, int width, int height, int portfoliosSplit, int watchlistsSplit)
    {
        EXPECT_EQ(window->getX(), x);
        EXPECT_EQ(window->getY(), y);
        EXPECT_EQ(window->getWidth(), width);
        EXPECT_EQ(window->getHeight(), height);
        EXPECT_EQ(window->m_portfolioSplitter->getSplit(0), portfoliosSplit);
        EXPECT_EQ(window->m_watchlistSplitter->getSplit(0), watchlistsSplit);
    }
    // The tool bar is reached through one of its buttons. The cast is unchecked, so the button
    // must stay a direct child of the bar.
    FX::FXComposite* mainToolBar() { return static_cast<FX::FXComposite*>(window->m_priceUpdateButton->getParent()); }

    FX::FXApp* app = nullptr;
    // Owned by the fixture and null until a test creates it, either through open() or directly;
    // TearDown deletes it.
    RecordingKorvelWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

struct MenuEntry
{
    const char* text; // as written, with the mnemonic mark, a tab and the accelerator
    const char* handler;
};
// A null text marks a separator, so loops must test text before they build a string from it or
// from the handler.
const MenuEntry separator{nullptr, nullptr};

// The title uses the same notation as the entries, and the entries stand in the order of the
// widgets in the pane.
struct Menu
{
    const char* title;
    std::vector<MenuEntry> entries;
};

// The order matters: the menu test pairs the menu at index m with the pane at index m of its own
// array, so a menu added here needs a pane added at the same place there.
const std::vector<Menu> menus = {
    {"&File",
     {{"New &Portfolio...\tCtrl+P", "onNewPortfolio"},
      {"New &Watchlist...\tCtrl+W", "onNewWatchlist"},
      separator,
      {"New Portfolio &Wizard...", "onWizard"},
      separator,
      {"&Save...\tCtrl+S", "onSave"},
      {"&Import...", "onImport"},
      {"&Export...", "onExport"},
      separator,
      {"&Minimise\tEsc", "minimise"},
      separator,
      {"E&xit\tAlt-F4", "shutdown"}}},
    {"&Portfolios",
     {{"&New Portfolio...\tCtrl+P", "onNewPortfolio"},
      {"&Buy Shares...\tCtrl+B", "onBuy"},
      {"&Sell Shares...\tCtrl+L", "onSell"},
      {"Receive a &Dividend...\tCtrl+D", "onDividends"},
      {"Receive &Interest...\tCtrl+I", "onInterest"},
      {"Deposit &Cash...", "onDepositCash"},
      {"&Withdraw Cash...", "onWithdrawCash"}}},
    {"&Reports",
     {{"Report for last &month...", "onReportLastMonth"},
      {"Report for last &financial quarter...", "onReportLastFQ"},
      {"Report for last &calendar quarter...", "onReportLastCQ"},
      {"Report for last financial &year...", "onReportLastFY"},
      {"Report for last ca&lendar year...", "onReportLastCY"},
      {"Custom &Report...", "onReportCustom"}}},
    {"&Tools",
     {{"Check For &Updates...\tCtrl+U", "onCheckUpdates"},
      {"Refresh &Prices\tCtrl+R", "onRefreshPrices"},
      separator,
      {"&Options...\tCtrl+O", "onSettings"}}},
    {"&Help\tCtrl+H",
     {{"&Online Help...\tCtrl+F", "onFAQ"},
      {"Feedback or Suggestion?", "onFeedback"},
      separator,
      {"&About...\tCtrl+A", "onAbout"}}},
};

// "New &Portfolio...\tCtrl+P" shows "New Portfolio..." with P underlined and Ctrl+P beside it.
struct Written
{
    std::string label;
    // Stays -1 when the text has no mark, as in "Feedback or Suggestion?", which is also what the
    // toolkit records for a caption without a hot key.
    int hotOffset = -1;
    std::string accelerator;
};
// Splits the notation at the first tab and takes the mark out of the caption. "E&xit\tAlt-F4"
// gives the label "Exit", hotOffset 1 because one letter was already in the label when the mark
// came, and the accelerator "Alt-F4". The offset counts letters of the label, not of the written
// text.
Written parseWritten(const std::string& written)
{
    Written result;
    // Without a tab, find returns npos and substr takes the whole text, so everything is caption
    // and the accelerator stays empty.
    const std::string caption = written.substr(0, written.find('\t'));
    for (char c : caption) {
        if (c == '&') result.hotOffset = int(result.label.size());
        else result.label += c;
    }
    if (written.find('\t') != std::string::npos) result.accelerator = written.substr(written.find('\t') + 1);
    return result;
}

} // namespace

// Does without the fixture because the settings have to be in place before the constructor runs,
// and a plain KorvelWindow is enough. The window is never created or shown: reading the options is
// the constructor's work.
TEST(KorvelWindow, IsTitledKorvelAndReadsTheOptionsWhenBuilt)
{
    FX::FXApp* app = application();
    RecordingMessageBoxes boxes;
    Settings stored(app->reg());
    stored.write(Settings::currentPriceUpdateMins, 3u);
    stored.write(Settings::trayFormat, String(u"Super"));
    auto* window = new KorvelWindow(app);
    EXPECT_EQ(window->getTitle(), "Korvel");
    EXPECT_EQ(window->windowTitle(), String(u"Korvel"));
    EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 3u);
    EXPECT_EQ(OptionsDialog::TrayFormat, String(u"Super"));
    // Nothing is written for this entry, so 8 is the value the window takes when none is stored.
    EXPECT_EQ(OptionsDialog::HistoricalPriceUpdateHours.load(), 8u);
    delete window;
    // The fixture clears just the gui section, so this test removes the operation section itself;
    // otherwise the 3 minutes and the format would still be there for later tests.
    app->reg().deleteSection(Settings::operationSection);
}

TEST_F(KorvelWindowTest, WithNoSettingsOpensAtTheDefaultGeometryWithBothTrees)
{
    open();
    expectGeometry(100, 100, 1024, 720, 200, 200);

    // The tab book holds a tab and its page in turn, so two tabs make four children. Fatal on a
    // mismatch, since the loop below indexes and casts these children without checking.
    ASSERT_EQ(window->m_tabBook->numChildren(), 4);
    struct Page
    {
        const char* caption;
        FX::FXIcon* icon;
        // Adding 127 before dividing by 255 rounds to the nearest value. It shows in the green of
        // DarkOliveGreen4: 155 x 255 + 139 x 100 = 53425 would divide down to 209, while 53552
        // gives 210.
        FX::FXColor colour; // the named colour laid over white at 100/255
        InvestmentTree* tree;
        FX::FXSplitter* splitter;
    } pages[] = {
        // DarkOliveGreen4 (110, 139, 61): red (155 x 255 + 110 x 100 + 127) / 255 = 198, ...
        {"  Portfolios  ", ProgramIcons::lent(&ProgramIcons::portfoliosTab), FXRGB(198, 210, 179), window->m_portfolioTree,
         window->m_portfolioSplitter},
        // SteelBlue (70, 130, 180): red (155 x 255 + 70 x 100 + 127) / 255 = 182, ...
        {"  Watchlists  ", ProgramIcons::lent(&ProgramIcons::watchlistsTab), FXRGB(182, 206, 226), window->m_watchlistTree,
         window->m_watchlistSplitter},
    };
    for (int i = 0; i < 2; ++i) {
        // Tab i is at index 2i and its page at 2i + 1: Portfolios at 0 and 1, Watchlists at 2 and
        // 3.
        auto* tab = static_cast<FX::FXTabItem*>(window->m_tabBook->childAtIndex(2 * i));
        EXPECT_EQ(text(tab->getText()), pages[i].caption);
        EXPECT_EQ(tab->getIcon(), pages[i].icon);
        EXPECT_EQ(tab->getBackColor(), pages[i].colour);
        EXPECT_EQ(tab->getFont(), window->m_tabFont.get());
        EXPECT_EQ(window->m_tabBook->childAtIndex(2 * i + 1), pages[i].splitter);
        EXPECT_EQ(pages[i].tree->headerBackColour(), pages[i].colour);
        EXPECT_EQ(pages[i].tree->headerTextColour(), FXRGB(0, 0, 0));
        EXPECT_NE(pages[i].tree->panelParent(), nullptr);
        // One frame lies between the tree and the splitter, hence the two steps up.
        EXPECT_EQ(pages[i].tree->getParent()->getParent(), pages[i].splitter);
    }
    // The same number that the command test expects to reach onTabBook, so changing tabs ends in
    // that handler.
    EXPECT_EQ(window->m_tabBook->getSelector(), 65u);
    EXPECT_EQ(window->m_advertFrame->getHeight(), 60);
    // The toolkit counts font sizes in tenths of a point, so this is 10 point.
    EXPECT_EQ(window->m_tabFont->getSize(), 100u);
    EXPECT_EQ(window->m_tabFont->getWeight(), FX::FXuint(FX::FXFont::Bold));
}

TEST_F(KorvelWindowTest, OpensWhereItWasLeft)
{
    Settings stored = settings();
    // The six values differ from each other and from the defaults, so an entry that is ignored or
    // mixed up with another shows in the geometry. They must be written before open(), which is
    // when they are read.
    stored.write(Settings::mainX, 250u);
    stored.write(Settings::mainY, 60u);
    stored.write(Settings::mainWidth, 1000u);
    stored.write(Settings::mainHeight, 700u);
    stored.write(Settings::portfoliosSplitter, 230u);
    stored.write(Settings::watchlistsSplitter, 190u);
    open();
    expectGeometry(250, 60, 1000, 700, 230, 190);
}

TEST_F(KorvelWindowTest, BeforeTheStartUpIsDoneAnySizeIsTakenAndNothingStored)
{
    // Neither create() nor the event queue runs here, so the start-up is still unfinished when the
    // configure message comes. The size is far below the minimum used later, and the missing
    // section proves that not one entry was written.
    window = new RecordingKorvelWindow(app);
    configure(30, 40, 120, 90);
    EXPECT_FALSE(settings().sectionExists(Settings::guiSection));
}

TEST_F(KorvelWindowTest, AfterTheStartUpMovesAndResizesAreKeptWithinTheMinimumAndStored)
{
    open();
    Settings stored = settings();
    // A row is the rectangle reported to the window and what should be stored for it. In the third
    // row x is 0 and y is -5 and neither is stored, so a position on the edge counts as off it. In
    // the last row the height 300 is under the minimum of 400 but is left alone, because a width
    // of 0 turns the clamping off.
    struct Case
    {
        const char* what;
        int x, y, w, h;
        // The minimum width depends on how wide the tool bar's contents turn out, so the table has
        // no number for it; the test measures the layout instead.
        bool clampWidth;
        int expectedHeight;                          // of the window and of the stored entry
        int storedX, storedY, storedW, storedH;      // -1: the entry left as it was
    } cases[] = {
        {"large enough", 30, 40, 1000, 700, false, 700, 30, 40, 1000, 700},
        {"too small both ways", 50, 60, 100, 100, true, 400, 50, 60, -1, 400},
        {"off the left and top edges", 0, -5, 900, 500, false, 500, -1, -1, 900, 500},
        {"no width: nothing clamped", 20, 25, 0, 300, false, -1, 20, 25, -1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marker values that occur in no row, written afresh for each case, so an entry the window
        // left alone can be told from one it rewrote.
        stored.write(Settings::mainX, 111u);
        stored.write(Settings::mainY, 122u);
        stored.write(Settings::mainWidth, 777u);
        stored.write(Settings::mainHeight, 555u);
        // A known starting size that no row uses. If it is still 850 wide after the message, the
        // window did not resize itself.
        window->resize(850, 650);
        EXPECT_EQ(configure(c.x, c.y, c.w, c.h), 1);
        // A stored -1 in the row stands for the marker value: the third row expects 111 for x and
        // 122 for y.
        EXPECT_EQ(int(stored.read(Settings::mainX)), c.storedX < 0 ? 111 : c.storedX);
        EXPECT_EQ(int(stored.read(Settings::mainY)), c.storedY < 0 ? 122 : c.storedY);
        EXPECT_EQ(int(stored.read(Settings::mainHeight)), c.storedH < 0 ? 555 : c.storedH);
        if (c.clampWidth) {
            // At the minimum width the left group of the tool bar ends exactly
            // where the view-date group begins.
            window->layout();
            // The layout has to be done first, since the button positions are read straight from
            // the widgets.
            EXPECT_EQ(window->m_priceUpdateButton->getX() + window->m_priceUpdateButton->getWidth(),
                      window->m_backWeekButton->getX());
            // The raised width is what must be stored, not the 100 that was reported; the last
            // check of this branch rules out that the window simply took the 100.
            EXPECT_EQ(int(stored.read(Settings::mainWidth)), window->getWidth());
            EXPECT_EQ(window->getHeight(), 400);
            EXPECT_GT(window->getWidth(), 100);
        } else {
            EXPECT_EQ(int(stored.read(Settings::mainWidth)), c.storedW < 0 ? 777 : c.storedW);
            EXPECT_EQ(window->getWidth(), 850) << "not resized";
        }
    }
}

TEST_F(KorvelWindowTest, EveryMenuEntryReadsAsWrittenAndReachesItsCommand)
{
    open();
    // In the same order as the menus table, since both are indexed by m.
    FX::FXMenuPane* panes[] = {window->m_fileMenu, window->m_portfoliosMenu, window->m_reportsMenu,
                               window->m_toolsMenu, window->m_helpMenu};
    FX::FXWindow* title = window->menuBar->getFirst();
    for (size_t m = 0; m < menus.size(); ++m) {
        const Menu& menu = menus[m];
        SCOPED_TRACE(menu.title);
        ASSERT_NE(title, nullptr);
        auto* menuTitle = dynamic_cast<FX::FXMenuTitle*>(title);
        ASSERT_NE(menuTitle, nullptr);
        const Written titleWritten = parseWritten(menu.title);
        EXPECT_EQ(text(menuTitle->getText()), titleWritten.label);
        EXPECT_EQ(CaptionHotKey::offset(*menuTitle), titleWritten.hotOffset);
        EXPECT_EQ(menuTitle->getMenu(), panes[m]);
        title = title->getNext();

        // The widgets are walked in step with the table, one sibling per entry. A missing widget
        // ends the test at the fatal check, before the null pointer is used.
        FX::FXWindow* child = panes[m]->getFirst();
        for (const MenuEntry& entry : menu.entries) {
            ASSERT_NE(child, nullptr);
            if (!entry.text) {
                EXPECT_NE(dynamic_cast<FX::FXSeparator*>(child), nullptr);
                child = child->getNext();
                continue;
            }
            SCOPED_TRACE(entry.text);
            auto* command = dynamic_cast<FX::FXMenuCommand*>(child);
            ASSERT_NE(command, nullptr);
            const Written written = parseWritten(entry.text);
            EXPECT_EQ(text(command->getText()), written.label);
            EXPECT_EQ(text(command->getAccelText()), written.accelerator);
            EXPECT_EQ(CaptionHotKey::offset(*command), written.hotOffset);
            EXPECT_EQ(command->getTarget(), window);

            // Cleared for each entry, so that comparing the whole vector also catches a command
            // that runs twice or reaches a second handler.
            window->calls.clear();
            window->minimiseCalls = 0;
            // The message a menu command gets when its accelerator is pressed. It forwards its own
            // command to the target, so the entry is run without popping up the pane.
            command->handle(command, FXSEL(FX::SEL_COMMAND, FX::FXMenuCommand::ID_ACCEL), nullptr);
            const std::vector<std::string> expected{entry.handler};
            // Minimising is counted in a field of its own and not by name in calls. The else
            // belongs to this if, although the macro contains an if itself: the test library
            // writes its macros to keep that pairing.
            if (std::string(entry.handler) == "minimise") EXPECT_EQ(window->minimiseCalls, 1);
            else EXPECT_EQ(window->calls, expected);
            child = child->getNext();
        }
        EXPECT_EQ(child, nullptr) << "no entries beyond the list";
    }
    // The title has moved on once per menu, so null here means the bar has no further menu.
    EXPECT_EQ(title, nullptr);
}

TEST_F(KorvelWindowTest, EachCommandNumberReachesItsHandler)
{
    window = new RecordingKorvelWindow(app, true);
    window->create();
    struct Case
    {
        // The numbers are written out instead of taken from the window's enum, so inserting or
        // moving a constant there fails this test. Both 63 and 93 lead to onAbout.
        FX::FXuint type;
        FX::FXSelector id;
        // Null is expected for 98 and 103, the numbers that the tool bar test finds on the date
        // field and on the grey forward buttons: using those controls sends a message that does
        // nothing.
        const char* handler; // null: nobody answers
    } cases[] = {
        {FX::SEL_COMMAND, 61, "shutdown"},           {FX::SEL_COMMAND, 63, "onAbout"},
        {FX::SEL_COMMAND, 64, "onRestore"},          {FX::SEL_COMMAND, 65, "onTabBook"},
        {FX::SEL_COMMAND, 66, "onNewPortfolio"},     {FX::SEL_COMMAND, 67, "onNewWatchlist"},
        {FX::SEL_COMMAND, 68, "onSave"},             {FX::SEL_COMMAND, 69, "onWizard"},
        {FX::SEL_COMMAND, 70, "onImport"},           {FX::SEL_COMMAND, 71, "onExport"},
        {FX::SEL_COMMAND, 72, "onBuy"},              {FX::SEL_COMMAND, 73, "onSell"},
        {FX::SEL_COMMAND, 74, "onDividends"},        {FX::SEL_COMMAND, 75, "onInterest"},
        {FX::SEL_COMMAND, 76, "onDepositCash"},      {FX::SEL_COMMAND, 77, "onWithdrawCash"},
        {FX::SEL_COMMAND, 78, "onReportLastMonth"},  {FX::SEL_COMMAND, 79, "onReportLastFQ"},
        {FX::SEL_COMMAND, 80, "onReportLastCQ"},     {FX::SEL_COMMAND, 81, "onReportLastFY"},
        {FX::SEL_COMMAND, 82, "onReportLastCY"},     {FX::SEL_COMMAND, 83, "onReportCustom"},
        {FX::SEL_COMMAND, 84, "onCheckUpdates"},     {FX::SEL_COMMAND, 85, "onRefreshPrices"},
        {FX::SEL_COMMAND, 86, "onSettings"},         {FX::SEL_COMMAND, 87, "onFAQ"},
        {FX::SEL_COMMAND, 92, "onFeedback"},         {FX::SEL_COMMAND, 93, "onAbout"},
        {FX::SEL_LEFTBUTTONPRESS, 95, "onClickAd1"}, {FX::SEL_LEFTBUTTONPRESS, 96, "onClickAd2"},
        {FX::SEL_COMMAND, 97, "onChangeStatus"},     {FX::SEL_COMMAND, 98, nullptr},
        {FX::SEL_COMMAND, 99, "onForwardViewDate"},  {FX::SEL_COMMAND, 100, "onFForwardViewDate"},
        {FX::SEL_COMMAND, 101, "onBackViewDate"},    {FX::SEL_COMMAND, 102, "onBBackViewDate"},
        {FX::SEL_COMMAND, 103, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        window->calls.clear();
        // No sender and no event are passed, so a handler reached from here must not look at
        // either. A selector with no entry in the message map makes handle return 0.
        const long handled = window->handle(nullptr, FXSEL(c.type, c.id), nullptr);
        if (c.handler) {
            EXPECT_EQ(handled, 1);
            EXPECT_EQ(window->calls, std::vector<std::string>{c.handler});
        } else {
            EXPECT_EQ(handled, 0);
            EXPECT_TRUE(window->calls.empty());
        }
    }
}

TEST_F(KorvelWindowTest, KeysRunTheirCommandOnceAndEscMinimises)
{
    open();
    struct Case
    {
        // The toolkit reads "+" and "-" between modifier and key alike, so "Alt+F4" here is the
        // key that the File menu writes as "Alt-F4".
        const char* key;
        std::vector<std::string> calls;
        int minimised;
    } cases[] = {
        {"Ctrl+P", {"onNewPortfolio"}, 0}, // in two menus, still one command
        {"Ctrl+B", {"onBuy"}, 0},
        {"Ctrl+L", {"onSell"}, 0},
        {"Ctrl+R", {"onRefreshPrices"}, 0},
        {"Alt+F4", {"shutdown"}, 0},
        {"Esc", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        window->calls.clear();
        window->minimiseCalls = 0;
        press(c.key);
        // An exact comparison: for Esc the list must be empty, as the key is seen only in
        // minimiseCalls.
        EXPECT_EQ(window->calls, c.calls);
        EXPECT_EQ(window->minimiseCalls, c.minimised);
    }
}

TEST_F(KorvelWindowTest, TheToolBarHoldsItsButtonsInOrderWithTheViewDateGroupAtTheRight)
{
    open();
    // Describes a widget by its place in the bar. A null tip means a spacer unless the id is 98,
    // and an empty tip is a real button that shows no tip.
    struct Child
    {
        const char* tip; // null: a spacer
        const char* help;
        FX::FXIcon* icon;
        FX::FXSelector id;
    };
    const Child spacer{nullptr, nullptr, nullptr, 0};
    const Child expected[] = {
        {"New Portfolio", "Creates a new portfolio", window->m_icons->newPortfolio.get(), 66},
        {"New Watchlist", "Creates new watchlist", window->m_icons->newWatchlist.get(), 67},
        spacer, spacer, spacer,
        {"Buy Shares", "Register the purchase of shares", window->m_icons->buy.get(), 72},
        {"Sell Shares", "Register the sale of shares", window->m_icons->sell.get(), 73},
        spacer, spacer,
        {"Receive a Dividend", "Register the receipt of a dividend", window->m_icons->dividend.get(), 74},
        {"Receive Interest", "Register interest received", window->m_icons->interest.get(), 75},
        spacer, spacer,
        {"Deposit Cash", "Register cash deposit", window->m_icons->deposit.get(), 76},
        {"Withdraw Cash", "Register cash withdrawal", window->m_icons->withdrawCash.get(), 77},
        spacer, spacer, spacer,
        {"Report", "Generate a report", window->m_icons->report.get(), 83},
        spacer, spacer, spacer,
        {"Price Update", "Get the latest prices for held and watched shares", window->m_icons->priceUpdate.get(), 85},
        {"", "", window->m_icons->forwardWeekGrey.get(), 103},
        {"", "", window->m_icons->forwardDayGrey.get(), 103},
        {nullptr, nullptr, nullptr, 98}, // the date field
        {"Back a day", "Move the view date for your capital back a day", window->m_icons->backDay.get(), 101},
        {"Back a week", "Move the view date for your capital back a week", window->m_icons->backWeek.get(), 102},
    };
    // Children come in the order they were made. The view-date group is packed from the right, so
    // its first child, forward a week, ends up rightmost, and the table lists that group in
    // reverse of what the user sees.
    FX::FXWindow* child = mainToolBar()->getFirst();
    for (const Child& e : expected) {
        ASSERT_NE(child, nullptr);
        // Has to come before the spacer test, because the row of the date field has a null tip
        // too.
        if (e.id == 98) {
            EXPECT_EQ(child, window->m_dateField);
        } else if (!e.tip) {
            auto* separator = dynamic_cast<FX::FXSeparator*>(child);
            ASSERT_NE(separator, nullptr);
            EXPECT_EQ(separator->getSeparatorStyle(), FX::FXuint(FX::SEPARATOR_NONE));
        } else {
            auto* button = dynamic_cast<FX::FXButton*>(child);
            ASSERT_NE(button, nullptr);
            SCOPED_TRACE(e.tip);
            EXPECT_EQ(text(button->getText()), "");
            EXPECT_EQ(text(button->getTipText()), e.tip);
            EXPECT_EQ(text(button->getHelpText()), e.help);
            EXPECT_EQ(button->getIcon(), e.icon);
            EXPECT_EQ(button->getSelector(), e.id);
            EXPECT_EQ(button->getTarget(), window);
        }
        child = child->getNext();
    }
    EXPECT_EQ(child, nullptr);
    // With the view date at today there is nothing to go forward to, so both buttons start with
    // their grey icons and the unanswered number 103 instead of 99 and 100.
    EXPECT_EQ(window->m_forwardWeekButton->getIcon(), window->m_icons->forwardWeekGrey.get());
    EXPECT_EQ(window->m_forwardDayButton->getIcon(), window->m_icons->forwardDayGrey.get());

    // From left to right: Back a week, Back a day, the field, forward a day, forward a week.
    window->layout();
    // The day button is reached as the sibling made just before the week button.
    const FX::FXWindow* leftToRight[] = {window->m_backWeekButton, window->m_backWeekButton->getPrev(),
                                         window->m_dateField, window->m_forwardDayButton,
                                         window->m_forwardWeekButton};
    // The + 1 lets neighbours touch but not overlap. A button at 100 that is 30 wide ends at 130:
    // a neighbour at 130 passes, as 130 < 131, and one at 129 fails, as 130 < 130 is false.
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(leftToRight[i - 1]->getX() + leftToRight[i - 1]->getWidth(), leftToRight[i]->getX() + 1) << i;
    EXPECT_LT(window->m_priceUpdateButton->getX(), window->m_backWeekButton->getX());

    EXPECT_EQ(text(window->m_dateField->getText()), "View Date: today");
    EXPECT_FALSE(window->m_dateField->isEnabled());
    EXPECT_FALSE(window->m_dateField->isEditable());
    EXPECT_EQ(text(window->m_dateField->getTipText()), "Viewing Capital at this date");
    EXPECT_EQ(text(window->m_dateField->getHelpText()),
              "Click this control to set a date in the past for viewing your capital");
    EXPECT_EQ(window->m_dateField->getNumColumns(), 20);
}

TEST_F(KorvelWindowTest, TheStatusButtonStandsBesideTheStatusLine)
{
    open();
    FX::FXButton* button = window->m_statusButton;
    EXPECT_EQ(text(button->getTipText()), "Online");
    EXPECT_EQ(text(button->getHelpText()), "Press to go offline");
    EXPECT_EQ(button->getIcon(), window->m_icons->online.get());
    EXPECT_EQ(button->getSelector(), 97u);
    FX::FXWindow* bar = button->getParent();
    EXPECT_EQ(bar->getParent(), window->bottomFrame);
    // The width comes from the longer of the two status words in the window's font plus 20 pixels,
    // so it follows the font and does not change when the status does.
    EXPECT_EQ(bar->getWidth(), window->normalFont->getTextWidth("offline") + 20);
}

TEST_F(KorvelWindowTest, ThePicturesHaveTheirSizesAndAreLentOut)
{
    open();
    struct Picture
    {
        // Borrowed from the window's smart pointers; not to be used once the window is deleted at
        // the end of the test.
        FX::FXImage* image;
        int width, height;
    } pictures[] = {
        {window->m_icon.get(), 48, 48},           {window->m_miniIcon.get(), 32, 32},
        {window->m_trayIcon.get(), 48, 48},       {window->m_icons->newPortfolio.get(), 32, 32},
        {window->m_icons->newWatchlist.get(), 32, 32}, {window->m_icons->portfoliosTab.get(), 16, 16},
        {window->m_icons->watchlistsTab.get(), 16, 16}, {window->m_icons->buy.get(), 32, 32},
        {window->m_icons->sell.get(), 32, 32},       {window->m_icons->dividend.get(), 32, 32},
        {window->m_icons->interest.get(), 32, 32},   {window->m_icons->deposit.get(), 32, 32},
        {window->m_icons->withdrawCash.get(), 32, 32},   {window->m_icons->report.get(), 32, 32},
        {window->m_icons->priceUpdate.get(), 32, 32}, {window->m_icons->portfolioItem.get(), 16, 16},
        {window->m_icons->sharesHeldItem.get(), 16, 16}, {window->m_icons->sharesSoldItem.get(), 16, 16},
        {window->m_icons->dividendsItem.get(), 16, 16}, {window->m_icons->cashReserveItem.get(), 16, 16},
        {window->m_icons->online.get(), 32, 16},     {window->m_icons->offline.get(), 32, 16},
        {window->m_icons->search.get(), 16, 16},     {window->m_icons->forwardDay.get(), 22, 22},
        {window->m_icons->forwardWeek.get(), 22, 22}, {window->m_icons->forwardDayGrey.get(), 22, 22},
        {window->m_icons->forwardWeekGrey.get(), 22, 22}, {window->m_icons->backDay.get(), 22, 22},
        {window->m_icons->backWeek.get(), 22, 22},   {window->m_icons->progress.get(), 300, 300},
        {window->m_icons->side.get(), 165, 388},    {window->m_icons->wizardHeader.get(), 65, 65},
    };
    for (const Picture& p : pictures) {
        ASSERT_NE(p.image, nullptr);
        EXPECT_EQ(p.image->getWidth(), p.width);
        EXPECT_EQ(p.image->getHeight(), p.height);
    }
    // Both are 48 by 48, so the size check alone would not show that they are separate objects.
    EXPECT_NE(window->m_icon.get(), window->m_trayIcon.get());
    EXPECT_EQ(window->getIcon(), window->m_icon.get());
    EXPECT_EQ(window->getMiniIcon(), window->m_miniIcon.get());
    // An id other than 0 means the image has been realised on the display, which create() does for
    // widgets' own icons but which must be done apart for an icon no widget shows.
    EXPECT_TRUE(window->m_trayIcon->id());

    // Lent out, and realised already where no widget of the window shows them.
    const std::pair<FX::FXImage*, FX::FXImage*> lent[] = {
        {ProgramIcons::lent(&ProgramIcons::portfoliosTab), window->m_icons->portfoliosTab.get()},
        {ProgramIcons::lent(&ProgramIcons::watchlistsTab), window->m_icons->watchlistsTab.get()},
        {ProgramIcons::lent(&ProgramIcons::portfolioItem), window->m_icons->portfolioItem.get()},
        {ProgramIcons::lent(&ProgramIcons::sharesHeldItem), window->m_icons->sharesHeldItem.get()},
        {ProgramIcons::lent(&ProgramIcons::sharesSoldItem), window->m_icons->sharesSoldItem.get()},
        {ProgramIcons::lent(&ProgramIcons::dividendsItem), window->m_icons->dividendsItem.get()},
        {ProgramIcons::lent(&ProgramIcons::cashReserveItem), window->m_icons->cashReserveItem.get()},
        {ProgramIcons::lent(&ProgramIcons::search), window->m_icons->search.get()},
        {ProgramIcons::lent(&ProgramIcons::progress), window->m_icons->progress.get()},
        {ProgramIcons::lent(&ProgramIcons::side), window->m_icons->side.get()},
        {ProgramIcons::lent(&ProgramIcons::wizardHeader), window->m_icons->wizardHeader.get()},
    };
    // Pointers are compared, so what is lent must be the window's own icon and not a copy.
    for (const auto& [published, owned] : lent) EXPECT_EQ(published, owned);
    for (FX::FXImage* icon : {window->m_icons->forwardDay.get(), window->m_icons->forwardWeek.get(),
                              window->m_icons->offline.get(), window->m_icons->search.get(),
                              window->m_icons->cashReserveItem.get()})
        EXPECT_TRUE(icon->id());

    // Deleted here instead of in TearDown, to see the lent pointers withdrawn with the window. The
    // null assignment keeps TearDown from deleting it again.
    delete window;
    window = nullptr;
    EXPECT_EQ(ProgramIcons::lent(&ProgramIcons::search), nullptr) << "nothing borrowed outlives the window";
    EXPECT_EQ(ProgramIcons::lent(&ProgramIcons::side), nullptr);
}
