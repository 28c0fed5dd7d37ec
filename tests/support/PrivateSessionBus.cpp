/*
 * Starts a dbus-daemon of its own, with a configuration file written to the object's folder, and
 * keeps its address. The constructor returns only once that address has come through a pipe; a
 * failure before that closes the pipe and throws. stop() ends and reaps the daemon, for the
 * destructor and for a start that failed halfway.
 */
#include "support/PrivateSessionBus.h"

#include "support/Spawn.h"

#include <cerrno>
#include <stdexcept>

#include <poll.h>
#include <signal.h>
#include <spawn.h>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Korvel::Test {

namespace {

// Lets any client own any name, so a test's service can take a well-known one.
std::string configuration(const std::string& folder)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" + folder + "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// The daemon writes its address and a line feed once it listens.
std::string readAddress(int fd)
{
    std::string address;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The limit of 20 seconds holds for each byte, not for the whole address.
        if (poll(&ready, 1, 20000) <= 0) throw std::runtime_error("dbus-daemon did not start in time");
        char c;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0) throw std::runtime_error("dbus-daemon ended before it gave its address");
        if (c == '\n') return address;
        address += c;
    }
}

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    const std::string config = m_folder.file("bus.conf");
    writeFile(config, configuration(m_folder.path()));
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("PrivateSessionBus: no pipe");
    const std::string configArgument = "--config-file=" + config;
    const std::string printArgument = "--print-address=" + std::to_string(pipeEnds[1]);
    // With --nofork the daemon stays the spawned process, so m_daemon is the one to signal and
    // wait for.
    const char* argv[] = {"dbus-daemon", configArgument.c_str(), "--nofork", printArgument.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const CleanSignalsAttributes attributes;
    const int failed =
        posix_spawnp(&m_daemon, "dbus-daemon", &actions, attributes.get(), const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // If this end stayed open here, a daemon that died would not give readAddress an end of file,
    // and only the poll's time limit would end the wait.
    close(pipeEnds[1]);
    if (failed) {
        close(pipeEnds[0]);
        m_daemon = -1;
        throw std::runtime_error("PrivateSessionBus: cannot start dbus-daemon");
    }
    try {
        m_address = readAddress(pipeEnds[0]);
    } catch (...) {
        close(pipeEnds[0]);
        // The destructor does not run for a constructor that throws, so the daemon is ended here.
        stop();
        throw;
    }
    close(pipeEnds[0]);
}

PrivateSessionBus::~PrivateSessionBus()
{
    stop();
}

void PrivateSessionBus::stop()
{
    // kill() with 0 or -1 would signal a whole group of processes or all it may reach, so only a
    // real pid passes.
    if (m_daemon <= 0) return;
    kill(m_daemon, SIGTERM);
    int status = 0;
    while (waitpid(m_daemon, &status, 0) < 0 && errno == EINTR) {
    }
    m_daemon = -1;
}

} // namespace Korvel::Test
