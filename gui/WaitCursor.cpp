#include "gui/WaitCursor.h"

#include "gui/MainWindow.h"

#include <atomic>

namespace Korvel {

namespace {

std::atomic<unsigned> levels{0};

// wchar_t holds whole code points here; the system's text is UTF-16.
String fromWide(const wchar_t* text)
{
    String result;
    for (; *text; ++text) {
        const char32_t code = static_cast<char32_t>(*text);
        result.appendCodePoint(code <= 0x10FFFF ? code : u'?');
    }
    return result;
}

} // namespace

WaitCursor::WaitCursor(bool start)
{
    if (start) begin();
}

WaitCursor::WaitCursor(const wchar_t* statusText)
{
    if (statusText && *statusText) MainWindow::Instance()->setStatusText(fromWide(statusText));
    begin();
}

WaitCursor::~WaitCursor()
{
    try {
        end();
    } catch (const wchar_t*) {
        // The window, and with it the application's cursor, is already gone.
    }
}

void WaitCursor::begin()
{
    if (active) return;
    MainWindow::Instance()->getApp()->beginWaitCursor();
    active = true;
    ++levels;
}

void WaitCursor::end()
{
    if (!active) return;
    active = false;
    --levels;
    MainWindow::Instance()->getApp()->endWaitCursor();
}

unsigned WaitCursor::activeLevels()
{
    return levels;
}

} // namespace Korvel
