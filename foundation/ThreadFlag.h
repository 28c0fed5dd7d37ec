#pragma once

#include <cstdint>

namespace Korvel {

// A flag each thread has its own of, clear until a Scope on that thread sets
// it: one thread's stretch never changes another's (a worker's quiet stretch
// never silences the GUI thread). quietMode, unrequestedWork and the price
// service's SiteAskingScope are such flags.
//
// Every flag is a bit of one thread-local word, reached only through the file
// that defines it. Reached from another file, a thread-local's address comes
// from an instruction the linker rewrites into one that sets no flags, and the
// null check of an optimised sanitized build, which reads them, then fires on
// a valid address.
//
// A flag is made once, on first use, and lives as long as the program:
//
//     const ThreadFlag& quiet() { static const ThreadFlag flag; return flag; }
class ThreadFlag
{
public:
    // Takes a bit no other flag has; throws Exception when every bit is taken.
    ThreadFlag();
    ThreadFlag(const ThreadFlag&) = delete;
    ThreadFlag& operator=(const ThreadFlag&) = delete;

    // The calling thread's value.
    bool isSet() const;

    // Sets the calling thread's flag to a value for its lifetime and puts
    // back the value it found, however the scope is left, so stretches nest.
    class Scope
    {
    public:
        Scope(const ThreadFlag& flag, bool value);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const ThreadFlag& m_flag;
        bool m_previous;
    };

private:
    void set(bool value) const;

    std::uint32_t m_bit;
};

} // namespace Korvel
