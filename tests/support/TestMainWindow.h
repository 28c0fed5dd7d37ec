#pragma once

#include "gui/MainWindow.h"
#include "foundation/Exception.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace Korvel::Test {

// A main window for tests: it counts the calls of the operations a real
// application window fills in, and can be told to fail in them.
class TestMainWindow : public MainWindow
{
public:
    explicit TestMainWindow(FX::FXApp* app, const String& title = String(u"Korvel Test"));

    void shutdown() override;
    void minimiseToTray() override;
    void updateGui() override;
    // Counts the save requests instead of writing anything.
    long onSave(FX::FXObject* sender, FX::FXSelector sel, void* data) override;
    // Records every notice asked for; showing it once per key is the real window's rule.
    void showTrayBalloonOnce(const String& text, const String& title, const String& key, int kind) override;

    struct Notice
    {
        String text;
        String title;
        String key;
        int kind;

        bool operator==(const Notice& other) const
        {
            return text == other.text && title == other.title && key == other.key && kind == other.kind;
        }
    };
    std::vector<Notice> notices;

    int shutdownCalls = 0;
    int saveCalls = 0;
    int minimiseCalls = 0;
    int updateCalls = 0;
    // Run by shutdown(), minimiseToTray(), updateGui() and onSave() when set; may throw.
    std::function<void()> onShutdownWork;
    std::function<void()> onMinimiseWork;
    std::function<void()> onUpdateWork;
    std::function<void()> onSaveWork;
    // Run by showTrayBalloonOnce with the notice when set.
    std::function<void(const Notice&)> onNoticeWork;
};

std::ostream& operator<<(std::ostream& out, const TestMainWindow::Notice& notice);

// One shown test main window per test, with the message boxes recorded
// instead of shown. The window goes at the end of each test.
class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    FX::FXApp* app = nullptr;
    TestMainWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace Korvel::Test
