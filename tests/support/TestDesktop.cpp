/*
 * Starts openbox, and trayer when asked, as child processes on one X display, and waits until the
 * server's own state shows that each has taken its role. The constructor goes in a fixed order:
 * connection, configuration, window manager, a probe window, then the tray. A step that fails
 * leaves its reason in m_failure, after which start() launches nothing more and the remaining
 * waits are skipped. The waits poll through waitUntil, and the destructor ends the children in
 * reverse order.
 */
#include "support/TestDesktop.h"

#include "support/GuiApplication.h"
#include "support/Spawn.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

namespace Korvel::Test {

namespace {

// Polls the server until the condition holds, for at most ten seconds.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    // A steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the clock, so it gets one more look after the last sleep.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

TestDesktop::TestDesktop(bool withNotificationArea, const std::string& displayName,
                         const std::string& applicationRules)
    : m_displayName(displayName)
{
    // When this fails, display() would fall back to the application's connection, but with
    // m_failure set start() returns 0 and no wait below gets to use it.
    if (!displayName.empty() && !(m_ownConnection = XOpenDisplay(displayName.c_str())))
        m_failure = "cannot open display " + displayName;
    if (!applicationRules.empty()) writeConfiguration(applicationRules);
    // The session manager and a user's own settings play no part.
    if (m_configurationFile.empty())
        m_windowManager = start("openbox", {"openbox", "--sm-disable"});
    else
        m_windowManager = start("openbox", {"openbox", "--sm-disable", "--config-file", m_configurationFile.c_str()});
    // An id of 0 means start() launched nothing and m_failure already holds the reason, so the
    // waits must not run and replace it.
    if (m_windowManager && !waitForRoot("_NET_SUPPORTING_WM_CHECK"))
        m_failure = "openbox did not take the screen";
    else if (m_windowManager && !waitForManagedWindow())
        m_failure = "openbox did not frame a window";
    if (!ready() || !withNotificationArea) return;
    m_notificationArea = start("trayer", {"trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                                          "request", "--height", "24", "--SetDockType", "true"});
    if (m_notificationArea && !waitForSelection("_NET_SYSTEM_TRAY_S0"))
        m_failure = "trayer did not take the tray selection";
    // Trayer maps its panel a moment after it owns the selection.
    processEventsUntil([] { return false; }, 300);
}

TestDesktop::~TestDesktop()
{
    // The configuration file stays until openbox has been reaped. stop() passes over an id of 0,
    // so a desktop that was only half built comes down the same way.
    stop(m_notificationArea);
    stop(m_windowManager);
    if (!m_configurationFile.empty()) unlink(m_configurationFile.c_str());
    if (m_ownConnection) XCloseDisplay(m_ownConnection);
    // Events that the end of the children brought to the application are handled here and not left
    // for the next test.
    processPendingEvents();
}

// What the configuration does not say, openbox's built-in defaults decide:
// new windows take the focus, and no key or button is bound.
void TestDesktop::writeConfiguration(const std::string& applicationRules)
{
    // mkstemp writes the final name over the six X's, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/korvel-openbox-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) {
        m_failure = "no file for openbox's configuration";
        return;
    }
    // Kept before anything is written, so the destructor removes the file even when the write
    // fails.
    m_configurationFile = path;
    const std::string text = "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                             "<applications>" +
                             applicationRules + "</applications>\n</openbox_config>\n";
    // A short write counts as a failure too, so openbox is never started on half a configuration.
    const bool written = write(file, text.data(), text.size()) == ssize_t(text.size());
    close(file);
    if (!written) m_failure = "openbox's configuration could not be written";
}

Display* TestDesktop::display() const
{
    return m_ownConnection ? m_ownConnection : static_cast<Display*>(application()->getDisplay());
}

pid_t TestDesktop::start(const char* what, std::initializer_list<const char*> arguments)
{
    if (!m_failure.empty()) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Their chatter is no part of the test's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> variables;
    // Only a named display needs the variable set; without one the environment is asked for with
    // no changes.
    if (!m_displayName.empty()) variables.push_back("DISPLAY=" + m_displayName);
    const pid_t process =
        spawn(std::vector<std::string>(arguments.begin(), arguments.end()), environmentWith(variables), &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (!process) m_failure = std::string(what) + " could not be started";
    return process;
}

void TestDesktop::stop(pid_t& process)
{
    if (!process) return;
    kill(process, SIGTERM);
    // Waiting reaps the child and holds back until it has really ended. Clearing the caller's id
    // afterwards keeps a second call from signalling a process that has since been given the same
    // number.
    waitpid(process, nullptr, 0);
    process = 0;
}

bool hasWindowProperty(Display* display, unsigned long window, unsigned long property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit unit is enough to learn whether there is a value. The server answers Success for
    // a missing property as well, so only the item count tells the two apart.
    const bool found = XGetWindowProperty(display, Window(window), Atom(property), 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data) == Success &&
                       items > 0;
    if (data) XFree(data);
    return found;
}

std::vector<long> frameExtents(Display* display, unsigned long window)
{
    std::vector<long> sides;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    // Xlib hands over 32-bit items as an array of long, even where a long has 64 bits, hence the
    // cast. Values of 1, 1, 20, 4 mean one pixel left and right, 20 above and 4 below.
    if (XGetWindowProperty(display, Window(window), extents, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        items == 4)
        sides.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + 4);
    if (data) XFree(data);
    return sides;
}

bool TestDesktop::waitForRoot(const char* atomName)
{
    Display* x = display();
    const Atom property = XInternAtom(x, atomName, False);
    return waitUntil([&] { return hasWindowProperty(x, DefaultRootWindow(x), property); });
}

// Openbox names itself on the screen before it is done starting, and a window
// mapped in that moment was seen never to be framed at all: the desktop is
// ready once a window of its own is framed. A map request the window manager
// let pass is made again.
bool TestDesktop::waitForManagedWindow()
{
    Display* x = display();
    const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    const Atom wmState = XInternAtom(x, "WM_STATE", False);
    // A window manager sets WM_STATE on the windows it manages. Being viewable also needs every
    // ancestor mapped, so a window inside a frame that is not yet mapped does not count.
    const auto framed = [&] {
        XWindowAttributes attributes{};
        return hasWindowProperty(x, probe, wmState) && XGetWindowAttributes(x, probe, &attributes) &&
               attributes.map_state == IsViewable;
    };
    bool managed = false;
    // Twenty tries of one second each give up after about twenty seconds. The unmap makes the next
    // map a new request, since mapping a window that is already mapped does nothing; on the first
    // pass it has no effect.
    for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
        XUnmapWindow(x, probe);
        XMapWindow(x, probe);
        XFlush(x);
        managed = waitUntil(framed, std::chrono::seconds(1));
    }
    XDestroyWindow(x, probe);
    // Returns only once the server has carried out the destruction, so the probe is gone before
    // the test looks at the screen.
    XSync(x, False);
    return managed;
}

bool TestDesktop::waitForSelection(const char* selectionName)
{
    Display* x = display();
    const Atom selection = XInternAtom(x, selectionName, False);
    return waitUntil([&] { return XGetSelectionOwner(x, selection) != None; });
}

} // namespace Korvel::Test
