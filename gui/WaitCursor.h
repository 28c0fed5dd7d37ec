#pragma once

namespace Korvel {

// A scoped busy cursor. Each active object adds one level to the toolkit's
// count of busy cursors and takes exactly that level away again, however
// often begin() and end() are called.
class WaitCursor
{
public:
    explicit WaitCursor(bool start = true);
    // Shows a non-empty text in the status line, then begins.
    explicit WaitCursor(const wchar_t* statusText);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void begin();
    void end();
    bool isActive() const { return active; }
    // Busy-cursor levels the live WaitCursor objects hold now.
    static unsigned activeLevels();

private:
    bool active = false;
};

} // namespace Korvel
