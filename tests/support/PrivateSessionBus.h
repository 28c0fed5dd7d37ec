#pragma once

#include "support/TestEnvironment.h"

#include <string>

#include <sys/types.h>

namespace Korvel::Test {

// A message bus of the test's own (dbus-daemon with a configuration that
// activates no services), so notices never reach the desktop of whoever runs
// the tests. Ends with the object.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& address() const { return m_address; }

private:
    void stop();

    TemporaryFolder m_folder;
    pid_t m_daemon = -1;
    std::string m_address;
};

} // namespace Korvel::Test
