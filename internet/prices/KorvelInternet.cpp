// The service's life: the singleton's three states, construction from the
// locator files, destruction, and going offline.
#include "internet/prices/KorvelInternet.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/UserInteraction.h"
#include "internet/http/HTTPClient.h"
#include "internet/locators/ActiveLocators.h"

namespace Korvel {

KorvelInternet::InstanceState KorvelInternet::s_state = KorvelInternet::InstanceState::NotCreated;
KorvelInternet* KorvelInternet::s_instance = nullptr;

namespace {

[[noreturn]] void throwShutdownMode()
{
    throw Exception(String(u"in shutdown mode"));
}

} // namespace

KorvelInternet* KorvelInternet::Instance()
{
    switch (s_state) {
    case InstanceState::Live: return s_instance;
    case InstanceState::ShutDown: throwShutdownMode();
    case InstanceState::NotCreated: break;
    }
    s_instance = new KorvelInternet;
    s_state = InstanceState::Live;
    return s_instance;
}

bool KorvelInternet::hasInstance()
{
    return s_state == InstanceState::Live;
}

void KorvelInternet::shutdown()
{
    KorvelInternet* service = hasInstance() ? s_instance : nullptr;
    s_instance = nullptr;
    s_state = InstanceState::ShutDown;
    if (service) close(service);
}

void KorvelInternet::reset()
{
    if (s_state == InstanceState::ShutDown) throwShutdownMode();
    KorvelInternet* service = s_instance;
    s_instance = nullptr;
    s_state = InstanceState::NotCreated;
    if (service) close(service);
}

// The service is out of the singleton before the wait, during which the main
// mutex is free: nobody else can reach it to end it a second time.
void KorvelInternet::close(KorvelInternet* service)
{
    auto destroy = [](KorvelInternet* ending) { delete ending; };
    std::unique_ptr<KorvelInternet, decltype(destroy)> closing(service, destroy);
    closing->updater.stopAndWait();
    closing->saveCache();
}

KorvelInternet::KorvelInternet() : m_client(HTTPClient::create()), updater(this)
{
    try {
        m_client->goOnline();
    } catch (const Exception&) {
        goOffline();
    }
    try {
        const String product = UserInteraction::current().productName();
        readLocatorFiles(Platform::Instance()->configDirectory(product));
        m_cacheBase = Platform::Instance()->cacheDirectory(product) + priceCacheFilePrefix;
        updater.addObserver(this);
    } catch (...) {
        // Nothing of a half-made service may keep running.
        updater.stopAndWait();
        throw;
    }
}

// Only close() destroys a service, and it has saved the cache first.
KorvelInternet::~KorvelInternet()
{
    updater.removeObserver(this);
}

void KorvelInternet::readLocatorFiles(const String& configFolder)
{
    m_currentPriceRoot.decodeFile(configFolder + currentPriceLocatorsFileName);
    m_codeSearchRoot.decodeFile(configFolder + codeSearchLocatorsFileName);
    m_historicalRoot.decodeFile(configFolder + historicalPricesLocatorsFileName);
    const ActiveLocators active(m_currentPriceRoot, m_codeSearchRoot, m_historicalRoot);
    m_activeCurrentPrice = active.currentPrice;
    m_activeCodeSearch = active.codeSearch;
    m_activeHistoricalPrices = active.historicalPrices;
}

void KorvelInternet::goOffline()
{
    // The updater's thread reads the client while it fetches without the mutex.
    updater.stopAndWait();
    m_client.reset();
}

} // namespace Korvel
