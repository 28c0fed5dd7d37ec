#pragma once

#include <string>
#include <vector>

struct _XDisplay;

namespace Korvel::Test {

// A notification area for tests: on a connection of its own to the test's
// display it owns a tray selection, announces itself as a tray does, records
// the dock requests it receives and, when told to, takes the requesting
// window in (reparents it into its own window and maps it). Its end closes
// the connection, as a panel that quits does, which hands the taken windows
// back to the screen.
//
// Everything happens in pump(), on the test's thread: call it while waiting.
class TraySelectionOwner
{
public:
    explicit TraySelectionOwner(const std::string& selection, bool takesIconsIn = true);
    ~TraySelectionOwner();
    TraySelectionOwner(const TraySelectionOwner&) = delete;
    TraySelectionOwner& operator=(const TraySelectionOwner&) = delete;

    // A selection no other test process uses.
    static std::string privateSelection();

    void pump();
    const std::vector<unsigned long>& dockRequests() const { return m_requests; }
    unsigned long window() const { return m_window; }
    // Where the tray shows the icons it took in, in screen coordinates.
    int x() const { return screenX; }
    int y() const { return screenY; }

    static constexpr int screenX = 600;
    static constexpr int screenY = 20;
    static constexpr int iconSize = 24;

private:
    void takeIn(unsigned long icon);

    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_opcode = 0;
    bool m_takesIconsIn;
    std::vector<unsigned long> m_requests;
};

} // namespace Korvel::Test
