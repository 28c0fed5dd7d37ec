/*
 * Starts a virtual X server and the program under test on it, then watches and drives the program
 * from outside as a user would. The window helpers each open their own connection to the named
 * display, do one task and close it again, so they share nothing but the display name. The waits
 * are built on polling: they list the mapped windows or ask for the process status until the
 * condition holds or the deadline passes. A run's process is reaped once, and its status is kept
 * for later questions. The display has to be up before a program is started on it and has to
 * outlive that run.
 */
#include "ProgramRun.h"

#include "StartupHome.h"

#include "support/CloseRequest.h"
#include "support/ProcessStatus.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Korvel::Test {

PrivateDisplay::PrivateDisplay()
{
    start();
}

// The name is cleared before the new start, so a server that fails to come up leaves it empty
// rather than naming the old one. The new server may get another number, so the name has to be
// read again afterwards.
void PrivateDisplay::restart()
{
    kill();
    m_name.clear();
    start();
}

// Xvfb picks a free display number itself and writes it to the pipe once it takes connections.
// When the pipe or the server fails, the name stays empty, which is how callers see the failure.
void PrivateDisplay::start()
{
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Each helper connects and disconnects, so the server is often left without a client; -noreset
    // keeps it from resetting itself then.
    m_server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                      "tcp", "-noreset"},
                     environmentWith({"DISPLAY="}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before the reading starts. Otherwise a server
    // that dies early would never cause an end of file, and the read would block for good.
    close(fds[1]);
    // The number arrives as text with a line end: "99" and a newline give the name ":99".
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) m_name = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    // A pid of zero or below must not reach kill, where 0 means the caller's own process group and
    // -1 means nearly every process.
    if (m_server <= 0) return;
    ::kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
}

// Ends the server abruptly, unlike the destructor, whose SIGTERM lets it tidy up. The name stays
// as it was until restart() clears it.
void PrivateDisplay::kill()
{
    if (m_server <= 0) return;
    ::kill(m_server, SIGKILL);
    waitpid(m_server, nullptr, 0);
    // The pid is reaped and may be given to another process, so it is forgotten here; a second
    // call and the destructor then do nothing.
    m_server = 0;
}

namespace {

// A window of the program may go between the listing and the questions
// about it; Xlib's own handler would end the test process for that.
int ignoreVanishedWindowError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

namespace {

// The program's own window: the root's child itself, or under a window
// manager the window inside the frame that carries the manager's WM_STATE.
Window clientOf(Display* connection, Window window, Atom wmState, int depth = 0)
{
    // The root's child is depth 0, so the search goes at most three levels below it. This keeps it
    // out of the depths of a program's own widget tree.
    if (hasWindowProperty(connection, window, wmState) || depth == 3) return window;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window client = 0;
    if (XQueryTree(connection, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !client; ++i) {
            const Window inner = clientOf(connection, children[i], wmState, depth + 1);
            // The recursive call returns its starting window when it finds nothing, so the
            // property is checked again to tell a real find from that fallback.
            if (hasWindowProperty(connection, inner, wmState)) client = inner;
        }
        if (children) XFree(children);
    }
    return client ? client : window;
}

} // namespace

// Lists the viewable children of the root with the id, size and title of the client window inside
// any frame. A display that cannot be opened gives an empty list, just like one without windows.
std::vector<TopLevelWindow> mappedTopLevelWindows(const std::string& display)
{
    std::vector<TopLevelWindow> found;
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return found;
    // The error handler belongs to the whole process, not to the connection, so the earlier one is
    // kept and put back at the end.
    const auto previousHandler = XSetErrorHandler(ignoreVanishedWindowError);
    const Atom wmState = XInternAtom(connection, "WM_STATE", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(connection, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            TopLevelWindow window;
            window.id = clientOf(connection, children[i], wmState);
            // The attributes read so far are the frame's, which is larger than the client; the
            // reported size should be the same with and without a window manager.
            if (window.id != children[i]) XGetWindowAttributes(connection, window.id, &attributes);
            window.width = attributes.width;
            window.height = attributes.height;
            char* name = nullptr;
            if (XFetchName(connection, Window(window.id), &name) && name) {
                window.title = name;
                XFree(name);
            }
            found.push_back(window);
        }
        if (children) XFree(children);
    }
    // Closing waits for outstanding requests, and their errors can still arrive then. The old
    // handler therefore returns only after this call.
    XCloseDisplay(connection);
    XSetErrorHandler(previousHandler);
    return found;
}

// Reads the text kept in the window's _KORVEL_STEP property. A missing property, a vanished window
// and an unreachable display all give an empty string.
std::string markedStep(const std::string& display, unsigned long id)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return std::string();
    const auto previousHandler = XSetErrorHandler(ignoreVanishedWindowError);
    std::string step;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    // Xlib counts the length in units of 32 bits, so 1024 allows up to 4096 bytes.
    if (XGetWindowProperty(connection, Window(id), XInternAtom(connection, "_KORVEL_STEP", False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &value) == Success &&
        value) {
        // Only with format 8 is the item count also a count of bytes; values of other formats are
        // left out.
        if (format == 8) step.assign(reinterpret_cast<const char*>(value), count);
        XFree(value);
    }
    XCloseDisplay(connection);
    XSetErrorHandler(previousHandler);
    return step;
}

void closeWindow(const std::string& display, unsigned long id)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return;
    const auto previousHandler = XSetErrorHandler(ignoreVanishedWindowError);
    sendCloseRequest(connection, id);
    XCloseDisplay(connection);
    XSetErrorHandler(previousHandler);
}

// Clicks with a faked pointer where the window manager draws its close button. True means that the
// click was sent, not that the window has closed; without a known frame nothing is clicked and the
// result is false.
bool clickCloseBox(const std::string& display, unsigned long id)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    const auto previousHandler = XSetErrorHandler(ignoreVanishedWindowError);
    const std::vector<long> sides = frameExtents(connection, Window(id));
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0, y = 0;
    const bool framed = sides.size() == 4 && XGetWindowAttributes(connection, Window(id), &attributes) &&
                        XTranslateCoordinates(connection, Window(id), DefaultRootWindow(connection), 0, 0, &x, &y,
                                              &child);
    if (framed) {
        // The close button ends the title bar on the right, a square about as high as the bar.
        const int bar = int(sides[2]);
        // With the client at (100, 130), 800 wide, a right border of 5 and a bar of 24, the right
        // edge is 905 and the click lands at (891, 118). The y value is subtracted because the bar
        // lies above the client's origin.
        const int right = x + attributes.width + int(sides[1]);
        XTestFakeMotionEvent(connection, DefaultScreen(connection), right - bar / 2 - 2, y - bar / 2, CurrentTime);
        XTestFakeButtonEvent(connection, 1, True, CurrentTime);
        XTestFakeButtonEvent(connection, 1, False, CurrentTime);
        XSync(connection, False);
    }
    XCloseDisplay(connection);
    XSetErrorHandler(previousHandler);
    return framed;
}

// Faked keys go to whichever window has the focus, so the focus is set and synchronised first. The
// modifiers go down before the key and come up after it.
void pressKey(const std::string& display, unsigned long id, unsigned long keysym, unsigned modifiers)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return;
    const auto previousHandler = XSetErrorHandler(ignoreVanishedWindowError);
    XSetInputFocus(connection, id, RevertToPointerRoot, CurrentTime);
    XSync(connection, False);
    std::vector<KeyCode> held;
    if (modifiers & ControlMask) held.push_back(XKeysymToKeycode(connection, XK_Control_L));
    if (modifiers & Mod1Mask) held.push_back(XKeysymToKeycode(connection, XK_Alt_L));
    if (modifiers & ShiftMask) held.push_back(XKeysymToKeycode(connection, XK_Shift_L));
    for (KeyCode code : held) XTestFakeKeyEvent(connection, code, True, CurrentTime);
    // A key code names a key and not a character, so Shift has to be asked for in the modifiers
    // where the symbol needs it.
    const KeyCode key = XKeysymToKeycode(connection, KeySym(keysym));
    XTestFakeKeyEvent(connection, key, True, CurrentTime);
    XTestFakeKeyEvent(connection, key, False, CurrentTime);
    // The keyboard state belongs to the server, so a modifier left down would alter the keys of
    // later calls from other connections too.
    for (auto code = held.rbegin(); code != held.rend(); ++code) XTestFakeKeyEvent(connection, *code, False, CurrentTime);
    XSync(connection, False);
    XCloseDisplay(connection);
    XSetErrorHandler(previousHandler);
}

// Presses the key and gives the time at which more windows were first seen than before. The count
// must rise, say from 1 to 2; which window is new is not looked at.
std::optional<std::chrono::steady_clock::time_point> pressKeyForWindow(const std::string& display, unsigned long id,
                                                                       unsigned long keysym, unsigned modifiers,
                                                                       std::chrono::milliseconds timeout)
{
    // Counted before the key is sent, since a window that opened quickly would otherwise already
    // be part of the starting count.
    const size_t shownBefore = mappedTopLevelWindows(display).size();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pressKey(display, id, keysym, modifiers);
    while (std::chrono::steady_clock::now() < deadline) {
        if (mappedTopLevelWindows(display).size() > shownBefore) return std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

void typeInto(const std::string& display, unsigned long id, const std::string& text)
{
    // The key symbols of lower-case letters and digits are the characters' own codes.
    for (char c : text) pressKey(display, id, static_cast<unsigned char>(c));
}

// Lays out the settings and one set of records that the program finds at its start, so it must run
// before the ProgramRun is created.
void prepareProgramHome(const std::string& home)
{
    std::filesystem::create_directories(home + "/.foxrc/Brindlemoor");
    const std::string data = home + "/.local/share/Brindlemoor/Korvel/Data";
    std::filesystem::create_directories(data);
    writeFile(home + "/.foxrc/Brindlemoor/Korvel", "[Config]\nCountry=Australia\n");
    writeFile(data + "/Portfolios.xml", recordsText({"Growth"}));
}

ProgramRun::ProgramRun(const std::string& display, const std::string& home, const std::string& program,
                       const std::vector<std::string>& environment, const std::vector<std::string>& launcher)
    : m_display(display), m_errorFile(home + "/program-stderr.txt")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Runs in the same home share this file, and each start empties it, so the text of an earlier
    // run has to be read before the next one begins.
    posix_spawn_file_actions_addopen(&actions, 2, m_errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
    std::vector<std::string> variables = {"DISPLAY=" + display, "HOME=" + home,
                                          "XDG_DATA_HOME=" + home + "/.local/share"};
    variables.insert(variables.end(), environment.begin(), environment.end());
    // The launcher's words come first and the program is their last argument; with an empty
    // launcher the program itself is the command.
    std::vector<std::string> command = launcher;
    command.push_back(program);
    // Taken before the spawn, so the time to the first window includes the start of the process.
    m_spawned = std::chrono::steady_clock::now();
    m_pid = spawn(command, environmentWith(variables), &actions);
    posix_spawn_file_actions_destroy(&actions);
}

bool ProgramRun::waitForStartupEnd(std::chrono::milliseconds timeout) const
{
    // The startup window must first be seen, or its absence before it opens would pass for the
    // end. Both waits get the full timeout, so 60 s can become 120 s in all.
    return waitForWindow("Korvel startup", timeout).has_value() && waitWhileWindow("Korvel startup", timeout);
}

ProgramRun::~ProgramRun()
{
    // A reaped pid may already belong to another process, so only a run not yet known to have
    // ended is killed.
    if (m_pid <= 0 || m_ended) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

std::string ProgramRun::defaultProgram()
{
    return std::string(KORVEL_BINARY_DIR) + "/Korvel";
}

void ProgramRun::signal(int number) const
{
    if (m_pid > 0 && !m_ended) kill(m_pid, number);
}

// Gives the raw wait status, not the exit code: exit code 1 comes back as 256 and has to be taken
// apart with WIFEXITED and WEXITSTATUS. A timeout of zero asks exactly once.
std::optional<int> ProgramRun::waitForExit(std::chrono::milliseconds timeout)
{
    // A process can be reaped only once, so later calls are answered from the stored status.
    if (m_ended) return m_status;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_ended = true;
            m_status = status;
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// Looks at the whole display, so a window of another run there matches as well. The minimum width
// tells the main window from a message box with the same title.
std::optional<TopLevelWindow> ProgramRun::waitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                                                        int minimumWidth) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        for (const TopLevelWindow& window : mappedTopLevelWindows(m_display))
            if (window.title == title && window.width >= minimumWidth) {
                // Only the first window found sets this time; endBound() uses it as a measure of
                // how slow the machine is.
                if (!m_toFirstWindow) m_toFirstWindow = std::chrono::steady_clock::now() - m_spawned;
                return window;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::optional<TopLevelWindow> ProgramRun::openNewPortfolioDialog(unsigned long mainWindow,
                                                                 std::chrono::milliseconds timeout) const
{
    pressKey(m_display, mainWindow, XK_p, ControlMask);
    return waitForWindow("New Portfolio", timeout);
}

// The box has the main window's title, so it is told apart by id. The wait stops early once the
// program has ended, and the status reaped on the way stays available to waitForExit().
std::optional<TopLevelWindow> ProgramRun::waitForBox(unsigned long mainWindow, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        for (const TopLevelWindow& window : mappedTopLevelWindows(m_display))
            if (window.title == "Korvel" && window.id != mainWindow) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline && !waitForExit(std::chrono::milliseconds(0)));
    return std::nullopt;
}

bool ProgramRun::waitWhileShown(unsigned long id, std::chrono::milliseconds timeout) const
{
    return waitWhileAny([id](const TopLevelWindow& window) { return window.id == id; }, timeout);
}

// An empty result means the program ended by itself with status 0 in time; otherwise the text says
// what happened and adds the error output.
std::string ProgramRun::endFailure(std::chrono::milliseconds bound)
{
    const std::optional<int> status = waitForExit(bound);
    if (!status) return "still running " + std::to_string(bound.count()) + " ms after the end; " + standardError();
    if (!WIFEXITED(*status)) return "ended by signal " + std::to_string(WTERMSIG(*status)) + "; " + standardError();
    if (WEXITSTATUS(*status) != 0)
        return "ended with status " + std::to_string(WEXITSTATUS(*status)) + "; " + standardError();
    return std::string();
}

bool ProgramRun::waitWhileWindow(const std::string& title, std::chrono::milliseconds timeout) const
{
    return waitWhileAny([&title](const TopLevelWindow& window) { return window.title == title; }, timeout);
}

// The windows are listed before the clock is checked, so even a timeout of zero gets one look.
bool ProgramRun::waitWhileAny(const std::function<bool(const TopLevelWindow&)>& matches,
                              std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::vector<TopLevelWindow> shown = mappedTopLevelWindows(m_display);
        if (std::none_of(shown.begin(), shown.end(), matches)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::chrono::milliseconds ProgramRun::endBound() const
{
    const auto toFirstWindow = m_toFirstWindow.value_or(std::chrono::steady_clock::duration::zero());
    // A first window after 1.5 s gives 10 + 4 * 1.5 = 16 s; if none was ever found, the bound is
    // 10 s.
    return std::chrono::seconds(10) + 4 * std::chrono::duration_cast<std::chrono::milliseconds>(toFirstWindow);
}

std::optional<long> ProgramRun::peakMemoryKB() const
{
    if (m_pid <= 0 || m_ended) return std::nullopt;
    // The qualifier is needed because the member of the same name hides the namespace's function.
    return Test::peakMemoryKB(m_pid);
}

// The main thread's id equals the process id, hence the same number twice in the path. The kernel
// raises this count each time the thread gives up the processor to wait.
std::optional<long> ProgramRun::guiThreadSleeps() const
{
    if (m_pid <= 0 || m_ended) return std::nullopt;
    const std::string thread = std::to_string(m_pid);
    std::ifstream status("/proc/" + thread + "/task/" + thread + "/status");
    const std::string field = "voluntary_ctxt_switches:";
    // The name must stand at the start of the line, since "nonvoluntary_ctxt_switches:" contains
    // it too.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return std::nullopt;
}

// An unreadable file gives an empty string, so that failure messages can include the output
// without throwing themselves.
std::string ProgramRun::standardError() const
{
    try {
        return readFile(m_errorFile);
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace Korvel::Test
