/*
 * Checks that the HTTP client refuses an HTTPS server whose certificate no authority vouches for.
 * The helpers run the openssl tool to make a self-signed certificate, start its test server on a
 * free local port and wait until that port accepts connections. The test then asks for a page and
 * expects an HTTPException with curl's certificate error. If the tool or its server is not
 * available, the precondition fails with a message that says so.
 */
#include "foundation/Exception.h"
#include "internet/http/HTTPClient.h"
#include "support/Precondition.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace Korvel;

namespace {

// Starts a program with its output sent to /dev/null; -1 when it cannot be started.
pid_t startQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which must stay alive and unchanged until the
    // spawn call returns. The cast is needed because posix_spawnp takes pointers to non-const
    // char.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument list must end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Looks the program up in PATH and returns an error number directly, with 0 for success.
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

bool runsToSuccess(const std::vector<std::string>& arguments)
{
    pid_t pid = startQuietly(arguments);
    int status = 0;
    // A process that could not be started, was ended by a signal or exited with another status
    // than 0 counts as failed.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Binding to port 0 makes the system choose a free port, which getsockname then reads back. The
// socket is closed so that the server can bind the same port.
unsigned freePort()
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

bool accepts(unsigned port)
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    // Connecting succeeds only once something is listening on the port.
    bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

// "openssl s_server" with a certificate made up for the test: no CA vouches for it.
class SelfSignedServer
{
public:
    // False when the openssl tool is missing or the server does not come up.
    bool start(const Korvel::Test::TemporaryFolder& folder)
    {
        const std::string key = folder.file("key.pem"), certificate = folder.file("cert.pem");
        if (!runsToSuccess({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                            certificate, "-days", "1", "-subj", "/CN=127.0.0.1"}))
            return false;
        port = freePort();
        m_pid = startQuietly({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                              certificate, "-key", key, "-www", "-quiet"});
        // Up to 100 tries with 50 ms between them, so about 5 s in all. The loop is skipped when
        // the server process could not be started.
        for (int attempt = 0; m_pid > 0 && attempt < 100; ++attempt) {
            if (accepts(port)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    ~SelfSignedServer()
    {
        // Without this check a server that never started would leave -1 here, and kill(-1) signals
        // every process the user may signal.
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        // Collects the ended process so that it does not remain as a zombie.
        waitpid(m_pid, nullptr, 0);
    }

    unsigned port = 0;

private:
    pid_t m_pid = -1;
};

} // namespace

TEST(HTTPS, RefusesAServerWhoseCertificateCannotBeVerified)
{
    // Keeps a proxy set in the environment from being used for the local server.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    // Declared before the server, so the folder with the key and certificate outlives the process
    // that uses them.
    Korvel::Test::TemporaryFolder folder;
    SelfSignedServer server;
    REQUIRE_PRECONDITION(server.start(folder))
        << "the openssl tool is missing or its s_server did not start: no self-signed HTTPS server to test certificate verification against";

    std::unique_ptr<HTTPClient> client = HTTPClient::create();
    client->goOnline();
    try {
        client->getPage(URL(String("https://127.0.0.1:" + std::to_string(server.port) + "/")));
        // Reached only when getPage returns normally, which would mean that the certificate had
        // been accepted.
        FAIL() << "a self-signed certificate was accepted";
    } catch (const HTTPException& e) {
        EXPECT_EQ(e.code, 0);
        // 60: curl's code for a peer certificate that cannot be verified.
        EXPECT_EQ(e.message.toUTF8().rfind("Win32HTTPClient::sendHTTPRequest - HttpSendRequestEx 60 ", 0), 0u)
            << e.message.toUTF8();
    }
}
