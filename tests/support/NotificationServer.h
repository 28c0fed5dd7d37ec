#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace Korvel::Test {

// A desktop notification service for tests: on the given bus it owns
// "org.freedesktop.Notifications", answers Notify (recording each notice
// before it replies), GetCapabilities and GetServerInformation, from a
// thread of its own, so a caller that waits for the answer sees its notice
// recorded. A silent one records the calls it gets and never answers.
class NotificationServer
{
public:
    struct Notice
    {
        std::string appName;
        unsigned replacesId = 0;
        std::string icon;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        int urgency = -1; // -1 when the notice gave none
        int expireTimeout = 0;
    };

    explicit NotificationServer(const std::string& busAddress,
                                std::vector<std::string> capabilities = {"body", "body-markup"},
                                bool answers = true);
    ~NotificationServer();
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    std::vector<Notice> notices() const;
    // The names of the methods called, in order.
    std::vector<std::string> calls() const;

private:
    void serve();
    void answer(DBusMessage* call);
    void recordNotice(DBusMessage* call);

    std::string m_address;
    std::vector<std::string> m_capabilities;
    bool m_answers;
    std::vector<std::string> m_calls;
    DBusConnection* m_connection = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_readyChanged;
    bool m_ready = false;
    std::string m_failure;
    std::vector<Notice> m_notices;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace Korvel::Test
