#pragma once

#include "support/Spawn.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Korvel::Test {

// An X server of the test's own, so no other test's windows can be taken
// for the program's. The server picks a free display and names it.
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    const std::string& name() const { return m_name; }
    // Kills the server, as a desktop that ends before its programs does.
    void kill();
    // Kills the server and starts another, which has a name of its own.
    void restart();

private:
    void start();

    pid_t m_server = 0;
    std::string m_name;
};

// A top-level window of a display: a child of the root, or under a window
// manager the window it framed.
struct TopLevelWindow
{
    unsigned long id = 0;
    std::string title;
    int width = 0;
    int height = 0;
};
std::vector<TopLevelWindow> mappedTopLevelWindows(const std::string& display);
// The name of the last step the program marked on the window as passed
// (its property _KORVEL_STEP); empty for none.
std::string markedStep(const std::string& display, unsigned long id);
// Asks the window to close as a window manager's close button does.
void closeWindow(const std::string& display, unsigned long id);
// Clicks, through the X server's test extension, the close button of the
// title bar a window manager put on the window; false when the window has no
// frame.
bool clickCloseBox(const std::string& display, unsigned long id);
// A key pressed and released in the top-level window, which gets the input
// focus first; keysym an X key symbol, modifiers an X state mask.
void pressKey(const std::string& display, unsigned long id, unsigned long keysym, unsigned modifiers = 0);
// The same for a key that opens a window of its own (a menu's pane, a
// dialog): the moment one more top-level window was seen mapped, looked for
// every 20 ms; none after the time.
std::optional<std::chrono::steady_clock::time_point> pressKeyForWindow(const std::string& display, unsigned long id,
                                                                       unsigned long keysym, unsigned modifiers,
                                                                       std::chrono::milliseconds timeout);
// Lower-case letters and digits typed into the top-level window.
void typeInto(const std::string& display, unsigned long id, const std::string& text);

// A home folder in which the program starts without asking anything: the
// country of residence is chosen in its settings, and a records file holds a
// portfolio, so the start-up opens no wizard.
void prepareProgramHome(const std::string& home);

// The built program "Korvel" run on a display with a home folder of its own,
// which is also its working folder, its standard error kept.
class ProgramRun
{
public:
    // The home's XDG data folder is home + "/.local/share". A launcher, when
    // given, is the command that starts the program (its arguments before the
    // program's path), as a launcher that runs it through the dynamic loader.
    ProgramRun(const std::string& display, const std::string& home, const std::string& program = defaultProgram(),
               const std::vector<std::string>& environment = {}, const std::vector<std::string>& launcher = {});
    ~ProgramRun(); // kills a program still running
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    static std::string defaultProgram();

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void signal(int number) const;
    // The status waitpid gave, once the program has ended; none after the time.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // A mapped top-level window with the title, waited for; none after the time.
    std::optional<TopLevelWindow> waitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                                                int minimumWidth = 0) const;
    // Ctrl+P pressed in the main window, and the "New Portfolio" dialog it
    // opens waited for; none after the time. The dialog takes keys as soon as
    // it shows, as a quick user types them: nothing waits longer before typing.
    std::optional<TopLevelWindow> openNewPortfolioDialog(unsigned long mainWindow,
                                                         std::chrono::milliseconds timeout) const;
    // Waits until no mapped window has the title.
    bool waitWhileWindow(const std::string& title, std::chrono::milliseconds timeout) const;
    // A box of the program: a window of the main window's title "Korvel" but
    // not the main window, waited for; none after the time, or once the
    // program has ended.
    std::optional<TopLevelWindow> waitForBox(unsigned long mainWindow, std::chrono::milliseconds timeout);
    // Waits until the window is no longer mapped.
    bool waitWhileShown(unsigned long id, std::chrono::milliseconds timeout) const;
    // Waits for the program to end within the bound: empty when it ended
    // with status 0, else what it did instead, with its standard error.
    std::string endFailure(std::chrono::milliseconds bound);
    // Waits until the start-up has ended: its dialog "Korvel startup" has come
    // and gone. The main window is mapped before the dialog, so the dialog's
    // absence alone can be the moment before it appears.
    bool waitForStartupEnd(std::chrono::milliseconds timeout) const;
    std::string standardError() const;
    // The most memory the running program has held at once (VmHWM), in
    // kilobytes; none once it has ended.
    std::optional<long> peakMemoryKB() const;
    // How often the GUI thread (the program's first) has gone to sleep so
    // far, each time until something woke it: its voluntary context
    // switches. None once the program has ended.
    std::optional<long> guiThreadSleeps() const;
    // The longest the program may take to end on a request served at once.
    // Its end does the work of its start backwards (the files saved, the
    // windows destroyed, the sanitizer's leak check for its set-up), and a
    // busy machine stretches both alike: so the bound is a quiet machine's
    // ten seconds and a few times what this run took to show the first
    // window waited for (waitForWindow).
    std::chrono::milliseconds endBound() const;
    // The status waitpid gave once the program ended within endBound(), as
    // waitForExit gives it.
    std::optional<int> waitForEnd() { return waitForExit(endBound()); }

private:
    // Waits until no mapped top-level window matches.
    bool waitWhileAny(const std::function<bool(const TopLevelWindow&)>& matches,
                      std::chrono::milliseconds timeout) const;

    std::string m_display;
    std::string m_errorFile;
    std::chrono::steady_clock::time_point m_spawned;
    mutable std::optional<std::chrono::steady_clock::duration> m_toFirstWindow;
    pid_t m_pid = 0;
    bool m_ended = false;
    int m_status = 0;
};

} // namespace Korvel::Test
