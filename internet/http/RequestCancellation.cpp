/*
 * Keeps a chain of cancellation checks for each thread, linked from the innermost outwards through
 * the objects themselves, beside one atomic flag that all threads share.
 */
#include "internet/http/RequestCancellation.h"

#include <atomic>

namespace Korvel {

namespace {

thread_local RequestCancellation* innermost = nullptr;
std::atomic<bool> everyRequestCancelled{false};

} // namespace

RequestCancellation::RequestCancellation(std::function<bool()> cancelled)
    : m_cancelled(std::move(cancelled)), m_outer(innermost)
{
    innermost = this;
}

RequestCancellation::~RequestCancellation()
{
    // Puts the outer level back, which is right only when objects end in reverse order of
    // creation, on the thread that made them.
    innermost = m_outer;
}

bool RequestCancellation::requested()
{
    if (allCancelled()) return true;
    for (const RequestCancellation* level = innermost; level; level = level->m_outer)
        if (level->m_cancelled()) return true;
    return false;
}

void RequestCancellation::cancelAll()
{
    everyRequestCancelled = true;
}

void RequestCancellation::resumeAll()
{
    everyRequestCancelled = false;
}

bool RequestCancellation::allCancelled()
{
    return everyRequestCancelled.load();
}

} // namespace Korvel
