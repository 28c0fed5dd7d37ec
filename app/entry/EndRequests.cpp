#include "app/entry/EndRequests.h"

#include "internet/http/RequestCancellation.h"

#include <initializer_list>

#include <pthread.h>

namespace Korvel {

FXDEFMAP(EndRequests) EndRequestsMap[] = {
    FXMAPFUNC(FX::SEL_IO_READ, EndRequests::ID_REQUEST, EndRequests::onRequest),
};

FXIMPLEMENT(EndRequests, FX::FXObject, EndRequestsMap, ARRAYNUMBER(EndRequestsMap))

namespace {

// The one request the destructor sends the listener to make it stop.
const int stopRequest = SIGHUP;

sigset_t requestSignals()
{
    sigset_t requests;
    sigemptyset(&requests);
    for (int request : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&requests, request);
    return requests;
}

} // namespace

void EndRequests::hold()
{
    const sigset_t requests = requestSignals();
    pthread_sigmask(SIG_BLOCK, &requests, nullptr);
}

EndRequests::EndRequests(FX::FXApp* app, FX::FXSelector message)
    : m_app(app), m_wake(new FX::FXGUISignal(app, this, ID_REQUEST)), m_message(message),
      m_requests(requestSignals())
{
    hold();
    m_listener = std::thread(&EndRequests::listen, this);
}

// The requests stay blocked: one that comes while the program ends waits
// unseen, where its default action would cut the ending short.
EndRequests::~EndRequests()
{
    m_stopping = 1;
    pthread_kill(m_listener.native_handle(), stopRequest);
    m_listener.join();
    delete m_wake;
}

void EndRequests::listen()
{
    for (;;) {
        int received = 0;
        if (sigwait(&m_requests, &received) != 0) continue;
        if (m_stopping) return;
        request();
    }
}

void EndRequests::request()
{
    RequestCancellation::cancelAll();
    m_wake->signal();
}

void EndRequests::setTarget(FX::FXObject* target)
{
    m_target = target;
    if (m_target && m_requestWaiting) m_wake->signal();
}

// Two requests close together may come as one wake-up; the shutdown runs once anyway.
long EndRequests::onRequest(FX::FXObject*, FX::FXSelector, void*)
{
    m_requestWaiting = !m_target;
    if (m_target) m_target->handle(this, FXSEL(FX::SEL_SIGNAL, m_message), nullptr);
    else if (FX::FXWindow* box = m_app->getModalWindow()) m_app->stopModal(box, 0);
    return 1;
}

} // namespace Korvel
