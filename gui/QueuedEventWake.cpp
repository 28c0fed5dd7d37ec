#include "gui/QueuedEventWake.h"

#include <X11/Xlib.h>

namespace Korvel {

namespace {

// Xlib hands its after-function the display only: the one wake of the process.
QueuedEventWake* theWake = nullptr;

} // namespace

FXDEFMAP(QueuedEventWake) QueuedEventWakeMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, QueuedEventWake::ID_WAKE, QueuedEventWake::onWake),
};

FXIMPLEMENT(QueuedEventWake, FX::FXObject, QueuedEventWakeMap, ARRAYNUMBER(QueuedEventWakeMap))

QueuedEventWake::QueuedEventWake(FX::FXApp* app)
    : m_app(app), m_display(static_cast<Display*>(app->getDisplay())), m_guiThread(std::this_thread::get_id())
{
    theWake = this;
    m_previous = XSetAfterFunction(m_display, &QueuedEventWake::afterRequest);
}

QueuedEventWake::~QueuedEventWake()
{
    XSetAfterFunction(m_display, m_previous);
    theWake = nullptr;
    if (m_wakePending) m_app->removeTimeout(this, ID_WAKE);
}

int QueuedEventWake::afterRequest(Display* display)
{
    QueuedEventWake* wake = theWake;
    const int chained = wake && wake->m_previous ? wake->m_previous(display) : 0;
    if (!wake || display != wake->m_display || std::this_thread::get_id() != wake->m_guiThread) return chained;
    // The loop serves the whole queue once it comes round: one wake-up
    // outstanding is enough.
    if (XQLength(display) > 0 && !wake->m_wakePending) {
        wake->m_wakePending = true;
        wake->m_app->addTimeout(wake, ID_WAKE, 0);
    }
    return chained;
}

// The loop has come round; the events in the queue are taken before it
// sleeps again.
long QueuedEventWake::onWake(FX::FXObject*, FX::FXSelector, void*)
{
    m_wakePending = false;
    return 1;
}

} // namespace Korvel
