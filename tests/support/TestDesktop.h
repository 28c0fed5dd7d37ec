#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

struct _XDisplay;

namespace Korvel::Test {

// A desktop on the test's own display, as a user's has one: a window manager
// (openbox) and, when asked for, a notification area (trayer) that owns the
// screen's tray selection. Both have started and taken up their roles when
// the constructor returns; the destructor ends them. Tests that need one call
// ready() and skip when it is not. The display is the test application's, or
// the one named (a private display the test runs a program on). Rules for
// the windows it manages, as openbox's configuration writes them
// ("<application title=...><focus>no</focus></application>"), make it act as
// a user's may have been set to; none leaves its defaults.
class TestDesktop
{
public:
    explicit TestDesktop(bool withNotificationArea, const std::string& displayName = std::string(),
                         const std::string& applicationRules = std::string());
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // Empty when the desktop stands, else what failed.
    const std::string& failure() const { return m_failure; }
    bool ready() const { return m_failure.empty(); }

private:
    void writeConfiguration(const std::string& applicationRules);
    pid_t start(const char* what, std::initializer_list<const char*> arguments);
    _XDisplay* display() const;
    void stop(pid_t& process);
    bool waitForRoot(const char* atomName);
    bool waitForManagedWindow();
    bool waitForSelection(const char* selectionName);

    std::string m_displayName;
    // A connection of its own to the named display; none on the application's.
    _XDisplay* m_ownConnection = nullptr;
    // The configuration written for the rules; empty for openbox's own.
    std::string m_configurationFile;
    pid_t m_windowManager = 0;
    pid_t m_notificationArea = 0;
    std::string m_failure;
};

// Whether the window holds the property (an X atom) with a value.
bool hasWindowProperty(_XDisplay* display, unsigned long window, unsigned long property);
// The sizes of the frame a window manager put around the window (left,
// right, top, bottom), as it says on the window; none without a frame.
std::vector<long> frameExtents(_XDisplay* display, unsigned long window);

} // namespace Korvel::Test
