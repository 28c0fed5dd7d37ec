/*
 * Plays a desktop notification service on a bus, from a thread that alone uses the connection. The
 * constructor starts serve() and blocks until it owns the service name or has failed. From then on
 * serve() hands each message to answer(), which logs the method's name and, for Notify, stores the
 * notice before replying. The test reads both records through copies made under m_mutex, and the
 * destructor ends the loop through the atomic m_stop.
 */
#include "support/NotificationServer.h"

#include <dbus/dbus.h>

#include <stdexcept>

namespace Korvel::Test {

namespace {

const char* const serviceName = "org.freedesktop.Notifications";
const char* const serviceInterface = "org.freedesktop.Notifications";

// An argument of another type gives an empty string, yet the iterator still moves on, so later
// arguments are read from their own places.
std::string nextString(DBusMessageIter& args)
{
    const char* text = "";
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&args, &text);
    dbus_message_iter_next(&args);
    return text;
}

// T must be as wide as the D-Bus type, because libdbus writes the raw value into it; another type
// in the message leaves zero.
template <typename T>
T nextNumber(DBusMessageIter& args, int type)
{
    T value{};
    if (dbus_message_iter_get_arg_type(&args) == type) dbus_message_iter_get_basic(&args, &value);
    dbus_message_iter_next(&args);
    return value;
}

std::vector<std::string> nextStrings(DBusMessageIter& args)
{
    std::vector<std::string> strings;
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
        DBusMessageIter items;
        dbus_message_iter_recurse(&args, &items);
        while (dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRING) strings.push_back(nextString(items));
    }
    dbus_message_iter_next(&args);
    return strings;
}

// The urgency hint's byte, -1 without one.
int nextUrgency(DBusMessageIter& args)
{
    int urgency = -1;
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
        DBusMessageIter entries;
        dbus_message_iter_recurse(&args, &entries);
        for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
            DBusMessageIter entry, value;
            dbus_message_iter_recurse(&entries, &entry);
            // An entry is a string key and then a variant: reading the key leaves entry on the
            // variant, which is opened to reach the value. Key urgency with byte 2 gives 2; a
            // value of another type is passed over.
            const std::string key = nextString(entry);
            dbus_message_iter_recurse(&entry, &value);
            if (key == "urgency" && dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BYTE)
                urgency = nextNumber<unsigned char>(value, DBUS_TYPE_BYTE);
        }
    }
    dbus_message_iter_next(&args);
    return urgency;
}

} // namespace

NotificationServer::NotificationServer(const std::string& busAddress, std::vector<std::string> capabilities,
                                       bool answers)
    : m_address(busAddress), m_capabilities(std::move(capabilities)), m_answers(answers)
{
    dbus_threads_init_default();
    m_thread = std::thread([this] { serve(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_readyChanged.wait(lock, [this] { return m_ready; });
    // A constructor that throws runs no destructor, and destroying a thread not yet joined would
    // end the process, so it is joined here.
    if (!m_failure.empty()) {
        lock.unlock();
        m_thread.join();
        throw std::runtime_error("NotificationServer: " + m_failure);
    }
}

NotificationServer::~NotificationServer()
{
    // serve() looks at this after each read, which waits at most 20 ms.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

std::vector<NotificationServer::Notice> NotificationServer::notices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notices;
}

std::vector<std::string> NotificationServer::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void NotificationServer::serve()
{
    DBusError error;
    dbus_error_init(&error);
    m_connection = dbus_connection_open_private(m_address.c_str(), &error);
    // Keeps libdbus from exiting the test process when the bus goes away; the read loop then ends
    // by itself.
    if (m_connection) dbus_connection_set_exit_on_disconnect(m_connection, FALSE);
    // Without queueing, a name someone else owns is refused with a reply code and no error set,
    // hence the separate text for that case.
    const bool registered = m_connection && dbus_bus_register(m_connection, &error) &&
                            dbus_bus_request_name(m_connection, serviceName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
                                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!registered) m_failure = dbus_error_is_set(&error) ? error.message : "the name is taken";
        m_ready = true;
    }
    dbus_error_free(&error);
    m_readyChanged.notify_all();
    while (registered && !m_stop && dbus_connection_read_write(m_connection, 20)) {
        while (DBusMessage* call = dbus_connection_pop_message(m_connection)) {
            answer(call);
            dbus_message_unref(call);
        }
    }
    if (m_connection) {
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
        m_connection = nullptr;
    }
}

void NotificationServer::answer(DBusMessage* call)
{
    // The bus also sends signals, such as NameAcquired, which are neither logged nor answered.
    if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(dbus_message_get_member(call) ? dbus_message_get_member(call) : "");
    }
    if (!m_answers) return;
    DBusMessage* reply = nullptr;
    if (dbus_message_is_method_call(call, serviceInterface, "Notify")) {
        recordNotice(call);
        reply = dbus_message_new_method_return(call);
        // The notice is already stored, so the count serves as its id: 1 for the first, 2 for the
        // second. A notice that replaces another gets a new id too. notices() takes m_mutex
        // itself, so it must not be held here.
        const dbus_uint32_t id = static_cast<dbus_uint32_t>(notices().size());
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    } else if (dbus_message_is_method_call(call, serviceInterface, "GetCapabilities")) {
        reply = dbus_message_new_method_return(call);
        DBusMessageIter args, list;
        dbus_message_iter_init_append(reply, &args);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &list);
        for (const std::string& capability : m_capabilities) {
            const char* text = capability.c_str();
            dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &text);
        }
        dbus_message_iter_close_container(&args, &list);
    } else if (dbus_message_is_method_call(call, serviceInterface, "GetServerInformation")) {
        reply = dbus_message_new_method_return(call);
        const char* name = "Korvel test notices";
        const char* vendor = "Korvel tests";
        const char* version = "1";
        const char* protocolVersion = "1.2";
        dbus_message_append_args(reply, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &vendor, DBUS_TYPE_STRING,
                                 &version, DBUS_TYPE_STRING, &protocolVersion, DBUS_TYPE_INVALID);
    } else {
        reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "not served by the test");
    }
    dbus_connection_send(m_connection, reply, nullptr);
    // Sending only queues the reply; flushing writes it out before the next call is handled.
    dbus_connection_flush(m_connection);
    dbus_message_unref(reply);
}

void NotificationServer::recordNotice(DBusMessage* call)
{
    Notice notice;
    DBusMessageIter args;
    // The reads follow the order of Notify's arguments, each helper taking one. A call without
    // arguments is stored with default values, so the count behind the id still grows.
    if (dbus_message_iter_init(call, &args)) {
        notice.appName = nextString(args);
        notice.replacesId = nextNumber<dbus_uint32_t>(args, DBUS_TYPE_UINT32);
        notice.icon = nextString(args);
        notice.summary = nextString(args);
        notice.body = nextString(args);
        notice.actions = nextStrings(args);
        notice.urgency = nextUrgency(args);
        notice.expireTimeout = nextNumber<dbus_int32_t>(args, DBUS_TYPE_INT32);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notices.push_back(notice);
}

} // namespace Korvel::Test
