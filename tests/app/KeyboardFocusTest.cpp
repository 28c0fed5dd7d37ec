// Where the keyboard's focus stands in Korvel's window after a menu of the
// menu bar, a new portfolio or watchlist, a stock search over a dialog and a
// search that came late over the Buy Shares form while the window manager
// made the main window active, by keyboard alone under a window manager as a
// user has it. Keys go through
// the X server (XTEST) to whichever window has its focus; the focus is
// looked for where the keys then go: the widget that has it, and what the
// Menu key opens there.
#include "WindowWithTheKeys.h"
#include "dialogs/entry/BuySharesDialog.h"
#include "gui/DialogKeys.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/NamedCase.h"
#include "support/OnDesktop.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/WindowManagerRequests.h"
#include "support/XInput.h"
#include "tree/InvestmentTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <poll.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class WindowOverTwoPortfoliosAndAQuote : public WindowWithTheKeys
{
protected:
    WindowOverTwoPortfoliosAndAQuote()
        : WindowWithTheKeys({"Growth", "Income"}, {{"KZL.AX", "Kestrel Zinc Limited", "ASX", "1.25"}})
    {
    }
};

class KeyboardFocus : public OnDesktop<WindowOverTwoPortfoliosAndAQuote>
{
protected:
    FX::FXWindow* focused() const { return DialogKeys::focusedWidget(window); }

    // The table of the panel the tree shows.
    FX::FXWindow* shownTable(InvestmentTree* tree) const
    {
        std::vector<FX::FXWindow*> stops;
        DialogKeys::addTabStops(tree->panelParent(), stops);
        for (FX::FXWindow* stop : stops)
            if (stop->isMemberOf(FXMETACLASS(FX::FXTable))) return stop;
        return nullptr;
    }

    // Tab, as often as it takes, until the widget has the focus.
    void tabTo(FX::FXWindow* widget)
    {
        for (int press = 0; press < 40 && !widget->hasFocus(); ++press) pressKey(XK_Tab);
        ASSERT_TRUE(widget->hasFocus()) << "Tab never reaches the " << widget->getClassName();
    }

    // The Menu key opens a menu where the focus stands; its entries, none
    // when nothing opened.
    std::vector<std::string> menuKeyOpens()
    {
        std::vector<std::string> texts;
        bool opened = false;
        ModalDriver driver(app);
        driver.thenPopup([&](FX::FXPopup& menu) {
            opened = true;
            for (const FX::FXString& text : ModalDriver::entries(menu)) texts.push_back(text.text());
            pressKey(XK_Escape);
            if (!processEventsUntil([&menu] { return !menu.shown(); }, 5000)) ModalDriver::dismiss(menu);
        });
        pressKey(XK_Menu);
        // Where nothing opens, the driver fails the test for its step left unrun.
        processEventsUntil([&opened] { return opened; }, 5000);
        return texts;
    }

    // The keys go on to the widget that had them: the next Down stays on it
    // (it would walk the tool bar with the focus at the menu bar), and on the
    // tree the Menu key opens the item's menu.
    void expectKeysOn(FX::FXWindow* widget)
    {
        EXPECT_EQ(focused(), widget) << "the focus is on " << focused()->getClassName();
        pressKey(XK_Down);
        EXPECT_EQ(focused(), widget) << "Down took the focus to " << focused()->getClassName();
        if (widget->isMemberOf(FXMETACLASS(InvestmentTree))) {
            EXPECT_FALSE(menuKeyOpens().empty());
        }
    }

    // The next modal dialog, once it has the keyboard, gets the keys.
    static void answerByKeys(ModalDriver& driver, std::vector<unsigned long> keys, std::string* title = nullptr)
    {
        driver.then([keys, title](FX::FXTopWindow& dialog) {
            if (title) *title = dialog.getTitle().text();
            if (!awaitInputFocus(dialog.id())) ADD_FAILURE() << "the dialog never got the keyboard";
            for (unsigned long key : keys) pressKey(key);
            if (!processEventsUntil([&dialog] { return !dialog.shown(); }, 5000)) {
                ADD_FAILURE() << "the keys did not close \"" << dialog.getTitle().text() << "\"";
                ModalDriver::close(dialog);
            }
        });
    }
};

// ---------------------------------------------------------------- the menu bar

// A menu of the menu bar, by its title's letter with Alt.
struct BarMenu
{
    const char* name;
    unsigned long letter;
    FX::FXMenuPane* KorvelWindow::*pane;
};

const BarMenu barMenus[] = {
    {"File", XK_f, &KorvelWindow::m_fileMenu},
    {"Portfolios", XK_p, &KorvelWindow::m_portfoliosMenu},
    {"Reports", XK_r, &KorvelWindow::m_reportsMenu},
    {"Tools", XK_t, &KorvelWindow::m_toolsMenu},
    {"Help", XK_h, &KorvelWindow::m_helpMenu},
};

enum class Start { Tree, Table };

// An entry of a menu chosen by its letter, and the keys its dialog is closed by.
struct MenuCommand
{
    const char* name;
    unsigned long menuLetter;
    unsigned long entryLetter;
    const char* dialog;
    std::vector<unsigned long> dialogKeys;
};

const MenuCommand menuCommands[] = {
    {"File, Import by Escape", XK_f, XK_i, "Import", {XK_Escape}},
    {"Portfolios, Deposit Cash by Escape", XK_p, XK_c, "Choose Portfolio", {XK_Escape}},
    {"Tools, Options by OK", XK_t, XK_o, "Options", {XK_Return}},
    {"Help, About by OK", XK_h, XK_a, "About", {XK_Return}},
};

} // namespace

TEST_F(KeyboardFocus, EveryMenuOfTheBarClosedByEscapeGivesTheFocusBackWhereItStood)
{
    for (Start start : {Start::Tree, Start::Table})
        for (const BarMenu& menu : barMenus) {
            SCOPED_TRACE(std::string(menu.name) + (start == Start::Tree ? " from the tree" : " from the table"));
            FX::FXWindow* before = window->m_portfolioTree;
            if (start == Start::Table) before = shownTable(window->m_portfolioTree);
            ASSERT_NE(before, nullptr);
            tabTo(before);
            FX::FXMenuPane* pane = window->*menu.pane;
            pressKey(menu.letter, Mod1Mask);
            ASSERT_TRUE(processEventsUntil([pane] { return pane->shown(); }, 5000)) << "Alt opens no menu";
            pressKey(XK_Escape);
            ASSERT_TRUE(processEventsUntil([pane] { return !pane->shown(); }, 5000)) << "Escape leaves it open";
            processPendingEvents();
            expectKeysOn(before);
            EXPECT_EQ(serverFocus(), window->id());
        }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(KeyboardFocus, ACommandOfEveryMenuOfTheBarGivesTheFocusBackAfterItsDialog)
{
    for (Start start : {Start::Tree, Start::Table})
        for (const MenuCommand& command : menuCommands) {
            SCOPED_TRACE(std::string(command.name) + (start == Start::Tree ? " from the tree" : " from the table"));
            FX::FXWindow* before = window->m_portfolioTree;
            if (start == Start::Table) before = shownTable(window->m_portfolioTree);
            ASSERT_NE(before, nullptr);
            tabTo(before);
            {
                ModalDriver driver(app, dialogWithinMs);
                std::string title;
                answerByKeys(driver, command.dialogKeys, &title);
                pressKey(command.menuLetter, Mod1Mask);
                pressKey(command.entryLetter);
                processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs);
                EXPECT_NE(title.find(command.dialog), std::string::npos) << "the dialog was \"" << title << "\"";
            }
            processEventsUntil([this] { return serverFocus() == window->id(); }, 10000);
            // Options made the views anew: the keys are on the table made in the old one's place.
            expectKeysOn(start == Start::Table ? shownTable(window->m_portfolioTree) : before);
        }
}

// ---------------------------------------------------------------- a new item

namespace {

struct NewItem
{
    const char* name;
    std::vector<std::pair<unsigned long, unsigned>> keys;
    int page;
};

const NewItem newItems[] = {
    {"Ctrl+P", {{XK_p, ControlMask}}, 0},
    {"Portfolios, New Portfolio", {{XK_p, Mod1Mask}, {XK_n, 0}}, 0},
    {"Ctrl+W", {{XK_w, ControlMask}}, 1},
    {"File, New Watchlist", {{XK_f, Mod1Mask}, {XK_w, 0}, {XK_Return, 0}}, 1},
};

} // namespace

TEST_F(KeyboardFocus, ANewPortfolioOrWatchlistHasTheFocusInItsTree)
{
    InvestmentTree* trees[] = {window->m_portfolioTree, window->m_watchlistTree};
    int made = 0;
    for (const NewItem& item : newItems) {
        SCOPED_TRACE(item.name);
        // From the other page, whose tree has the focus.
        if (window->m_tabBook->getCurrent() == item.page) pressKey(XK_Tab, ControlMask);
        ASSERT_EQ(focused(), trees[1 - item.page]);
        const std::string name = "New" + std::to_string(++made);
        {
            ModalDriver driver(app, dialogWithinMs);
            driver.then([&name](FX::FXTopWindow& dialog) {
                if (!awaitInputFocus(dialog.id())) ADD_FAILURE() << "the dialog never got the keyboard";
                typeText(name);
                pressKey(XK_Return);
            });
            for (const auto& [key, modifiers] : item.keys) pressKey(key, modifiers);
            processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs);
        }
        processEventsUntil([this] { return serverFocus() == window->id(); }, 10000);
        InvestmentTree* tree = trees[item.page];
        EXPECT_EQ(window->m_tabBook->getCurrent(), item.page);
        ASSERT_NE(tree->getCurrentItem(), nullptr);
        EXPECT_NE(std::string(tree->getCurrentItem()->getText().text()).find(name), std::string::npos)
            << "the new item is not the current one";
        EXPECT_EQ(focused(), tree) << "the focus is on " << focused()->getClassName();
        EXPECT_FALSE(menuKeyOpens().empty());
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// ---------------------------------------------------------------- a search over a dialog

namespace {

struct SearchEnd
{
    const char* name;
    std::vector<unsigned long> keys;
};

const SearchEnd searchEnds[] = {
    {"OK by Return", {XK_Return}},
    {"Cancel by Tab to it and Return", {XK_Tab, XK_Tab, XK_Return}},
    {"Escape", {XK_Escape}},
};

} // namespace

// Ctrl+W, w, Return, Ctrl+Tab twice, Menu, a, K, Tab, Return (the search), then the search closed.
TEST_F(KeyboardFocus, AfterTheStockSearchTheKeysGoBackToTheDialogThatAskedForIt)
{
    {
        ModalDriver driver(app, dialogWithinMs);
        driver.then([](FX::FXTopWindow& dialog) {
            awaitInputFocus(dialog.id());
            typeText("w");
            pressKey(XK_Return);
        });
        pressKey(XK_w, ControlMask);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs);
    }
    for (const SearchEnd& end : searchEnds) {
        SCOPED_TRACE(end.name);
        processEventsUntil([this] { return serverFocus() == window->id(); }, 10000);
        pressKey(XK_Tab, ControlMask);
        pressKey(XK_Tab, ControlMask);
        ASSERT_EQ(window->m_tabBook->getCurrent(), 1);
        bool askedAgain = false;
        bool escapeClosed = false;
        ModalDriver driver(app, dialogWithinMs);
        driver.thenPopup([](FX::FXPopup&) { pressKey(XK_a); });
        driver.then([&](FX::FXTopWindow& add) {
            if (!awaitInputFocus(add.id())) ADD_FAILURE() << "\"Add Stock to Watch\" never got the keyboard";
            typeText("K");
            pressKey(XK_Tab);
            pressKey(XK_Return);
            // Back from the search: the keys go to the dialog that asked.
            askedAgain = processEventsUntil([&add] { return inputFocus() == add.id(); }, 10000);
            pressKey(XK_Escape);
            escapeClosed = processEventsUntil([&add] { return !add.shown(); }, 5000);
            if (!escapeClosed) ModalDriver::close(add);
        });
        driver.then([&end](FX::FXTopWindow& search) {
            if (!awaitInputFocus(search.id())) ADD_FAILURE() << "the search never got the keyboard";
            for (unsigned long key : end.keys) pressKey(key);
            if (!processEventsUntil([&search] { return !search.shown(); }, 5000)) {
                ADD_FAILURE() << "the keys did not close the search";
                ModalDriver::close(search);
            }
        });
        pressKey(XK_Menu);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs);
        EXPECT_TRUE(askedAgain) << "the keys go to " << inputFocus() << ", not to \"Add Stock to Watch\"";
        EXPECT_TRUE(escapeClosed) << "Escape does not close \"Add Stock to Watch\"";
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// ---------------------------------------------------------------- a late search over the Buy Shares form

namespace {

// When the window manager makes the main window active, as a task bar or
// pager does on the user's behalf, or as a window manager does by a rule of
// its own (openbox, after a search that mapped late): while the search page
// is held, so that the search maps late over a main window with the focus;
// while the search is shown; or once it has closed. Or it gives the search
// no focus when it maps, as openbox does with a window that maps long after
// the user's last key.
enum class ManagerActs { WhileTheSearchIsHeld, WhileTheSearchIsShown, AfterTheSearchClosed, RefusesTheSearchTheFocus };

struct ManagerStep : NamedCase
{
    ManagerActs when;
};

const ManagerStep managerSteps[] = {
    {{"MainWindowActiveWhileTheSearchPageIsHeld"}, ManagerActs::WhileTheSearchIsHeld},
    {{"MainWindowActiveWhileTheSearchIsShown"}, ManagerActs::WhileTheSearchIsShown},
    {{"MainWindowActiveAfterTheSearchClosed"}, ManagerActs::AfterTheSearchClosed},
    {{"NoFocusForTheSearchAsItMaps"}, ManagerActs::RefusesTheSearchTheFocus},
};

// Asks the window manager to make the X window active and waits until the
// window has had the server's focus, which the program may hand on at once.
// On a connection of its own, so that it serves from any thread, also while
// the toolkit's waits for a page; whether the focus came within the bound.
bool activeOnceAsked(const std::string& displayName, unsigned long window)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return false;
    XSelectInput(display, Window(window), FocusChangeMask);
    askWindowManagerToActivate(display, window);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool came = false;
    while (!came && std::chrono::steady_clock::now() < deadline) {
        pollfd socket{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0) poll(&socket, 1, 50);
        while (!came && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            came = event.type == FocusIn && event.xfocus.window == Window(window) &&
                   event.xfocus.mode == NotifyNormal;
        }
    }
    XCloseDisplay(display);
    return came;
}

} // namespace

class LateSearchKeys : public KeyboardFocus, public ::testing::WithParamInterface<ManagerStep>
{
protected:
    std::string applicationRules() const override
    {
        if (GetParam().when != ManagerActs::RefusesTheSearchTheFocus) return std::string();
        return "<application title=\"Stock Search\"><focus>no</focus></application>";
    }

    // Until the server's focus is in the dialog, on it or a widget of it.
    bool keysIn(FX::FXTopWindow& dialog)
    {
        return processEventsUntil(
            [this, &dialog] {
                FX::FXWindow* focused = app->findWindowWithId(inputFocus());
                return focused && focused->getShell() == &dialog;
            },
            10000);
    }

    // Made active when the case says so; whether it was.
    bool mainWindowActive(ManagerActs when)
    {
        if (GetParam().when != when) return true;
        return activeOnceAsked(DisplayString(static_cast<Display*>(app->getDisplay())), window->id());
    }
};

// Ctrl+B, Return, K, Tab, Space (the form's search), Return in the search;
// then the number typed and Escape, which reach the form whatever the
// window manager did.
TEST_P(LateSearchKeys, TheKeysAreBackInTheBuySharesFormAfterTheSearch)
{
    const bool activateWhileHeld = GetParam().when == ManagerActs::WhileTheSearchIsHeld;
    const std::string displayName = DisplayString(static_cast<Display*>(app->getDisplay()));
    const unsigned long mainWindow = window->id();
    std::atomic<bool> heldActivated{true};
    site.serveSearchesAfter([activateWhileHeld, &heldActivated, displayName, mainWindow] {
        if (activateWhileHeld) heldActivated = activeOnceAsked(displayName, mainWindow);
    });
    bool searchHadKeys = false, searchClosed = false, formHadKeys = false, formClosed = false;
    unsigned long searchKeysAt = 0, formKeysAt = 0;
    std::string typed;
    {
        ModalDriver driver(app, dialogWithinMs);
        driver.then([](FX::FXTopWindow& choice) {
            if (!awaitInputFocus(choice.id())) ADD_FAILURE() << "the choice of a portfolio never got the keyboard";
            pressKey(XK_Return);
        });
        driver.then([&](FX::FXTopWindow& dialog) {
            auto* form = dynamic_cast<BuySharesDialog*>(&dialog);
            if (!form || !awaitInputFocus(dialog.id())) {
                ADD_FAILURE() << "no Buy Shares form got the keyboard";
                return ModalDriver::close(dialog);
            }
            typeText("K");
            pressKey(XK_Tab);
            pressKey(XK_space);
            EXPECT_TRUE(mainWindowActive(ManagerActs::AfterTheSearchClosed));
            formHadKeys = keysIn(dialog);
            formKeysAt = inputFocus();
            typeText("250");
            typed = form->panel->numberField->getText().text();
            pressKey(XK_Escape);
            formClosed = processEventsUntil([&dialog] { return !dialog.shown(); }, 5000);
            if (!formClosed) ModalDriver::close(dialog);
        });
        driver.then([&](FX::FXTopWindow& search) {
            EXPECT_TRUE(mainWindowActive(ManagerActs::WhileTheSearchIsShown));
            searchHadKeys = keysIn(search);
            searchKeysAt = inputFocus();
            pressKey(XK_Return);
            searchClosed = processEventsUntil([&search] { return !search.shown(); }, 5000);
            if (!searchClosed) ModalDriver::close(search);
        });
        pressKey(XK_b, ControlMask);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs);
    }
    site.serve();
    EXPECT_TRUE(heldActivated) << "the main window never had the focus while the search page was held";
    EXPECT_TRUE(searchHadKeys) << "the keys go to " << searchKeysAt << ", not to the search";
    EXPECT_TRUE(searchClosed) << "Return does not close the search";
    EXPECT_TRUE(formHadKeys) << "the keys go to " << formKeysAt << ", not to the Buy Shares form";
    EXPECT_EQ(typed, "250");
    EXPECT_TRUE(formClosed) << "Escape does not close the Buy Shares form";
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(WhateverTheWindowManagerDid, LateSearchKeys, ::testing::ValuesIn(managerSteps), caseName);

// ---------------------------------------------------------------- the choice of a portfolio

// Ctrl+I with two portfolios: the choice opens on the first, and a Return
// takes it on to the interest's own dialog (which portfolio it takes, the
// commands' own tests show).
TEST_F(KeyboardFocus, TheChoiceOfAPortfolioTakesTheFirstOnAReturn)
{
    std::string choice;
    std::string next;
    bool choiceClosed = false;
    {
        ModalDriver driver(app, dialogWithinMs);
        driver.then([&](FX::FXTopWindow& dialog) {
            choice = dialog.getTitle().text();
            if (!awaitInputFocus(dialog.id())) ADD_FAILURE() << "the choice never got the keyboard";
            pressKey(XK_Return);
            choiceClosed = processEventsUntil([&dialog] { return !dialog.shown(); }, 5000);
            if (!choiceClosed) ModalDriver::close(dialog);
        });
        answerByKeys(driver, {XK_Escape}, &next);
        pressKey(XK_i, ControlMask);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs);
    }
    EXPECT_EQ(choice, "Choose Portfolio");
    EXPECT_TRUE(choiceClosed) << "Return left the choice open";
    EXPECT_EQ(next, "Receive interest");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().size() << " boxes, the last: " << boxes.last().text.toUTF8();
}
