// Starts the built program on an X display of its own, checks that it opens
// its main window with the pictures of its tool bar, keeps a capture of the
// window in the build folder (artifacts/korvel-window.png and .xwd), and asks
// the program to end.
#include "ProgramRun.h"

#include "support/TestEnvironment.h"

#include <fx.h>
#include <FXPNGIcon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Korvel::Test;

namespace {

// A capture in the X window dump format, as xwd writes it.
struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<FX::FXColor> pixels; // FXRGBA, row by row

    FX::FXColor at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

unsigned shiftOf(unsigned mask)
{
    unsigned shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

bool readXwd(const std::string& bytes, Capture& capture)
{
    auto card32 = [&bytes](size_t index) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * index;
        return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | unsigned(p[3]);
    };
    if (bytes.size() < 100) return false;
    const unsigned headerSize = card32(0), width = card32(4), height = card32(5), byteOrder = card32(7);
    const unsigned bitsPerPixel = card32(11), bytesPerLine = card32(12);
    const unsigned masks[3] = {card32(14), card32(15), card32(16)};
    const size_t data = headerSize + size_t(card32(19)) * 12;
    if (bitsPerPixel != 32 || data + size_t(bytesPerLine) * height > bytes.size()) return false;
    capture.width = int(width);
    capture.height = int(height);
    capture.pixels.resize(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const auto* p =
                reinterpret_cast<const unsigned char*>(bytes.data()) + data + size_t(y) * bytesPerLine + 4 * x;
            const unsigned pixel = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24)
                                                  : (unsigned(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            unsigned channel[3];
            for (int i = 0; i < 3; ++i) channel[i] = (pixel & masks[i]) >> shiftOf(masks[i]);
            capture.pixels[size_t(y) * width + x] = FXRGBA(channel[0], channel[1], channel[2], 255);
        }
    return true;
}

// A pixel of a picture rather than of the toolkit's grey frames and text.
bool colourful(FX::FXColor c)
{
    const int r = FXREDVAL(c), g = FXGREENVAL(c), b = FXBLUEVAL(c);
    return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

// The coloured pictures in the first band of the window that holds any: the
// tool bar, below the colourless menu bar. Pictures are told apart by the
// columns without colour between them; each counts when it has enough colour
// not to be a speck.
int picturesInToolBar(const Capture& capture)
{
    int top = -1;
    for (int y = 0; y < capture.height && top < 0; ++y)
        for (int x = 0; x < capture.width; ++x)
            if (colourful(capture.at(x, y))) {
                top = y;
                break;
            }
    if (top < 0) return 0;
    const int bottom = std::min(capture.height, top + 34);
    int pictures = 0, inPicture = 0, gap = 0;
    for (int x = 0; x < capture.width; ++x) {
        int column = 0;
        for (int y = top; y < bottom; ++y) column += colourful(capture.at(x, y));
        if (column > 0) {
            inPicture += column;
            gap = 0;
        } else if (++gap == 3) {
            if (inPicture >= 40) ++pictures;
            inPicture = 0;
        }
    }
    if (inPicture >= 40) ++pictures;
    return pictures;
}

} // namespace

TEST(Program, OpensItsMainWindowWithItsToolBarPicturesAndEndsCleanlyWhenAsked)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    // The program's own leak report must not count the system libraries' lifetime allocations.
    const std::string suppressions = std::string(KORVEL_TEST_FIXTURES) + "/../support/lsan.supp";
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions + ":print_suppressions=0").c_str(), 0);

    TemporaryFolder home;
    prepareProgramHome(home.path());
    ProgramRun program(display.name(), home.path());
    ASSERT_TRUE(program.started());

    const std::string artifacts = std::string(KORVEL_BINARY_DIR) + "/artifacts";
    std::filesystem::create_directories(artifacts);
    const std::string dump = artifacts + "/korvel-window.xwd";
    Capture capture;
    int pictures = 0;
    // The tool bar has nine pictures at the left and the two back arrows of
    // the view-date group at the right (the forward arrows are grey at today).
    const int expectedPictures = 11;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pictures < expectedPictures && std::chrono::steady_clock::now() < deadline) {
        if (program.waitForExit(std::chrono::milliseconds(200)))
            FAIL() << "the program ended before its window showed: " << program.standardError();
        const std::optional<TopLevelWindow> window = program.waitForWindow("Korvel", std::chrono::milliseconds(0));
        if (!window) continue;
        std::remove(dump.c_str());
        runCommand("xwd -display " + display.name() + " -id " + std::to_string(window->id) + " -silent -out " + dump +
                   " 2>/dev/null");
        if (!std::filesystem::exists(dump) || !readXwd(Korvel::Test::readFile(dump), capture)) continue;
        pictures = picturesInToolBar(capture);
    }
    EXPECT_GE(pictures, expectedPictures) << "blank tool bar pictures; see " << dump;
    if (!capture.pixels.empty()) {
        FX::FXFileStream png;
        if (png.open((artifacts + "/korvel-window.png").c_str(), FX::FXStreamSave)) {
            FX::fxsavePNG(png, capture.pixels.data(), capture.width, capture.height);
            png.close();
        }
    }

    program.signal(SIGTERM);
    const std::optional<int> status = program.waitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(status) << "still running after SIGTERM";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}
