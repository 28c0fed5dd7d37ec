#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Korvel::Test {

// Keeps the threads that wait at it (a fixture server's, answering a slow
// page) until the test opens it. Held by shared pointer where a server's
// handler may outlive the test's body. Unopened it gives way after a minute,
// so a broken test cannot hang; a test that must know whether anyone waited
// that long asks gaveWay.
class Gate
{
public:
    void waitOpen()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Once it has given way it holds nobody: the test has failed already.
        if (m_gaveWay) return;
        if (!m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_open; })) m_gaveWay = true;
    }
    // Whether a thread stopped waiting before the gate was opened.
    bool gaveWay()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_gaveWay;
    }
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_gaveWay = false;
};

} // namespace Korvel::Test
