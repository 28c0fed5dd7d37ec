// A table's row menu by keyboard alone, under a real window manager: the
// Menu key and Shift+F10 open the current row's menu at the row, and every
// menu, opened by key or by a right click, takes the arrows, Return, Escape
// and plain letters. Keys go through the X server (XTEST) to wherever it
// sends them, never to a chosen window.
#include "gui/PopupMenu.h"
#include "support/OnDesktop.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/TableTestSupport.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/keysym.h>
#include <X11/X.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Records the commands of the menu.
class MenuTarget : public FX::FXObject
{
    FXDECLARE(MenuTarget)

public:
    long onCommand(FX::FXObject*, FX::FXSelector sel, void*)
    {
        ids.push_back(FXSELID(sel));
        return 1;
    }

    std::vector<int> ids;
};

FXDEFMAP(MenuTarget) MenuTargetMap[] = {
    FXMAPFUNCS(FX::SEL_COMMAND, 1, 9, MenuTarget::onCommand),
};

FXIMPLEMENT(MenuTarget, FX::FXObject, MenuTargetMap, ARRAYNUMBER(MenuTargetMap))

enum Entry { editEntry = 1, deleteEntry, watchEntry, removeEntry };

// A table whose row menu is a real one, as the program's tables have.
class MenuTable : public StockTable
{
public:
    MenuTable(const String& name, FX::FXComposite* parent, std::deque<StockRecord>& records)
        : StockTable(name, parent, true, nullptr, records)
    {
    }

    void showRowMenu(const TableClick& click) override
    {
        StockTable::showRowMenu(click);
        PopupMenu menu(this, &commands);
        menu.addCommand("&Edit Purchase...", editEntry);
        menu.addCommand("&Delete Purchase", deleteEntry);
        menu.addSeparator();
        menu.addCommand("Add a stock to watch...", watchEntry);
        menu.addCommand("Remove Watchlist...", removeEntry);
        menu.popup(click.rootX, click.rootY);
    }

    MenuTarget commands;
};

enum class Opening { RightClick, MenuKey, ShiftF10 };

struct Keys
{
    const char* name;
    std::vector<unsigned long> keys;
    int chosen; // 0: none
};

const Keys keyCases[] = {
    {"Down Return", {XK_Down, XK_Return}, editEntry},
    {"Down Down Return", {XK_Down, XK_Down, XK_Return}, deleteEntry},
    {"Down past the separator", {XK_Down, XK_Down, XK_Down, XK_Return}, watchEntry},
    {"Down Down Up Return", {XK_Down, XK_Down, XK_Up, XK_Return}, editEntry},
    {"Escape", {XK_Escape}, 0},
    {"hot letter e", {XK_e}, editEntry},
    {"hot letter d", {XK_d}, deleteEntry},
    {"initial a", {XK_a}, watchEntry},
    {"initial r", {XK_r}, removeEntry},
};

class KeyboardMenus : public OnDesktop<GuiTest>
{
protected:
    void SetUp() override
    {
        OnDesktop<GuiTest>::SetUp();
        if (HasFatalFailure()) return;
        for (const char* code : {"ANZ", "BHP", "CBA"}) {
            records.push_back(StockRecord());
            records.back().code = String(code);
            records.back().price = 10.0;
        }
        table = new MenuTable(uniqueTableName("Keys"), window->contentFrame, records);
        table->create();
        window->resize(800, 500);
        window->show(FX::PLACEMENT_SCREEN);
        window->layout();
        processPendingEvents();
        // The window manager gives the new window the keyboard in its own time.
        ASSERT_TRUE(processEventsUntil([this] { return inputFocus() == window->id(); }, 10000))
            << "the window never got the keyboard";
        // It frames and places the window in its own time too: the clicks
        // wait until the table has stood still on the screen a while.
        int lastX = -1, lastY = -1;
        auto lastMove = std::chrono::steady_clock::now();
        processEventsUntil(
            [&] {
                int x = 0, y = 0;
                table->translateCoordinatesTo(x, y, app->getRootWindow(), 0, 0);
                const auto now = std::chrono::steady_clock::now();
                if (x != lastX || y != lastY) lastMove = now;
                lastX = x;
                lastY = y;
                return now - lastMove > std::chrono::milliseconds(500);
            },
            5000);
    }
    void TearDown() override
    {
        delete table;
        OnDesktop<GuiTest>::TearDown();
    }

    // The middle of a cell of the row, on the screen.
    void cellMiddle(int row, int& rootX, int& rootY)
    {
        const FX::FXHeader* rows = table->getRowHeader();
        table->translateCoordinatesTo(rootX, rootY, app->getRootWindow(),
                                      rows->getX() + rows->getWidth() + table->getColumnWidth(0) / 2,
                                      table->getRowY(row) + table->getRowHeight(row) / 2);
    }

    // Opens the menu of the row, as the user does it, and presses the keys in it.
    void openAndPress(Opening opening, int row, const std::vector<unsigned long>& keys)
    {
        int x = 0, y = 0;
        cellMiddle(row, x, y);
        ModalDriver driver(app);
        bool stepRan = false;
        driver.thenPopup([&](FX::FXPopup& menu) {
            stepRan = true;
            menuAt = FX::FXPoint(static_cast<FX::FXshort>(menu.getX()), static_cast<FX::FXshort>(menu.getY()));
            grabbedWhileOpen = keyboardGrabbed();
            for (unsigned long key : keys) pressKey(key);
            // A busy server hands the keys on in its own time.
            closedByKeys = processEventsUntil([&menu] { return !menu.shown(); }, 5000);
            if (!closedByKeys) ModalDriver::dismiss(menu);
        });
        // The menu opens when the toolkit has the input, however busy the machine.
        const auto awaitMenu = [&] { processEventsUntil([&] { return stepRan; }, 5000); };
        if (opening == Opening::RightClick) {
            int headerX = 0;
            table->getRowHeader()->translateCoordinatesTo(headerX, y, app->getRootWindow(),
                                                          table->getRowHeader()->getWidth() / 2, 0);
            clickAt(headerX, y, 3);
            return awaitMenu();
        }
        // The keyboard's way: the table has the focus and the row is current,
        // as Tab and the arrows leave them (the window's own tests walk
        // there); what is tried here is the key that opens the menu.
        table->setFocus();
        table->setCurrentItem(row, 0, TRUE);
        ASSERT_TRUE(processEventsUntil([&] { return table->hasFocus() && table->getCurrentRow() == row; }, 5000))
            << "the row is not current";
        if (opening == Opening::MenuKey) pressKey(XK_Menu);
        else pressKey(XK_F10, ShiftMask);
        awaitMenu();
    }

    std::deque<StockRecord> records;
    MenuTable* table = nullptr;
    FX::FXPoint menuAt;
    bool grabbedWhileOpen = false;
    bool closedByKeys = false;
};

} // namespace

TEST_F(KeyboardMenus, MenuKeyAndShiftF10OpenTheCurrentRowsMenuAtTheRow)
{
    for (Opening opening : {Opening::MenuKey, Opening::ShiftF10}) {
        SCOPED_TRACE(opening == Opening::MenuKey ? "Menu" : "Shift+F10");
        table->rowMenus.clear();
        openAndPress(opening, 1, {XK_Escape});
        ASSERT_EQ(table->rowMenus.size(), 1u) << "no row menu opened";
        ASSERT_NE(table->rowMenus[0].row, nullptr);
        EXPECT_EQ(table->rowMenus[0].row->key, String(u"BHP"));
        int rowLeft = 0, rowTop = 0;
        table->translateCoordinatesTo(rowLeft, rowTop, app->getRootWindow(), 0, table->getRowY(1));
        EXPECT_GE(menuAt.y, rowTop) << "the menu opens at the row";
        EXPECT_LE(menuAt.y, rowTop + table->getRowHeight(1));
        EXPECT_GE(menuAt.x, rowLeft);
        EXPECT_LE(menuAt.x, rowLeft + table->getWidth());
    }
}

TEST_F(KeyboardMenus, AnOpenMenuTakesArrowsReturnEscapeAndLetters)
{
    for (Opening opening : {Opening::RightClick, Opening::MenuKey, Opening::ShiftF10})
        for (const Keys& keys : keyCases) {
            SCOPED_TRACE(std::string(opening == Opening::RightClick ? "right click, " :
                                     opening == Opening::MenuKey  ? "Menu, " : "Shift+F10, ") + keys.name);
            table->commands.ids.clear();
            grabbedWhileOpen = closedByKeys = false;
            openAndPress(opening, 2, keys.keys);
            EXPECT_TRUE(grabbedWhileOpen) << "the open menu does not have the keyboard";
            EXPECT_TRUE(closedByKeys) << "the keys did not close the menu";
            EXPECT_EQ(table->commands.ids, keys.chosen ? std::vector<int>{keys.chosen} : std::vector<int>{});
            EXPECT_FALSE(keyboardGrabbed()) << "the closed menu still holds the keyboard";
            EXPECT_EQ(inputFocus(), window->id()) << "the window lost the keyboard";
        }
}
