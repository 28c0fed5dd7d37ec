/*
 * Replaces the main window's operations with counters and optional hooks, and gives each GuiTest a
 * fresh window. Each call is counted or recorded before its hook runs, so a hook that throws still
 * leaves its trace.
 */
#include "support/TestMainWindow.h"

#include "support/GuiApplication.h"

namespace Korvel::Test {

TestMainWindow::TestMainWindow(FX::FXApp* app, const String& title) : MainWindow(title, app, nullptr, nullptr)
{
}

void TestMainWindow::shutdown()
{
    ++shutdownCalls;
    if (onShutdownWork) onShutdownWork();
}

void TestMainWindow::minimiseToTray()
{
    ++minimiseCalls;
    if (onMinimiseWork) onMinimiseWork();
}

void TestMainWindow::updateGui()
{
    ++updateCalls;
    if (onUpdateWork) onUpdateWork();
}

long TestMainWindow::onSave(FX::FXObject*, FX::FXSelector, void*)
{
    ++saveCalls;
    if (onSaveWork) onSaveWork();
    // Tells the toolkit that the message was handled.
    return 1;
}

void TestMainWindow::showTrayBalloonOnce(const String& text, const String& title, const String& key, int kind)
{
    notices.push_back({text, title, key, kind});
    if (onNoticeWork) onNoticeWork(notices.back());
}

std::ostream& operator<<(std::ostream& out, const TestMainWindow::Notice& notice)
{
    return out << "{" << notice.text.toUTF8() << " | " << notice.title.toUTF8() << " | " << notice.key.toUTF8()
               << " | " << notice.kind << "}";
}

void GuiTest::SetUp()
{
    app = application();
    window = new TestMainWindow(app);
    window->create();
    processPendingEvents();
}

void GuiTest::TearDown()
{
    // The message box recorder is a fixture member, so it outlives the window deleted here. The
    // events this leaves behind are worked off before the next test.
    delete window;
    window = nullptr;
    processPendingEvents();
}

} // namespace Korvel::Test
