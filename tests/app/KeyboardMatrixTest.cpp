// Every command of the command matrix's window menus, item menus and row
// menus reached and carried out with the keyboard alone, under a real window
// manager: a window menu by Alt and its title's letter, then the entry's
// letter; an item's or a row's menu by Tab to the tree or the table, the
// arrows to the row of the command's kind (its first row, its last row, a
// holding sold out since the view date) and the Menu key, then the entry's
// letter; the dialog it opens confirmed by Return. Keys go through the X
// server (XTEST) to wherever it sends them. Each case shows that the menu
// opened and that the entry the keys chose sent its command, once: doing
// nothing by keys would leave what the mouse leaves where a command changes
// no file (Minimise, Refresh Prices). The same command is then run
// again from the same start as the mouse runs it, and both leave the same
// records, watchlists and exported file, and meet the same dialogs. The boxes
// may differ: Return in a field first tells the field's owner, which may ask
// a question of its own (whether a brokerage becomes the default), while the
// mouse's run presses OK untold.
//
// The keys that reach a command do not depend on the records' edges, which
// the command matrix walks state by state: here every item menu and row
// menu runs once over full records, the window's menus once from the
// portfolio's item, and the holdings folder's rows once more on a view date,
// where its table lists a holding sold out since. A test is one shard (the
// window's menus, or one kind of item shown), each in a process of its own.

#include "CommandMatrix.h"

#include "gui/MenuPane.h"
#include "support/OnDesktop.h"
#include "support/WindowManagerRequests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace Korvel::Test::Matrix {

namespace {

// How long a command chosen from a menu may take with its dialogs and boxes,
// each of which its answerer gives ten seconds.
const int commandWithinMs = 60000;

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A process's share of the matrix: the window's menus, or the menus of one
// kind of item shown and of its table's rows.
struct Shard
{
    const char* name;
    const State* state;
    const char* item;
    bool windowMenus = false;
};

const State& stateNamed(const char* name)
{
    for (const State& state : states)
        if (std::string(state.name) == name) return state;
    throw std::logic_error(std::string("no state ") + name);
}

const ItemKind& itemKindNamed(const std::string& name)
{
    for (const ItemKind& kind : itemKinds)
        if (kind.name == name) return kind;
    throw std::logic_error("no item kind " + name);
}

std::vector<Shard> shards()
{
    std::vector<Shard> all{{"WindowMenus", &fullRecords, "Portfolio", true}};
    for (const ItemKind& kind : itemKinds) all.push_back({kind.name, &fullRecords, kind.name});
    all.push_back({"SharesHeldOnAViewDate", &stateNamed("LastHoldingOnAViewDate"), "SharesHeld"});
    return all;
}

void PrintTo(const Shard& shard, std::ostream* out)
{
    *out << shard.name;
}

// What a command leaves behind and what it showed on the way.
struct Outcome
{
    std::vector<std::string> dataFiles;
    std::string records;
    std::vector<std::string> watchlists;
    std::string exported;
    std::vector<std::string> dialogs;
    // Shown with the rest, not compared.
    std::vector<std::string> boxes;

    bool operator==(const Outcome& other) const
    {
        return dataFiles == other.dataFiles && records == other.records && watchlists == other.watchlists &&
               exported == other.exported && dialogs == other.dialogs;
    }
};

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    const auto list = [out](const char* what, const std::vector<std::string>& items) {
        *out << "\n  " << what << ":";
        for (const std::string& item : items) *out << " [" << item << "]";
    };
    list("data files", outcome.dataFiles);
    list("watchlists", outcome.watchlists);
    list("dialogs", outcome.dialogs);
    list("boxes", outcome.boxes);
    *out << "\n  exported: " << outcome.exported.size() << " bytes\n  records:\n" << outcome.records;
}

// The entry of the pane whose text is the command's.
FX::FXWindow* entryOf(FX::FXWindow& pane, const std::string& text)
{
    for (FX::FXWindow* child = pane.getFirst(); child; child = child->getNext())
        if (auto* entry = dynamic_cast<FX::FXMenuCommand*>(child); entry && entry->getText() == text.c_str())
            return entry;
    return nullptr;
}

// Stands between a menu entry and its target while the keys work the menu,
// counting the commands the entry sends, which it hands on as they came. A
// window menu's entry gets its own target back when the count ends; a popup
// menu's entries go with their pane when the menu closes, before the count
// ends.
class EntryCommands : public FX::FXObject
{
public:
    EntryCommands(FX::FXWindow& entry, bool entryOutlivesCount)
        : m_entry(entry), m_target(entry.getTarget()), m_restore(entryOutlivesCount)
    {
        entry.setTarget(this);
    }
    ~EntryCommands() override
    {
        if (m_restore) m_entry.setTarget(m_target);
    }
    EntryCommands(const EntryCommands&) = delete;
    EntryCommands& operator=(const EntryCommands&) = delete;

    long handle(FX::FXObject* sender, FX::FXSelector sel, void* data) override
    {
        if (sender == &m_entry && FXSELTYPE(sel) == FX::SEL_COMMAND) ++m_sent;
        return m_target ? m_target->handle(sender, sel, data) : 0;
    }

    int sent() const { return m_sent; }

private:
    FX::FXWindow& m_entry;
    FX::FXObject* const m_target;
    const bool m_restore;
    int m_sent = 0;
};

// In an open menu, what a user types to choose the entry: its letter, as
// often as it takes to reach it among the entries that share the letter,
// then Return where others share it.
void chooseByLetter(MenuPane& pane, const std::string& text)
{
    const FX::FXWindow* entry = entryOf(pane, text);
    ASSERT_NE(entry, nullptr) << "the menu has no entry \"" << text << "\"";
    const FX::FXwchar letter = pane.letterOf(entry);
    ASSERT_NE(letter, 0u) << "the entry \"" << text << "\" answers to no letter";
    int before = 0;
    int sharing = 0;
    bool passed = false;
    for (FX::FXWindow* child = pane.getFirst(); child; child = child->getNext()) {
        if (child == entry) passed = true;
        if (pane.letterOf(child) != letter || !child->shown() || !child->isEnabled()) continue;
        ++sharing;
        if (!passed) ++before;
    }
    for (int press = 0; press <= before; ++press) pressKey(letter);
    if (sharing > 1) pressKey(XK_Return);
}

class KeyboardMatrix : public OnDesktop<MatrixFixture>, public ::testing::WithParamInterface<Shard>
{
protected:
    const State& state() const override { return *GetParam().state; }

    // The window manager gives the window the keyboard in its own time.
    void awaitKeyboard()
    {
        ASSERT_TRUE(processEventsUntil([this] { return inputFocus() == window->id(); }, 10000))
            << "the window does not have the keyboard";
    }

    // Tab, as often as it takes, until the widget has the focus.
    void tabTo(FX::FXWindow* widget)
    {
        for (int press = 0; press < 40 && !widget->hasFocus(); ++press) pressKey(XK_Tab);
        ASSERT_TRUE(processEventsUntil([widget] { return widget->hasFocus(); }, 2000))
            << "Tab never reaches the " << widget->getClassName();
    }

    // Alt and the menu title's letter, then the entry's letter.
    void runFromWindowMenu(const Command& command)
    {
        FX::FXWindow* entry = widgetOf(command);
        ASSERT_NE(entry, nullptr);
        auto* pane = dynamic_cast<MenuPane*>(entry->getParent());
        ASSERT_NE(pane, nullptr) << "the window's menu answers no letters";
        FX::FXMenuTitle* title = nullptr;
        for (FX::FXWindow* child = window->menuBar->getFirst(); child; child = child->getNext())
            if (auto* menuTitle = dynamic_cast<FX::FXMenuTitle*>(child); menuTitle && menuTitle->getMenu() == pane)
                title = menuTitle;
        ASSERT_NE(title, nullptr);
        const FX::FXwchar titleLetter = MenuPane::letterOf(title->getText());
        pressKey(titleLetter, Mod1Mask);
        // A busy server hands the keys on in its own time.
        ASSERT_TRUE(processEventsUntil([pane] { return pane->shown(); }, 5000))
            << "Alt+" << char(titleLetter) << " opens no menu";
        // The entry sends its command as it closes the pane, and the command
        // runs to its end, its dialogs answered, before the key's handling
        // returns.
        EntryCommands chosen(*entry, true);
        chooseByLetter(*pane, command.text);
        EXPECT_EQ(chosen.sent(), 1) << "the keys chose no entry \"" << command.text << "\" in the open menu";
        if (pane->shown()) {
            ADD_FAILURE() << "the menu stayed open after the keys that choose \"" << command.text << "\"";
            pressKey(XK_Escape);
        }
    }

    // The Menu key where the focus is, then the entry's letter.
    void chooseFromMenuKey(const Command& command)
    {
        // The driver lives on while the chosen command runs, its dialogs and
        // boxes answered, after the menu.
        ModalDriver driver(app, commandWithinMs);
        bool opened = false;
        std::unique_ptr<EntryCommands> chosen;
        driver.thenPopup([&](FX::FXPopup& menu) {
            opened = true;
            auto* pane = dynamic_cast<MenuPane*>(&menu);
            ASSERT_NE(pane, nullptr) << "the menu answers no letters";
            FX::FXWindow* entry = entryOf(*pane, command.text);
            ASSERT_NE(entry, nullptr) << "the menu has no entry \"" << command.text << "\"";
            chosen = std::make_unique<EntryCommands>(*entry, false);
            chooseByLetter(*pane, command.text);
            // The entry notes the choice and closes the menu, whose command
            // runs once the menu's loop has ended.
            if (chosen->sent() == 0) {
                ADD_FAILURE() << "the keys chose no entry \"" << command.text << "\" in the open menu";
                ModalDriver::dismiss(menu);
            }
        });
        pressKey(XK_Menu);
        processEventsUntil([&opened] { return opened; }, 5000);
        ASSERT_TRUE(opened) << "the Menu key opened no menu";
        if (chosen) {
            EXPECT_EQ(chosen->sent(), 1) << "the entry \"" << command.text << "\" sent its command";
        }
    }

    void runFromItemMenu(const Command& command)
    {
        tabTo(treeOf(kind().side));
        chooseFromMenuKey(command);
    }

    // Tab to the table, Ctrl+Home and Down to the row of the command's kind, then its menu.
    void runFromRowMenu(const Command& command, InvestmentTreeItem* item)
    {
        Table* table = tableIn(item->panel());
        ASSERT_NE(table, nullptr);
        const int position = rowPosition(*table, command);
        ASSERT_GE(position, 0) << "the table shows no " << command.row;
        tabTo(table);
        pressKey(XK_Home, ControlMask);
        for (int down = 0; down < position; ++down) pressKey(XK_Down);
        ASSERT_TRUE(processEventsUntil([table, position] { return table->getCurrentRow() == position; }, 5000))
            << "the arrows do not reach the " << command.row;
        chooseFromMenuKey(command);
    }

    void runByKeys(const Command& command, InvestmentTreeItem* item)
    {
        awaitKeyboard();
        switch (command.origin) {
        case Origin::WindowMenu: return runFromWindowMenu(command);
        case Origin::ItemMenu: return runFromItemMenu(command);
        case Origin::RowMenu: return runFromRowMenu(command, item);
        case Origin::ToolBar: return;
        }
    }

    Outcome outcomeOf(const CarryingOutDialogs& dialogs, const TimerAnsweredBoxes& boxes)
    {
        Outcome outcome;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            outcome.dataFiles.push_back(entry.path().filename().string());
        std::sort(outcome.dataFiles.begin(), outcome.dataFiles.end());
        outcome.records = fileText(recordsPath());
        Settings settings = Settings::application();
        for (const String& name : settings.watchlistNames()) {
            std::string watched = name.toUTF8() + ":";
            for (const String& code : settings.watchlistCodes(name)) watched += " " + code.toUTF8();
            outcome.watchlists.push_back(watched);
        }
        outcome.exported = fileText(exportFile());
        std::filesystem::remove(exportFile());
        outcome.dialogs = dialogs.answered();
        outcome.boxes = boxes.lines();
        return outcome;
    }

    // The command by keys, then by the mouse, each from the state's start.
    void runCaseBothWays(const Command& command)
    {
        SCOPED_TRACE(describe(command));
        Outcome byKeys, byMouse;
        for (bool keys : {true, false}) {
            CarryingOutDialogs dialogs(app, answers(keys));
            // A command may have minimised the window: the user brings it back.
            const bool hidden = !window->shown() || window->isMinimized();
            InvestmentTreeItem* item = startOver();
            ASSERT_NE(item, nullptr);
            if (hidden) askWindowManagerToActivate(window);
            TimerAnsweredBoxes boxes(app);
            boxes.answerEveryQuestion(true);
            if (keys) runByKeys(command, item);
            else run(command, item);
            processPendingEvents();
            expectNoFailureBox(boxes.lines(), keys ? "the command by keys" : "the command by the mouse");
            (keys ? byKeys : byMouse) = outcomeOf(dialogs, boxes);
        }
        EXPECT_EQ(byKeys, byMouse) << "the keys left another outcome than the mouse";
    }
};

TEST_P(KeyboardMatrix, EveryMenuCommandIsCarriedOutByKeysAsByTheMouse)
{
    const Shard& shard = GetParam();
    shownKind = &itemKindNamed(shard.item);
    ASSERT_NO_FATAL_FAILURE(start());
    int cases = 0;
    try {
        InvestmentTreeItem* item = startOver();
        ASSERT_NE(item, nullptr) << "no item " << joined(kind().path);
        for (const Command& command : commandsOffered(item)) {
            // The tool bar's own commands are reached by Tab, not by a menu.
            if (command.origin == Origin::ToolBar) continue;
            if ((command.origin == Origin::WindowMenu) != shard.windowMenus) continue;
            // On a view date only the rows it adds are new.
            if (shard.state->soldOutOnViewDate && command.row.find("sold-out holding") == std::string::npos)
                continue;
            ++cases;
            runCaseBothWays(command);
        }
    } catch (const Exception& e) {
        ADD_FAILURE() << "threw " << e.describe().toUTF8();
    }
    RecordProperty("cases", cases);
}

INSTANTIATE_TEST_SUITE_P(EveryShard, KeyboardMatrix, ::testing::ValuesIn(shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) { return std::string(info.param.name); });

} // namespace

} // namespace Korvel::Test::Matrix
