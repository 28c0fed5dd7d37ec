/*
 * Sends notices to the desktop's notification service as blocking D-Bus calls over a private
 * connection. notify() connects if needed, cuts and converts the texts, finds out whether the
 * service reads markup, builds the message and reports whether an answer came. Both of its calls
 * go through call(), which marks a service that gave no reply; that mark outlives a reconnect,
 * while the markup answer is dropped with the connection.
 */
#include "app/tray/DesktopNotifications.h"

#include "app/tray/SystemTray.h"
#include "app/tray/TrayText.h"
#include "foundation/Constants.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstring>

namespace Korvel {

namespace {

const char* const serviceName = "org.freedesktop.Notifications";
const char* const servicePath = "/org/freedesktop/Notifications";
const char* const serviceInterface = "org.freedesktop.Notifications";

// The bus refuses a string that is not UTF-8 (and the library ends the
// process on it), so text it would refuse goes as plain ASCII.
std::string busText(const String& text)
{
    std::string utf8 = text.toUTF8();
    utf8 = utf8.c_str(); // the bus has no place for a NUL
    // In refused text each byte from 0x80 up becomes one question mark, so a two-byte character
    // shows as two of them.
    if (dbus_validate_utf8(utf8.c_str(), nullptr)) return utf8;
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return utf8;
}

// Urgency of the freedesktop notification: errors are critical, so the
// desktop keeps them until the user has seen them.
unsigned char urgency(int kind)
{
    return kind == SystemTray::Error ? 2 : 1;
}

// Owns one reference to a message and gives it back at the end of the scope, early returns
// included. Null is allowed; copying is barred because two owners would release the same reference
// twice.
class MessageRef
{
public:
    explicit MessageRef(DBusMessage* message) : m_message(message) {}
    ~MessageRef()
    {
        if (m_message) dbus_message_unref(m_message);
    }
    MessageRef(const MessageRef&) = delete;
    MessageRef& operator=(const MessageRef&) = delete;
    DBusMessage* get() const { return m_message; }

private:
    DBusMessage* m_message;
};

bool appendHints(DBusMessageIter& args, int kind)
{
    DBusMessageIter hints, entry, value;
    const char* key = "urgency";
    const unsigned char level = urgency(kind);
    // Builds an a{sv} dictionary with one entry, the urgency byte inside a variant. Containers
    // close in the reverse order of opening, and the chain stops at the first step that fails.
    return dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
           dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
           dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
           dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "y", &value) &&
           dbus_message_iter_append_basic(&value, DBUS_TYPE_BYTE, &level) &&
           dbus_message_iter_close_container(&entry, &value) &&
           dbus_message_iter_close_container(&hints, &entry) &&
           dbus_message_iter_close_container(&args, &hints);
}

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout).
bool appendNotice(DBusMessage* message, const std::string& title, const std::string& body, int kind)
{
    const std::string appName = productName.toUTF8();
    const char* app = appName.c_str();
    const char* icon = DesktopNotifications::iconName(kind);
    const char* summary = title.c_str();
    const char* text = body.c_str();
    // Zero replaces no earlier notice.
    const uint32_t replaces = 0;
    const int32_t serviceTimeout = -1;
    DBusMessageIter args, actions;
    dbus_message_iter_init_append(message, &args);
    // The order must match the Notify signature susssasa{sv}i. The actions array is empty but
    // still opened and closed, since leaving it out would shift the arguments after it.
    return dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
           dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
           dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
           dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
           dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text) &&
           dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
           dbus_message_iter_close_container(&args, &actions) && appendHints(args, kind) &&
           dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &serviceTimeout);
}

} // namespace

DesktopNotifications::DesktopNotifications(std::string busAddress) : m_address(std::move(busAddress))
{
}

DesktopNotifications::~DesktopNotifications()
{
    disconnect();
}

const char* DesktopNotifications::iconName(int kind)
{
    switch (kind) {
    case SystemTray::Information: return "dialog-information";
    case SystemTray::Warning: return "dialog-warning";
    case SystemTray::Error: return "dialog-error";
    default: return "";
    }
}

std::string DesktopNotifications::escapeMarkup(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool DesktopNotifications::notify(const String& text, const String& title, int kind)
{
    // A service marked silent is skipped before connecting, so later notices do not block the GUI
    // thread again.
    if (m_serviceSilent || !connect()) return false;
    std::string body = busText(cutText(text, maxBalloonTextUnits));
    const bool markup = serviceReadsMarkup();
    // The capability question may itself have run out of time; stopping here keeps the wait near
    // 2000 ms instead of 4000.
    if (m_serviceSilent) return false;
    // Escaping follows the cut, so the limit counts characters as shown and no entity is split:
    // A<B counts as 3 units though it grows to 6 bytes.
    if (markup) body = escapeMarkup(body);
    MessageRef message(dbus_message_new_method_call(serviceName, servicePath, serviceInterface, "Notify"));
    if (!message.get() || !appendNotice(message.get(), busText(cutText(title, maxBalloonTitleUnits)), body, kind))
        return false;
    // An error reply also comes back from libdbus as null, so it counts as not shown.
    MessageRef reply(call(message.get()));
    return reply.get() != nullptr;
}

bool DesktopNotifications::connect()
{
    if (m_connection && dbus_connection_get_is_connected(m_connection)) return true;
    // Releases a connection that has dropped and forgets its markup answer, as another service may
    // be running by now.
    disconnect();
    DBusError error;
    dbus_error_init(&error);
    if (m_address.empty()) {
        m_connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    } else {
        m_connection = dbus_connection_open_private(m_address.c_str(), &error);
        // dbus_bus_get_private registers by itself; a connection opened by address must be
        // registered before the bus takes other calls.
        if (m_connection && !dbus_bus_register(m_connection, &error)) disconnect();
    }
    dbus_error_free(&error);
    // The library would otherwise end the whole program when the bus goes away.
    if (m_connection) dbus_connection_set_exit_on_disconnect(m_connection, FALSE);
    return m_connection != nullptr;
}

void DesktopNotifications::disconnect()
{
    if (!m_connection) return;
    // A private connection must be closed by its owner before the last reference goes.
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
    m_connection = nullptr;
    m_readsMarkup = -1;
}

bool DesktopNotifications::serviceReadsMarkup()
{
    if (m_readsMarkup >= 0) return m_readsMarkup != 0;
    MessageRef message(dbus_message_new_method_call(serviceName, servicePath, serviceInterface, "GetCapabilities"));
    MessageRef reply(message.get() ? call(message.get()) : nullptr);
    // Without an answer the state stays -1, so a later notice can ask again.
    if (!reply.get()) return false;
    // From here the question is settled: a reply of an unexpected shape leaves 0, meaning plain
    // text.
    m_readsMarkup = 0;
    DBusMessageIter args, capabilities;
    if (!dbus_message_iter_init(reply.get(), &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
        return false;
    dbus_message_iter_recurse(&args, &capabilities);
    for (; dbus_message_iter_get_arg_type(&capabilities) == DBUS_TYPE_STRING; dbus_message_iter_next(&capabilities)) {
        const char* capability = nullptr;
        dbus_message_iter_get_basic(&capabilities, &capability);
        if (std::strcmp(capability, "body-markup") == 0) m_readsMarkup = 1;
    }
    return m_readsMarkup != 0;
}

DBusMessage* DesktopNotifications::call(DBusMessage* message)
{
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_connection, message, replyTimeoutMs, &error);
    // Other errors, such as nobody owning the service name, leave later notices free to try again.
    if (dbus_error_is_set(&error) && dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY)) m_serviceSilent = true;
    dbus_error_free(&error);
    return reply;
}

} // namespace Korvel
