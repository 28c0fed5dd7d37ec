/*
 * Gives each flag one bit of a 32-bit word that every thread has its own copy of. The bit numbers
 * come from a counter shared by all threads.
 */
#include "foundation/ThreadFlag.h"

#include "foundation/Exception.h"

#include <atomic>

namespace Korvel {

namespace {

// The bits set on this thread, one for each flag.
thread_local std::uint32_t setFlags = 0;

constexpr unsigned flagBits = 32;
std::atomic<unsigned> flagsMade{0};

} // namespace

ThreadFlag::ThreadFlag()
{
    // The atomic step gives flags made at once on two threads different bits. The first gets index
    // 0 and mask 1; the 33rd gets 32 and throws before the undefined shift.
    const unsigned index = flagsMade++;
    if (index >= flagBits) throw Exception(String(u"ThreadFlag::ThreadFlag - every bit is taken"));
    m_bit = std::uint32_t(1) << index;
}

bool ThreadFlag::isSet() const
{
    return (setFlags & m_bit) != 0;
}

void ThreadFlag::set(bool value) const
{
    if (value) setFlags |= m_bit;
    else setFlags &= ~m_bit;
}

ThreadFlag::Scope::Scope(const ThreadFlag& flag, bool value) : m_flag(flag), m_previous(flag.isSet())
{
    m_flag.set(value);
}

ThreadFlag::Scope::~Scope()
{
    m_flag.set(m_previous);
}

} // namespace Korvel
