#include "internet/http/RequestCancellation.h"

namespace Korvel {

namespace {

thread_local RequestCancellation* innermost = nullptr;

} // namespace

RequestCancellation::RequestCancellation(std::function<bool()> cancelled)
    : m_cancelled(std::move(cancelled)), m_outer(innermost)
{
    innermost = this;
}

RequestCancellation::~RequestCancellation()
{
    innermost = m_outer;
}

bool RequestCancellation::requested()
{
    return innermost && innermost->m_cancelled();
}

} // namespace Korvel
