#pragma once

#include "foundation/MainMutex.h"
#include "gui/MessageBoxSink.h"
#include "foundation/String.h"

#include <fx.h>

#include <atomic>
#include <functional>
#include <thread>

namespace Korvel {

class Exception;
class GuiTaskQueue;
class StatusLine;
class WindowInteraction;
class UserInteraction;

// The base of the one application window. It owns what the rest of the
// program reaches through it: the frame with menu bar, content frame and
// status line, the shared fonts, the main mutex, the shutdown command, the
// status setters, the message boxes and the queue that hands work from worker
// threads to the GUI thread.
class MainWindow : public FX::FXMainWindow
{
    FXDECLARE(MainWindow)

public:
    // Fixed numbers: the commands of the application window are known by them.
    enum {
        ID_SHUTDOWN = 61, // also Alt+F4, and the requests to end the program
        ID_MAINWINDOW,    // 62, the window as its own target
        ID_LAST           // subclasses number from 63
    };
    static_assert(FX::FXMainWindow::ID_LAST <= 61, "the toolkit's own ids must stay below ours");

    MainWindow(const String& title, FX::FXApp* app, FX::FXIcon* icon, FX::FXIcon* miniIcon);
    ~MainWindow() override;

    // The one main window. With none, throws the plain wide text
    // L"MainWindow::Instance - no MainWindow yet!" (a programming error, which
    // no handler catches).
    static MainWindow* Instance();
    static MainMutex& mutex();

    // Caption of every message box.
    virtual String windowTitle() const;
    // Saves everything the program keeps; shaped as a handler so a subclass can
    // bind a command to it.
    virtual long onSave(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // The work of the shutdown command, after shuttingDown is set.
    virtual void shutdown() {}
    // Called for every notice of the window being minimised.
    virtual void minimiseToTray() {}
    // Every GUI update pass, on the GUI thread, under the main mutex.
    virtual void updateGui() {}
    // A notice shown at most once per key (kind 0 information, 1 warning, 2 error).
    virtual void showTrayBalloonOnce(const String& text, const String& title, const String& key, int kind);

    void create() override;
    FX::FXbool minimize(FX::FXbool notify = false) override;

    // Shown in the status line until the next GUI update (see StatusLine). A
    // worker thread's text is handed to the GUI thread; once shutdown has
    // begun nothing happens.
    void setStatusText(const String& text);
    void setNormalStatusText(const String& text);
    // Shown in the status line until the user next presses a key or a mouse
    // button in the program.
    void setLastingStatusText(const String& text);
    // Every raw event the application dispatches passes here first: a key or
    // button press is the user's action that the lasting status waits for.
    static void noteEvent(const FX::FXRawEvent& event);

    // Modal boxes captioned with windowTitle(). The owner defaults to the
    // active top-level window, or the main window when none is active.
    static void information(const String& text, FX::FXWindow* owner = nullptr);
    static bool question(const String& text, FX::FXWindow* owner = nullptr);
    static void warning(const String& text, FX::FXWindow* owner = nullptr);
    static void error(const String& text, FX::FXWindow* owner = nullptr);
    // error() with the context, a blank and the exception's description.
    static void showException(const String& context, const Exception& e, FX::FXWindow* owner = nullptr);

    // Replaces the sink every message box goes through; null restores the
    // toolkit's boxes. Returns the sink that was in place.
    static MessageBoxSink* setMessageBoxSink(MessageBoxSink* sink);

    // Any thread: runs the task later on the GUI thread, holding the main
    // mutex. The task must look up what it works on again, since the view it
    // was meant for may have been rebuilt meanwhile.
    void postToGuiThread(std::function<void()> task);
    // The same for work that follows a stream of answers: a kind of it runs
    // at most a few times a second (GuiTaskQueue::postPaced).
    void postPacedToGuiThread(const String& kind, std::function<void()> task);
    // GUI thread: whether such work waits for its pause to pass.
    bool pacedWorkWaits() const;
    bool isGuiThread() const { return std::this_thread::get_id() == m_guiThread; }
    bool isShuttingDown() const { return shuttingDown; }
    // A request to end is being served without the user: one from outside the
    // program (a signal), or the close box while a modal loop runs, until
    // every modal loop has been cancelled. Meanwhile no box is shown
    // (questions answer No), every modal loop is cancelled as its Cancel
    // would, and the shutdown runs once the program is back in its main
    // loop: without anyone after a signal, as Exit's after the close box.
    bool isEndRequested() const { return m_endRequested; }

    // SEL_COMMAND and SEL_CLOSE: Exit, Alt+F4 and the close box; SEL_SIGNAL:
    // a request from outside the program.
    long onShutdown(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onEndRequestPending(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onConfigure(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onMinimize(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onUpdate(FX::FXObject* sender, FX::FXSelector sel, void* data);

    FX::FXVerticalFrame* contentFrame = nullptr;
    FX::FXMenuBar* menuBar = nullptr;
    FX::FXStatusBar* statusBar = nullptr;
    FX::FXHorizontalFrame* bottomFrame = nullptr;
    FX::FXFont* normalFont = nullptr;
    FX::FXFont* boldFont = nullptr;
    FX::FXFont* headingFont = nullptr;
    FX::FXFont* largeFont = nullptr;

protected:
    MainWindow() = default;

    std::atomic<bool> shuttingDown{false};

private:
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void buildFrame();
    enum class StatusKind { Passing, Normal, Lasting };
    void showStatus(const String& text, StatusKind kind);
    bool insideModalLoop() const;
    void serveEndRequest();
    void cancelInnermostModalLoop();
    static void showBox(MessageBoxSink::Kind kind, const String& text, FX::FXWindow* owner, bool& answer);

    std::atomic<bool> m_endRequested{false};
    // A request from outside the program has come: nobody is asked to the end.
    bool m_endWithoutUser = false;
    // The modal window the last cancel went to, only compared, and how many
    // cancels it has ignored (a dialog whose Cancel asks first).
    const FX::FXWindow* m_cancelledModal = nullptr;
    int m_ignoredCancels = 0;
    std::thread::id m_guiThread;
    GuiTaskQueue* m_guiTasks = nullptr;
    StatusLine* m_statusLine = nullptr;
    // Whether the last configure notice found the window minimised.
    bool m_minimisedSeen = false;
    // How the engine reaches this window; installed while the window exists.
    WindowInteraction* m_interaction = nullptr;
    UserInteraction* m_previousInteraction = nullptr;
    // The application's normal font before this window put its own in place;
    // put back when the window goes, so the application never keeps a deleted font.
    FX::FXFont* m_previousNormalFont = nullptr;
};

// A colour laid over white with opacity alpha/255 (alpha taken modulo 256).
FX::FXColor tintColor(unsigned char r, unsigned char g, unsigned char b, unsigned alpha);

} // namespace Korvel
