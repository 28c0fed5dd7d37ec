/*
 * Turns a byte written to a non-blocking pipe into a message on the GUI thread. signal() writes
 * the byte, the application's loop finds the read end ready and calls onRead(), and that drains
 * the pipe before it passes a single message to the target. The object owns both ends from
 * constructor to destructor.
 */
#include "gui/WakePipe.h"

#include "foundation/Exception.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Korvel {

FXDEFMAP(WakePipe) WakePipeMap[] = {
    FXMAPFUNC(FX::SEL_IO_READ, WakePipe::ID_READ, WakePipe::onRead),
};

FXIMPLEMENT(WakePipe, FX::FXObject, WakePipeMap, ARRAYNUMBER(WakePipeMap))

WakePipe::WakePipe(FX::FXApp* app, FX::FXObject* target, FX::FXSelector message)
    : m_app(app), m_target(target), m_message(message)
{
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) throw Exception(String(u"WakePipe - no pipe could be made"));
    m_read = ends[0];
    m_write = ends[1];
    m_app->addInput(m_read, FX::INPUT_READ, this, ID_READ);
}

WakePipe::~WakePipe()
{
    // The loop must stop watching the descriptor before it closes, since the system may give the
    // same number to another file.
    m_app->removeInput(m_read, FX::INPUT_READ);
    close(m_read);
    close(m_write);
}

void WakePipe::signal()
{
    const char wake = 1;
    // A full pipe (EAGAIN) already holds a wake the loop has yet to take.
    while (write(m_write, &wake, 1) < 0 && errno == EINTR) continue;
}

long WakePipe::onRead(FX::FXObject*, FX::FXSelector, void*)
{
    if (!takeWakes() || !m_target) return 0;
    return m_target->handle(this, FXSEL(FX::SEL_IO_READ, m_message), nullptr);
}

bool WakePipe::takeWakes()
{
    bool woken = false;
    char wakes[256];
    for (;;) {
        const ssize_t taken = read(m_read, wakes, sizeof wakes);
        if (taken > 0) woken = true;
        else if (taken < 0 && errno == EINTR) continue;
        else return woken;
    }
}

} // namespace Korvel
