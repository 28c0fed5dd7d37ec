#pragma once

#include <functional>

namespace Korvel {

// While one lives, every page request its thread makes is abandoned as soon as
// the check answers true: the request fails with an HTTPException (code 0)
// instead of running on to its end or its time-out. The client looks at the
// check often while a request runs, and about once a second while no data
// comes. Other threads' requests are not affected. They nest, and any of
// them may abandon a request: a time limit of one command does not hide the
// watch for a request to end that outlives it.
//
// A request to end the program reaches every thread at once through
// cancelAll(): from then on each request of each thread is abandoned, those
// under way and those to come, until resumeAll().
class RequestCancellation
{
public:
    explicit RequestCancellation(std::function<bool()> cancelled);
    ~RequestCancellation();
    RequestCancellation(const RequestCancellation&) = delete;
    RequestCancellation& operator=(const RequestCancellation&) = delete;

    // Whether the calling thread's requests are to be abandoned now.
    static bool requested();

    // Safe from any thread, the signal listener's included.
    static void cancelAll();
    // After an end that did not happen: requests run again.
    static void resumeAll();
    static bool allCancelled();

private:
    std::function<bool()> m_cancelled;
    RequestCancellation* m_outer;
};

} // namespace Korvel
