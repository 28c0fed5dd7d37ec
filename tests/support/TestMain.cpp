// The main of every test program: a private home folder, no session bus, a pinned locale, then
// GoogleTest. Programs with GUI tests get their toolkit application on first
// use (support/GuiApplication.h); it is taken down here after the last test.
#include "support/GuiApplication.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    const std::string& home = Korvel::Test::testHome();
    std::filesystem::create_directories(home + "/.local/share");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    // No notice of a test reaches the desktop of whoever runs the tests.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home + "/no-session-bus").c_str(), 1);
    // No test reaches the internet: a request for any other host than this one
    // goes to a proxy that is not there and fails at once (the windows start
    // their advertisement and update threads, and the programs the tests start
    // inherit this).
    for (const char* proxy : {"http_proxy", "https_proxy", "all_proxy"}) setenv(proxy, "http://127.0.0.1:9", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Korvel::Test::destroyApplication();
    return result;
}
