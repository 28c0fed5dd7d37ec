#include "app/KorvelWindow.h"

#include "gui/Handler.h"
#include "gui/Pictures.h"
#include "gui/ScreenPlacement.h"
#include "app/ProgramServices.h"
#include "app/WindowFocus.h"
#include "foundation/ScopedFlag.h"
#include "app/adverts/AdvertStrip.h"
#include "app/adverts/AdvertThread.h"
#include "app/updates/ProgramUpdater.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Constants.h"
#include "foundation/Settings.h"
#include "records/SharePortfolioUser.h"
#include "tables/WatchlistTable.h"

#include <PictureData.h>

#include <algorithm>

namespace Korvel {

FXDEFMAP(KorvelWindow) KorvelWindowMap[] = {
    FXMAPFUNC(FX::SEL_CLOSE, MainWindow::ID_MAINWINDOW, KorvelWindow::onClose),
    FXMAPFUNC(FX::SEL_CONFIGURE, MainWindow::ID_MAINWINDOW, KorvelWindow::onResize),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_TRAY_ABOUT, KorvelWindow::onAbout),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_RESTORE, KorvelWindow::onRestore),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_TABBOOK, KorvelWindow::onTabBook),
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, KorvelWindow::onKeyPress),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_NEW_PORTFOLIO, KorvelWindow::onNewPortfolio),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_NEW_WATCHLIST, KorvelWindow::onNewWatchlist),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_SAVE, KorvelWindow::onSave),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_WIZARD, KorvelWindow::onWizard),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_IMPORT, KorvelWindow::onImport),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_EXPORT, KorvelWindow::onExport),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_BUY, KorvelWindow::onBuy),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_SELL, KorvelWindow::onSell),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_DIVIDEND, KorvelWindow::onDividends),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_INTEREST, KorvelWindow::onInterest),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_DEPOSIT, KorvelWindow::onDepositCash),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_WITHDRAW, KorvelWindow::onWithdrawCash),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_REPORT_LAST_MONTH, KorvelWindow::onReportLastMonth),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_REPORT_LAST_FQ, KorvelWindow::onReportLastFQ),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_REPORT_LAST_CQ, KorvelWindow::onReportLastCQ),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_REPORT_LAST_FY, KorvelWindow::onReportLastFY),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_REPORT_LAST_CY, KorvelWindow::onReportLastCY),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_REPORT_CUSTOM, KorvelWindow::onReportCustom),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_CHECK_UPDATES, KorvelWindow::onCheckUpdates),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_REFRESH_PRICES, KorvelWindow::onRefreshPrices),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_SETTINGS, KorvelWindow::onSettings),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_FAQ, KorvelWindow::onFAQ),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_FEEDBACK, KorvelWindow::onFeedback),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_ABOUT, KorvelWindow::onAbout),
    FXMAPFUNC(FX::SEL_LEFTBUTTONPRESS, KorvelWindow::ID_ADVERT1, KorvelWindow::onClickAd1),
    FXMAPFUNC(FX::SEL_LEFTBUTTONPRESS, KorvelWindow::ID_ADVERT2, KorvelWindow::onClickAd2),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_STATUS, KorvelWindow::onChangeStatus),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_FORWARD_DAY, KorvelWindow::onForwardViewDate),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_FORWARD_WEEK, KorvelWindow::onFForwardViewDate),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_BACK_DAY, KorvelWindow::onBackViewDate),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_BACK_WEEK, KorvelWindow::onBBackViewDate),
};

FXIMPLEMENT(KorvelWindow, MainWindow, KorvelWindowMap, ARRAYNUMBER(KorvelWindowMap))

namespace {

const int minimumHeight = 400;

// A size is read as the int it was stored from; one that is no size (a
// settings file edited by hand) is the first size instead.
int storedSize(const Settings& settings, const Setting<unsigned>& size)
{
    const int stored = int(settings.read(size));
    return stored > 0 ? stored : int(size.fallback);
}

} // namespace

KorvelWindow::KorvelWindow(FX::FXApp* app)
    : MainWindow(productName, app, Pictures::icon(app, PictureData::application48),
                 Pictures::icon(app, PictureData::application32))
{
    MainMutex::Lock lock(mutex());
    m_icon.reset(getIcon());
    m_miniIcon.reset(getMiniIcon());
    m_toolTip = new FX::FXToolTip(app);
    OptionsDialog::loadSettings();
    readGeometry();
    m_icons = std::make_unique<ProgramIcons>(app);
    buildStatusButton();
    m_tabFont.reset(new FX::FXFont(app, "Ariel", 10, FX::FXFont::Bold, FX::FXFont::Straight,
                                   FX::FONTENCODING_DEFAULT, FX::FXFont::NonExpanded, 0));
    buildToolBar();
    buildTabBook();
    m_advertFrame = new FX::FXHorizontalFrame(contentFrame,
                                              FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X |
                                                  FX::LAYOUT_FIX_HEIGHT,
                                              0, 0, 0, 60, 0, 0, 0, 0, 0, 0);
    createMenus();
    m_windowFocus = std::make_unique<WindowFocus>(m_toolBar, m_tabBook,
                                                  std::vector<InvestmentTree*>{m_portfolioTree, m_watchlistTree},
                                                  m_statusButton);
    m_trayIcon.reset(Pictures::icon(app, PictureData::application48));
    m_trayIcon->create();
    m_tray = NotificationArea::create(*this, this, m_trayIcon.get());
    installProgramServices();
    WatchlistTable::buyCommand = [this](const String& code) { buyShares(code); };
    startWorkers();
}

// Before the widget with the focus sees the key: a table and a text keep Tab for themselves.
long KorvelWindow::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    if (m_windowFocus && m_windowFocus->handleKeyPress(this, static_cast<FX::FXEvent*>(data))) return 1;
    return MainWindow::onKeyPress(sender, sel, data);
}

// A window destroyed without the shutdown command still shuts down first;
// after a shutdown only the threads of a shutdown that failed are left to stop.
KorvelWindow::~KorvelWindow()
{
    m_destroying = true;
    onShutdown(nullptr, 0, nullptr);
    MainMutex::Lock lock(mutex());
    stopWorkers();
    m_adverts.reset();
    m_icons->withdraw();
    deleteMenus();
    // The tip window took the window's font, which goes with the window.
    delete m_toolTip;
    m_toolTip = nullptr;
    WatchlistTable::buyCommand = nullptr;
    removeProgramServices();
}

String KorvelWindow::windowTitle() const
{
    return productName;
}

FX::FXColor KorvelWindow::pageColour(const char* colourName)
{
    const FX::FXColor named = FX::fxcolorfromname(colourName);
    return tintColor(FXREDVAL(named), FXGREENVAL(named), FXBLUEVAL(named), 100);
}

void KorvelWindow::readGeometry()
{
    const Settings settings = Settings::application();
    setX(int(settings.read(Settings::mainX)));
    setY(int(settings.read(Settings::mainY)));
    resize(storedSize(settings, Settings::mainWidth), storedSize(settings, Settings::mainHeight));
}

// A window left on a larger screen, or at a place this screen does not
// have, comes back wholly on this one.
void KorvelWindow::placeOnScreen()
{
    const FX::FXRectangle placed = ScreenPlacement(this).fit(getX(), getY(), getWidth(), getHeight());
    position(placed.x, placed.y, placed.w, placed.h);
}

// A maximised window keeps the size and place it had before, to go back to
// when it is made normal again, or at the next start.
bool KorvelWindow::rememberMaximised()
{
    const bool maximised = isMaximized();
    Settings::application().write(Settings::mainMaximised, maximised ? 1 : 0);
    return maximised;
}

// Only real values are kept: a window pushed off the left or top edge keeps
// the position stored before, and a zero size is never stored.
void KorvelWindow::storeGeometry(int x, int y, int width, int height)
{
    Settings settings = Settings::application();
    if (width > 0) settings.write(Settings::mainWidth, unsigned(width));
    if (height > 0) settings.write(Settings::mainHeight, unsigned(height));
    if (x > 0) settings.write(Settings::mainX, unsigned(x));
    if (y > 0) settings.write(Settings::mainY, unsigned(y));
}

// The width at which the left group of the tool bar still ends before the
// right-aligned view-date group begins.
int KorvelWindow::minimumWidth() const
{
    const int leftGroupEnd = m_priceUpdateButton->getX() + m_priceUpdateButton->getDefaultWidth();
    const int rightGroupWidth = getWidth() - m_backWeekButton->getX();
    return FX::FXshort(leftGroupEnd + rightGroupWidth);
}

long KorvelWindow::onResize(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return runAnsweringHandler("KorvelWindow", "onResize", this, [&]() -> long {
        if (m_inResize) return 1;
        if (!m_startupDone) return onConfigure(sender, sel, data);
        if (rememberMaximised()) return onConfigure(sender, sel, data);
        const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
        int width = event->rect.w;
        int height = event->rect.h;
        if (width != 0 && height != 0) {
            const ScopedFlag resizing(m_inResize);
            const int clampedWidth = std::max(width, minimumWidth());
            const int clampedHeight = std::max(height, minimumHeight);
            if (clampedWidth != width || clampedHeight != height) {
                width = clampedWidth;
                height = clampedHeight;
                resize(width, height);
                repaint();
            }
        }
        storeGeometry(event->rect.x, event->rect.y, width, height);
        return onConfigure(sender, sel, data);
    });
}

} // namespace Korvel
