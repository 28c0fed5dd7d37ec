#include "app/entry/EndRequests.h"

#include "gui/ToolkitApplication.h"
#include "gui/WakePipe.h"
#include "internet/http/RequestCancellation.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace Korvel {

FXDEFMAP(EndRequests) EndRequestsMap[] = {
    FXMAPFUNC(FX::SEL_IO_READ, EndRequests::ID_REQUEST, EndRequests::onRequest),
};

FXIMPLEMENT(EndRequests, FX::FXObject, EndRequestsMap, ARRAYNUMBER(EndRequestsMap))

namespace {

sigset_t requestSignals()
{
    sigset_t requests;
    sigemptyset(&requests);
    for (int request : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&requests, request);
    return requests;
}

// Whom the listener hands a request to: none before the first EndRequests
// and after the last has gone, told apart by ending.
std::mutex servedMutex;
EndRequests* served = nullptr;
bool ending = false;
std::once_flag listenerStarted;

} // namespace

void EndRequests::hold()
{
    const sigset_t requests = requestSignals();
    pthread_sigmask(SIG_BLOCK, &requests, nullptr);
    std::call_once(listenerStarted, [] { std::thread(&EndRequests::listen).detach(); });
}

EndRequests::EndRequests(ToolkitApplication* app, FX::FXSelector message)
    : m_app(app), m_wake(new WakePipe(app, this, ID_REQUEST)), m_message(message)
{
    hold();
    m_app->lookBetweenEvents([this] { serve(); });
    const std::lock_guard<std::mutex> guard(servedMutex);
    served = this;
    ending = false;
}

EndRequests::~EndRequests()
{
    {
        const std::lock_guard<std::mutex> guard(servedMutex);
        served = nullptr;
        ending = true;
    }
    m_app->lookBetweenEvents(nullptr);
    delete m_wake;
}

// Runs for the whole life of the process.
void EndRequests::listen()
{
    const sigset_t requests = requestSignals();
    for (;;) {
        int received = 0;
        if (sigwait(&requests, &received) != 0) continue;
        const std::lock_guard<std::mutex> guard(servedMutex);
        if (served) served->request();
        // Nothing has been loaded yet (the display may never answer): ending
        // at once loses nothing, and waiting could be for ever.
        else if (!ending) std::_Exit(0);
    }
}

void EndRequests::request()
{
    RequestCancellation::cancelAll();
    m_requested = true;
    m_wake->signal();
}

void EndRequests::setTarget(FX::FXObject* target)
{
    m_target = target;
    if (m_target && m_requestWaiting) {
        m_requested = true;
        m_wake->signal();
    }
}

long EndRequests::onRequest(FX::FXObject*, FX::FXSelector, void*)
{
    serve();
    return 1;
}

// Two requests close together may come as one, and the wake-up of one
// served by a look between events finds none: the shutdown runs once anyway.
void EndRequests::serve()
{
    if (!m_requested.exchange(false)) return;
    m_requestWaiting = !m_target;
    if (m_target) m_target->handle(this, FXSEL(FX::SEL_SIGNAL, m_message), nullptr);
    else if (FX::FXWindow* box = m_app->getModalWindow()) m_app->stopModal(box, 0);
}

} // namespace Korvel
