#include "gui/MainWindow.h"

#include "gui/GuiTaskQueue.h"
#include "gui/Handler.h"
#include "gui/MenuBar.h"
#include "gui/StatusLine.h"
#include "gui/WindowInteraction.h"
#include "foundation/Exception.h"

#include <iostream>
#include <mutex>

namespace Korvel {

FXDEFMAP(MainWindow) MainWindowMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN, MainWindow::onShutdown),
    FXMAPFUNC(FX::SEL_SIGNAL, MainWindow::ID_SHUTDOWN, MainWindow::onShutdown),
    FXMAPFUNC(FX::SEL_TIMEOUT, MainWindow::ID_SHUTDOWN, MainWindow::onEndRequestPending),
    FXMAPFUNC(FX::SEL_CONFIGURE, MainWindow::ID_MAINWINDOW, MainWindow::onConfigure),
    FXMAPFUNC(FX::SEL_MINIMIZE, MainWindow::ID_MAINWINDOW, MainWindow::onMinimize),
    FXMAPFUNC(FX::SEL_UPDATE, MainWindow::ID_MAINWINDOW, MainWindow::onUpdate),
};

FXIMPLEMENT(MainWindow, FX::FXMainWindow, MainWindowMap, ARRAYNUMBER(MainWindowMap))

namespace {

std::mutex instanceMutex;
MainWindow* mainWindowInstance = nullptr;

ToolkitMessageBoxes toolkitMessageBoxes;
MessageBoxSink* messageBoxSink = &toolkitMessageBoxes;

// How often a pending request to end looks whether the program is back in its
// main loop, cancelling a modal loop each time it is not; and how many
// cancels a modal window may ignore before its loop is simply stopped.
const int endRequestTickMs = 100;
const int ignoredCancelsAllowed = 3;

// Windows weights 400 and 700 in the toolkit's scale; the face is matched by
// the font system to whatever is installed.
const char* const fontFace = "Ariel";

FX::FXFont* makeFont(FX::FXApp* app, unsigned points, unsigned weight)
{
    return new FX::FXFont(app, fontFace, points, weight, FX::FXFont::Straight, FX::FONTENCODING_DEFAULT, 0, 0);
}

} // namespace

MainWindow::MainWindow(const String& title, FX::FXApp* app, FX::FXIcon* icon, FX::FXIcon* miniIcon)
    : FX::FXMainWindow(app, title.toUTF8().c_str(), icon, miniIcon, FX::DECOR_ALL, 100, 100, 1000, 600,
                       0, 0, 0, 0, 0, 0),
      m_guiThread(std::this_thread::get_id())
{
    MainMutex::Lock lock(mainMutex());
    {
        std::lock_guard<std::mutex> guard(instanceMutex);
        mainWindowInstance = this;
    }
    normalFont = makeFont(app, 9, FX::FXFont::Normal);
    boldFont = makeFont(app, 10, FX::FXFont::Bold);
    headingFont = makeFont(app, 12, FX::FXFont::Normal);
    largeFont = makeFont(app, 15, FX::FXFont::Normal);
    m_guiTasks = new GuiTaskQueue(app, mainMutex());
    buildFrame();
    getAccelTable()->addAccel(FX::parseAccel("Alt+F4"), this, FXSEL(FX::SEL_COMMAND, ID_SHUTDOWN));
    setTarget(this);
    setSelector(ID_MAINWINDOW);
    m_interaction = new WindowInteraction(*this);
    m_previousInteraction = UserInteraction::install(m_interaction);
}

void MainWindow::buildFrame()
{
    menuBar = new MenuBar(this, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
    new FX::FXHorizontalSeparator(this, FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1, 0, 0);
    FX::FXVerticalFrame* body = new FX::FXVerticalFrame(this, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    contentFrame = new FX::FXVerticalFrame(body, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0,
                                           4, 4, 4, 4, 4, 4);
    bottomFrame = new FX::FXHorizontalFrame(body, FX::LAYOUT_SIDE_BOTTOM | FX::LAYOUT_FILL_X,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    normalFont->create();
    const int statusHeight = normalFont->getTextHeight("H") + 10;
    statusBar = new FX::FXStatusBar(bottomFrame, FX::LAYOUT_SIDE_BOTTOM | FX::LAYOUT_FILL_X | FX::LAYOUT_FIX_HEIGHT,
                                    0, 0, 0, statusHeight, 3, 3, 2, 2, 4, 0);
    m_statusLine = new StatusLine(statusBar->getStatusLine());
    m_previousNormalFont = getApp()->getNormalFont();
    getApp()->setNormalFont(normalFont);
}

MainWindow::~MainWindow()
{
    {
        MainMutex::Lock lock(mainMutex());
        getApp()->removeTimeout(this, ID_SHUTDOWN);
        {
            std::lock_guard<std::mutex> guard(instanceMutex);
            mainWindowInstance = nullptr;
        }
        if (&UserInteraction::current() == m_interaction) UserInteraction::install(m_previousInteraction);
        delete m_interaction;
        m_interaction = nullptr;
        delete m_guiTasks;
        m_guiTasks = nullptr;
        delete m_statusLine;
        m_statusLine = nullptr;
        if (getApp()->getNormalFont() == normalFont) getApp()->setNormalFont(m_previousNormalFont);
        delete normalFont;
        delete boldFont;
        delete headingFont;
        delete largeFont;
        normalFont = boldFont = headingFont = largeFont = nullptr;
    }
}

MainWindow* MainWindow::Instance()
{
    std::lock_guard<std::mutex> guard(instanceMutex);
    if (!mainWindowInstance) throw L"MainWindow::Instance - no MainWindow yet!";
    return mainWindowInstance;
}

// The mutex is the process's own; asking the window for it keeps the rule
// that there is no window's lock before there is a window.
MainMutex& MainWindow::mutex()
{
    Instance();
    return mainMutex();
}

String MainWindow::windowTitle() const
{
    return String(getTitle().text());
}

long MainWindow::onSave(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

void MainWindow::showTrayBalloonOnce(const String&, const String&, const String&, int)
{
}

void MainWindow::create()
{
    FX::FXMainWindow::create();
    show();
}

FX::FXbool MainWindow::minimize(FX::FXbool notify)
{
    return FX::FXTopWindow::minimize(notify);
}

void MainWindow::setStatusText(const String& text)
{
    showStatus(text, StatusKind::Passing);
}

void MainWindow::setNormalStatusText(const String& text)
{
    showStatus(text, StatusKind::Normal);
}

void MainWindow::setLastingStatusText(const String& text)
{
    showStatus(text, StatusKind::Lasting);
}

void MainWindow::showStatus(const String& text, StatusKind kind)
{
    if (shuttingDown) return;
    if (!isGuiThread()) {
        postToGuiThread([this, text, kind] { showStatus(text, kind); });
        return;
    }
    switch (kind) {
    case StatusKind::Passing: m_statusLine->showPassing(text); break;
    case StatusKind::Normal: m_statusLine->setNormal(text); break;
    case StatusKind::Lasting: m_statusLine->showLasting(text); break;
    }
}

void MainWindow::noteEvent(const FX::FXRawEvent& event)
{
    if (!StatusLine::isUserAction(event)) return;
    std::lock_guard<std::mutex> guard(instanceMutex);
    if (mainWindowInstance && mainWindowInstance->m_statusLine) mainWindowInstance->m_statusLine->userActed();
}

void MainWindow::postToGuiThread(std::function<void()> task)
{
    m_guiTasks->post(std::move(task));
}

void MainWindow::postPacedToGuiThread(const String& kind, std::function<void()> task)
{
    m_guiTasks->postPaced(kind, std::move(task));
}

bool MainWindow::pacedWorkWaits() const
{
    return m_guiTasks->pacedWorkWaits();
}

MessageBoxSink* MainWindow::setMessageBoxSink(MessageBoxSink* sink)
{
    MessageBoxSink* previous = messageBoxSink;
    messageBoxSink = sink ? sink : &toolkitMessageBoxes;
    return previous;
}

namespace {

// Whether the window is among the descendants of parent. The pointer is
// only compared, never followed: it may be a widget already destroyed.
bool holdsWindow(const FX::FXWindow* parent, const FX::FXWindow* wanted)
{
    for (const FX::FXWindow* child = parent->getFirst(); child; child = child->getNext())
        if (child == wanted || holdsWindow(child, wanted)) return true;
    return false;
}

} // namespace

// A command may destroy the widget it started from (a table whose command
// rebuilds the views) before its failure is shown; the box then goes over
// another window instead of a destroyed owner.
void MainWindow::showBox(MessageBoxSink::Kind kind, const String& text, FX::FXWindow* owner, bool& answer)
{
    MainWindow* window = Instance();
    if (window->m_endRequested) {
        // Nobody is there to answer: the text goes to the session's log, a question's answer is No.
        std::cerr << window->windowTitle().toUTF8() << ": " << text.toUTF8() << std::endl;
        answer = false;
        return;
    }
    if (owner && !holdsWindow(window->getApp()->getRootWindow(), owner)) owner = nullptr;
    if (!owner) owner = window->getApp()->getActiveWindow();
    if (!owner) owner = window;
    answer = messageBoxSink->show(kind, window->windowTitle(), text, owner);
}

void MainWindow::information(const String& text, FX::FXWindow* owner)
{
    bool ignored = false;
    showBox(MessageBoxSink::Kind::Information, text, owner, ignored);
}

bool MainWindow::question(const String& text, FX::FXWindow* owner)
{
    bool yes = false;
    showBox(MessageBoxSink::Kind::Question, text, owner, yes);
    return yes;
}

void MainWindow::warning(const String& text, FX::FXWindow* owner)
{
    bool ignored = false;
    showBox(MessageBoxSink::Kind::Warning, text, owner, ignored);
}

void MainWindow::error(const String& text, FX::FXWindow* owner)
{
    bool ignored = false;
    showBox(MessageBoxSink::Kind::Error, text, owner, ignored);
}

void MainWindow::showException(const String& context, const Exception& e, FX::FXWindow* owner)
{
    error(context + u" " + e.describe(), owner);
}

long MainWindow::onShutdown(FX::FXObject*, FX::FXSelector sel, void*)
{
    return runHandler("MainWindow", "onShutdown", this, [this, sel] {
        if (FXSELTYPE(sel) == FX::SEL_SIGNAL) m_endWithoutUser = true;
        if (m_endWithoutUser || insideModalLoop()) {
            serveEndRequest();
            return;
        }
        shuttingDown = true;
        shutdown();
    });
}

// A modal loop's caller waits for its answer: the shutdown cannot run inside
// it, only once every such loop has returned.
bool MainWindow::insideModalLoop() const
{
    return getApp()->getModality() != FX::MODAL_FOR_NONE;
}

// The close box behind a box or dialog comes from a user who is there: once
// every modal loop has been cancelled, the shutdown runs as Exit's does and
// asks what it must (whether to end with changes unsaved). Only a request
// from outside the program is served to the end without anyone.
void MainWindow::serveEndRequest()
{
    m_endRequested = true;
    if (insideModalLoop()) {
        cancelInnermostModalLoop();
        getApp()->addTimeout(this, ID_SHUTDOWN, endRequestTickMs);
        return;
    }
    if (!m_endWithoutUser) m_endRequested = false;
    shuttingDown = true;
    shutdown();
}

long MainWindow::onEndRequestPending(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("MainWindow", "onEndRequestPending", this, [this] { serveEndRequest(); });
}

// A dialog gets its own Cancel, so that whatever its Cancel undoes is undone
// (a wizard takes back what it recorded); a box answers No; a progress
// display or popup menu just stops waiting for events.
void MainWindow::cancelInnermostModalLoop()
{
    FX::FXApp* app = getApp();
    FX::FXWindow* modal = app->getModalWindow();
    if (modal != m_cancelledModal) {
        m_cancelledModal = modal;
        m_ignoredCancels = 0;
    }
    auto* dialog = dynamic_cast<FX::FXDialogBox*>(modal);
    if (dialog && m_ignoredCancels < ignoredCancelsAllowed) {
        ++m_ignoredCancels;
        dialog->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr);
        return;
    }
    app->stopModal(0);
}

long MainWindow::onConfigure(FX::FXObject*, FX::FXSelector, void* data)
{
    return runHandler("MainWindow", "onConfigure", this, [this, data] {
        const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
        // Some platforms move a minimised window to negative coordinates; on
        // X11 the window manager's minimise only shows in the window's state.
        const bool offScreen = event && event->rect.x < 0 && event->rect.y < 0;
        // The window's state lags behind a restore by a few notices: only
        // the change into the minimised state is a minimise.
        const bool minimised = isMinimized();
        const bool newlyMinimised = minimised && !m_minimisedSeen;
        m_minimisedSeen = minimised;
        if (offScreen || newlyMinimised) minimiseToTray();
    });
}

// The toolkit's own minimise command (FXTopWindow::minimize with notice).
long MainWindow::onMinimize(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("MainWindow", "onMinimize", this, [this] { minimiseToTray(); });
}

long MainWindow::onUpdate(FX::FXObject*, FX::FXSelector, void*)
{
    MainMutex::Lock lock(mainMutex());
    try {
        updateGui();
    } catch (const Exception&) {
        // Runs again on the next update pass; a box on every pass would bury the user.
    }
    return 1;
}

FX::FXColor tintColor(unsigned char r, unsigned char g, unsigned char b, unsigned alpha)
{
    const unsigned opacity = alpha % 256;
    auto blend = [opacity](unsigned channel) {
        return ((255 - opacity) * 255 + channel * opacity + 127) / 255;
    };
    return FXRGB(blend(r), blend(g), blend(b));
}

} // namespace Korvel
