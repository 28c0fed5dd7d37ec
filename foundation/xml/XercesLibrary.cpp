/*
 * Starts and stops Xerces-C for the whole process. libraryStarted holds the state, and libraryLock
 * serialises the changes to it. InitXerces calls are not counted, so one TerminateXerces stops the
 * library for all callers.
 */
#include "foundation/xml/XercesLibrary.h"

#include "foundation/Exception.h"

#include <atomic>
#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace Korvel {

namespace {
std::mutex libraryLock;
std::atomic<bool> libraryStarted{false};
}

void InitXerces()
{
    if (libraryStarted.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(libraryLock);
    // Another thread may have started the library while this one waited; the mutex already orders
    // this read.
    if (libraryStarted.load(std::memory_order_relaxed)) return;
    try {
        xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr,
                                              xercesc::XMLPlatformUtils::fgMemoryManager);
    } catch (const xercesc::XMLException& e) {
        throw XMLException(String(u"InitXerces, Initialize failed: ") + String(e.getMessage()));
    }
    // Stored only after Initialize succeeds, so a failed start can be tried again.
    libraryStarted.store(true, std::memory_order_release);
}

void TerminateXerces()
{
    std::lock_guard<std::mutex> guard(libraryLock);
    if (!libraryStarted.load(std::memory_order_relaxed)) return;
    xercesc::XMLPlatformUtils::Terminate();
    libraryStarted.store(false, std::memory_order_release);
}

bool XercesInitialised()
{
    return libraryStarted.load(std::memory_order_acquire);
}

} // namespace Korvel
