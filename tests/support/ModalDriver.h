#pragma once

#include <fx.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Korvel::Test {

// Drives modal loops from a script. Steps are queued before the code under
// test calls execute() (or shows a message box); each step runs inside the
// next modal loop that opens, gets the modal window, acts on it and closes it.
// A step may open a further modal loop (press a button that runs a dialog);
// the next step then runs inside that one, before the first step goes on.
// A running step may also queue the step for a dialog it is about to open.
//
//     ModalDriver driver(app);
//     driver.then([](FXTopWindow& box) { ModalDriver::press(box, "Yes"); });
//     EXPECT_TRUE(MainWindow::question("Go on?"));
//
// A popup menu's modal loop is driven the same way with thenPopup:
//
//     driver.thenPopup([](FXPopup& menu) { ModalDriver::choose(menu, "Select columns..."); });
//
// A step may itself open a modal loop (a chosen menu entry that runs a
// dialog); the next step then runs inside that inner loop.
//
// A watchdog fails the test instead of letting it hang: when the steps are not
// all done in time, or one still runs, it fails the test and breaks the modal
// loop; if even the event loop is stuck, it ends the process with a message.
class ModalDriver : public FX::FXObject
{
    FXDECLARE(ModalDriver)

public:
    using Step = std::function<void(FX::FXTopWindow& modal)>;
    using PopupStep = std::function<void(FX::FXPopup& menu)>;
    enum { ID_TICK = 1, ID_LAST };

    explicit ModalDriver(FX::FXApp* app, int watchdogMs = 10000);
    // Fails the test when steps were left unrun.
    ~ModalDriver() override;

    ModalDriver& then(Step step);
    ModalDriver& thenPopup(PopupStep step);
    size_t remainingSteps() const { return m_steps.size(); }

    // Helpers for steps. press() fails the test and closes the window when no
    // button shows the text (hot-key marks are not part of a button's text).
    static FX::FXButton* findButton(FX::FXWindow& root, const FX::FXString& text);
    static bool hasLabel(FX::FXWindow& root, const FX::FXString& text);
    static void press(FX::FXTopWindow& modal, const FX::FXString& buttonText);
    static void close(FX::FXTopWindow& modal, int result = 0);

    // Helpers for popup steps: the texts of the menu's entries in order; a
    // chosen entry closes the menu and sends its command to its target, as a
    // click on it does (fails the test and closes the menu when no entry shows
    // the text); dismiss closes the menu as a click outside it does.
    static std::vector<FX::FXString> entries(FX::FXPopup& menu);
    static void choose(FX::FXPopup& menu, const FX::FXString& entryText);
    static void dismiss(FX::FXPopup& menu);

    long onTick(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    ModalDriver() = default;

private:
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    void arm();
    void expire();
    void watch(int graceMs);

    FX::FXApp* m_app = nullptr;
    // One of the two is set.
    struct Pending
    {
        Step onWindow;
        PopupStep onPopup;
    };
    bool runStep(FX::FXWindow* modal);

    std::deque<Pending> m_steps;
    FX::FXWindow* m_handled = nullptr;
    // Steps at work: one that opened a modal loop the next runs in, and that one.
    int m_running = 0;
    std::chrono::steady_clock::time_point m_deadline;
    int m_watchdogMs = 0;

    std::mutex m_watchMutex;
    std::condition_variable m_watchWake;
    bool m_done = false;
    std::thread m_watchdog;
};

} // namespace Korvel::Test
