#pragma once

#include "foundation/String.h"

#include <string>

struct DBusConnection;
struct DBusMessage;

namespace Korvel {

// Short notices shown by the desktop's notification service (the freedesktop
// org.freedesktop.Notifications interface on the session's message bus).
//
// The bus is reached on the first notice and kept; a lost connection is made
// again on the next one. A notice is an information, warning or error notice
// (shown with the desktop's symbol for it; any other kind has none), expires
// as the desktop's service decides, and carries the product's name. Its body
// is escaped where the service reads markup, so a text such as "A<B & C>"
// shows as written.
//
// Calls wait for the service's answer, at most replyTimeoutMs: a service that
// stays silent that long is not asked again in this run.
// GUI thread only.
class DesktopNotifications
{
public:
    // An empty address is the session bus of the user's desktop.
    explicit DesktopNotifications(std::string busAddress = std::string());
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // True when the service took the notice; false when there is no bus, no
    // service or no answer in time. Text and title are cut to the
    // notification area's lengths.
    bool notify(const String& text, const String& title, int kind);

    static constexpr int replyTimeoutMs = 2000;

    // The symbol name for a kind, empty for none.
    static const char* iconName(int kind);
    // "&", "<" and ">" as markup entities.
    static std::string escapeMarkup(const std::string& text);

private:
    bool connect();
    void disconnect();
    bool serviceReadsMarkup();
    // Sends a call and waits for its answer; null when none came.
    DBusMessage* call(DBusMessage* message);

    std::string m_address;
    DBusConnection* m_connection = nullptr;
    // Asked once per connection: -1 not yet, else 0 or 1.
    int m_readsMarkup = -1;
    bool m_serviceSilent = false;
};

} // namespace Korvel
