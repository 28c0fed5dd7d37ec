/*
 * Builds the visible frame of the main window: menus, status button, toolbar and the two tabbed
 * pages. Menu entries and buttons carry a command ID and name the window as target, so a menu
 * entry and a toolbar button with the same ID run the same handler. The builders expect the
 * frames, fonts and icons they use to exist already. Widgets are made with new and handed to a FOX
 * parent, and the members keep plain pointers to those needed later. Each page joins a tree to a
 * switcher for its panels, and callbacks let the tree ask or tell the window about its state.
 */
#include "app/DateTextField.h"
#include "app/KorvelWindow.h"
#include "foundation/Settings.h"
#include "gui/MenuPane.h"
#include "tree/InvestmentTree.h"

#include <initializer_list>

namespace Korvel {

namespace {

// One entry of a menu: its text (label, tab, accelerator) and command; an
// entry without text is a separator.
struct MenuEntry
{
    // FOX reads the ampersand as the mark of the hot key and the tab as the start of the
    // accelerator: "&Save...\tCtrl+S" shows Save... with the S underlined and Ctrl+S beside it.
    const char* text;
    FX::FXSelector id;
};

// The zero ID is never sent, as addMenu tests the text first and makes a separator that has no
// target.
const MenuEntry separator{nullptr, 0};

const FX::FXuint toolButtonOptions = FX::BUTTON_TOOLBAR | FX::ICON_ABOVE_TEXT | FX::FRAME_RAISED;
// LAYOUT_RIGHT packs widgets from the right edge inwards, so those made first end up furthest
// right.
const FX::FXuint viewDateButtonOptions = FX::BUTTON_TOOLBAR | FX::FRAME_RAISED | FX::LAYOUT_RIGHT | FX::LAYOUT_CENTER_Y;

} // namespace

void KorvelWindow::createMenus()
{
    // Makes a pane, fills it in the order of the entries and hangs it under a new title in the
    // menu bar, so the order of the calls below is the order of the titles. The pane is returned
    // because the title only refers to it, and the window keeps the pointer in a member.
    auto addMenu = [this](const char* title, std::initializer_list<MenuEntry> entries) {
        auto* pane = new MenuPane(this, 0);
        for (const MenuEntry& entry : entries) {
            if (entry.text) pane->addCommand(entry.text, nullptr, this, entry.id);
            else new FX::FXSeparator(pane, FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_X);
        }
        new FX::FXMenuTitle(menuBar, title, nullptr, pane, 0);
        return pane;
    };
    // The minimise entry uses an ID of FOX's own top window class, so the toolkit's handler serves
    // it unless the window maps that ID itself.
    m_fileMenu = addMenu("&File", {{"New &Portfolio...\tCtrl+P", ID_NEW_PORTFOLIO},
                                   {"New &Watchlist...\tCtrl+W", ID_NEW_WATCHLIST},
                                   separator,
                                   {"New Portfolio &Wizard...", ID_WIZARD},
                                   separator,
                                   {"&Save...\tCtrl+S", ID_SAVE},
                                   {"&Import...", ID_IMPORT},
                                   {"&Export...", ID_EXPORT},
                                   separator,
                                   {"&Minimise\tEsc", FX::FXTopWindow::ID_MINIMIZE},
                                   separator,
                                   {"E&xit\tAlt-F4", ID_SHUTDOWN}});
    // New Portfolio stands here as well as in the File menu, with the same ID and accelerator; a
    // change to either should be made to both.
    m_portfoliosMenu = addMenu("&Portfolios", {{"&New Portfolio...\tCtrl+P", ID_NEW_PORTFOLIO},
                                               {"&Buy Shares...\tCtrl+B", ID_BUY},
                                               {"&Sell Shares...\tCtrl+L", ID_SELL},
                                               {"Receive a &Dividend...\tCtrl+D", ID_DIVIDEND},
                                               {"Receive &Interest...\tCtrl+I", ID_INTEREST},
                                               {"Deposit &Cash...", ID_DEPOSIT},
                                               {"&Withdraw Cash...", ID_WITHDRAW}});
    m_reportsMenu = addMenu("&Reports", {{"Report for last &month...", ID_REPORT_LAST_MONTH},
                                         {"Report for last &financial quarter...", ID_REPORT_LAST_FQ},
                                         {"Report for last &calendar quarter...", ID_REPORT_LAST_CQ},
                                         {"Report for last financial &year...", ID_REPORT_LAST_FY},
                                         {"Report for last ca&lendar year...", ID_REPORT_LAST_CY},
                                         {"Custom &Report...", ID_REPORT_CUSTOM}});
    m_toolsMenu = addMenu("&Tools", {{"Check For &Updates...\tCtrl+U", ID_CHECK_UPDATES},
                                     {"Refresh &Prices\tCtrl+R", ID_REFRESH_PRICES},
                                     separator,
                                     {"&Options...\tCtrl+O", ID_SETTINGS}});
    m_helpMenu = addMenu("&Help\tCtrl+H", {{"&Online Help...\tCtrl+F", ID_FAQ},
                                           {"Feedback or Suggestion?", ID_FEEDBACK},
                                           separator,
                                           {"&About...\tCtrl+A", ID_ABOUT}});
}

void KorvelWindow::buildStatusButton()
{
    // The width is fixed from the text "offline" plus 20 pixels: if that text measures 40, the bar
    // is 60 wide. Texts set later, such as "trying" during a reconnection, therefore do not resize
    // the bar.
    auto* bar = new FX::FXToolBar(bottomFrame,
                                  FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT | FX::LAYOUT_FILL_X |
                                      FX::LAYOUT_DOCK_NEXT,
                                  0, 0, normalFont->getTextWidth("offline") + 20, bottomFrame->getDefaultHeight(),
                                  0, 0, 0, 0, 0, 0);
    // The text begins with a tab, so the label is empty and only the icon shows; the other two
    // parts are the tool tip and the status-line help. The button starts as online, and
    // showOnlineState changes its tip, help and icon from then on.
    m_statusButton = new FX::FXButton(bar, "\tOnline\tPress to go offline", m_icons->online.get(), this, ID_STATUS,
                                      FX::BUTTON_TOOLBAR | FX::ICON_ABOVE_TEXT | FX::FRAME_RAISED |
                                          FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                      0, 0, 0, 0, 2, 2, 2, 2);
}

// The left group of commands, with gaps between the kinds of command, and at
// the right edge the view-date group: from left to right Back a week, Back a
// day, the date field, forward a day, forward a week.
void KorvelWindow::buildToolBar()
{
    auto* frame = new FX::FXVerticalFrame(contentFrame, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 0, 4, 4);
    auto* bar = m_toolBar = new FX::FXToolBar(frame, FX::FRAME_RAISED | FX::LAYOUT_FILL_X | FX::LAYOUT_DOCK_NEXT,
                                              0, 0, 0, 0, 2, 3, 3, 2, 4, 4);
    auto button = [this, bar](const char* text, FX::FXIcon* icon, FX::FXSelector id, FX::FXuint options) {
        return new FX::FXButton(bar, text, icon, this, id, options, 0, 0, 0, 0, 2, 2, 2, 2);
    };
    // Each invisible separator is one more child of the bar and so brings another 4 pixels of the
    // bar's spacing, besides its own width: gap(3) adds at least 12 pixels.
    auto gap = [bar](int spacers) {
        for (int i = 0; i < spacers; ++i) new FX::FXSeparator(bar, FX::SEPARATOR_NONE);
    };
    button("\tNew Portfolio\tCreates a new portfolio", m_icons->newPortfolio.get(), ID_NEW_PORTFOLIO, toolButtonOptions);
    button("\tNew Watchlist\tCreates new watchlist", m_icons->newWatchlist.get(), ID_NEW_WATCHLIST, toolButtonOptions);
    gap(3);
    button("\tBuy Shares\tRegister the purchase of shares", m_icons->buy.get(), ID_BUY, toolButtonOptions);
    button("\tSell Shares\tRegister the sale of shares", m_icons->sell.get(), ID_SELL, toolButtonOptions);
    gap(2);
    button("\tReceive a Dividend\tRegister the receipt of a dividend", m_icons->dividend.get(), ID_DIVIDEND,
           toolButtonOptions);
    button("\tReceive Interest\tRegister interest received", m_icons->interest.get(), ID_INTEREST, toolButtonOptions);
    gap(2);
    button("\tDeposit Cash\tRegister cash deposit", m_icons->deposit.get(), ID_DEPOSIT, toolButtonOptions);
    button("\tWithdraw Cash\tRegister cash withdrawal", m_icons->withdrawCash.get(), ID_WITHDRAW, toolButtonOptions);
    gap(3);
    button("\tReport\tGenerate a report", m_icons->report.get(), ID_REPORT_CUSTOM, toolButtonOptions);
    gap(3);
    // Kept in a member, unlike the other command buttons of the left group, so that it can be
    // reached after the toolbar is built.
    m_priceUpdateButton = button("\tPrice Update\tGet the latest prices for held and watched shares",
                                 m_icons->priceUpdate.get(), ID_REFRESH_PRICES, toolButtonOptions);

    // The view-date group is made in reverse of its order on screen, as it is packed from the
    // right. The view starts at today, with no later day to move to, so both forward buttons begin
    // grey, without tip or help, and send ID_FORWARD_AT_TODAY instead of a command that moves the
    // date.
    m_forwardWeekButton = button("", m_icons->forwardWeekGrey.get(), ID_FORWARD_AT_TODAY, viewDateButtonOptions);
    m_forwardDayButton = button("", m_icons->forwardDayGrey.get(), ID_FORWARD_AT_TODAY, viewDateButtonOptions);
    m_dateField = new DateTextField(this, bar, 20, this, ID_DATE_FIELD,
                                    FX::TEXTFIELD_NORMAL | FX::LAYOUT_RIGHT | FX::LAYOUT_CENTER_Y, 0, 0, 0, 0,
                                    2, 20, 2, 2);
    // The date cannot be typed in. Its first text is the one for today, which agrees with the grey
    // forward buttons above; the two must start in the same state.
    m_dateField->setEditable(false);
    m_dateField->disable();
    m_dateField->setText(DateTextField::todayText);
    m_dateField->setHelpText("Click this control to set a date in the past for viewing your capital");
    m_dateField->setTipText("Viewing Capital at this date");
    button("\tBack a day\tMove the view date for your capital back a day", m_icons->backDay.get(), ID_BACK_DAY,
           viewDateButtonOptions);
    m_backWeekButton = button("\tBack a week\tMove the view date for your capital back a week", m_icons->backWeek.get(),
                              ID_BACK_WEEK, viewDateButtonOptions);
}

void KorvelWindow::buildTabBook()
{
    // One settings object serves both pages, each of which reads its own saved splitter position
    // from it.
    const Settings settings = Settings::application();
    m_tabBook = new FX::FXTabBook(contentFrame, this, ID_TABBOOK,
                                  FX::TABBOOK_NORMAL | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4);
    // Portfolios must be built first and Watchlists second: the test for the watchlists' page
    // below compares the current tab with 1, counted from 0. buildPage also sets the tree and
    // splitter members through its reference parameters, so m_watchlistTree can be used only after
    // its call.
    buildPage(u"  Portfolios  ", m_icons->portfoliosTab.get(), pageColour("DarkOliveGreen4"), m_portfolioTree,
              m_portfolioSplitter, settings.read(Settings::portfoliosSplitter));
    buildPage(u"  Watchlists  ", m_icons->watchlistsTab.get(), pageColour("SteelBlue"), m_watchlistTree,
              m_watchlistSplitter, settings.read(Settings::watchlistsSplitter));
    // The watchlists' tables read price histories: they are made and
    // refreshed only while their page is shown.
    m_watchlistTree->setSeenWhen([this] { return m_tabBook->getCurrent() == 1; });
}

// A tab and its page: the tree on the left, the switcher that shows the
// panels of its items on the right.
void KorvelWindow::buildPage(const String& caption, FX::FXIcon* tabIcon, FX::FXColor colour, InvestmentTree*& tree,
                             FX::FXSplitter*& splitter, unsigned split)
{
    // FXTabBook takes its children in pairs, a tab and then its page, so the splitter must be the
    // next child made after the tab; another widget between them would upset the pairing for the
    // pages that follow.
    auto* tab = new FX::FXTabItem(m_tabBook, caption.toUTF8().c_str(), tabIcon, FX::TAB_TOP_NORMAL, 0, 0, 0, 0,
                                  2, 2, 2, 2);
    tab->setBackColor(colour);
    tab->setFont(m_tabFont.get());
    splitter = new FX::FXSplitter(m_tabBook, FX::SPLITTER_TRACKING | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    // The splitter lays out its panes in the order they are made, so the tree's pane has to come
    // before the panels' pane to stand on the left.
    auto* treePane = new FX::FXVerticalFrame(splitter, FX::FRAME_RAISED | FX::FRAME_THICK | FX::LAYOUT_FILL_X |
                                                           FX::LAYOUT_FILL_Y,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* panelPane = new FX::FXVerticalFrame(splitter, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X |
                                                            FX::LAYOUT_FILL_Y,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    tree = new InvestmentTree(treePane, colour, FX::fxcolorfromname("black"));
    // A switcher shows one child at a time, so the panels the tree makes under it share the same
    // space.
    auto* switcher = new FX::FXSwitcher(panelPane, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    tree->setPanelParent(switcher);
    // Content put off until its item is shown is part of the records' load:
    // when it cannot be built, the records are not saved over unasked.
    tree->setContentFailureHandler([this] { noteLoadProblem(); });
    // Index 0 is the tree's pane, so a saved value of 250 makes the tree 250 pixels wide and
    // leaves the rest to the panels.
    splitter->setSplit(0, int(split));
}

} // namespace Korvel
