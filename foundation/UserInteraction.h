#pragma once

#include "foundation/String.h"

#include <functional>
#include <vector>

namespace Korvel {

class Date;
class Exception;

// What a lengthy piece of work reports while it runs behind a progress display.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;
    // Advances by steps; a non-empty line is added to the visible log.
    virtual void increment(unsigned steps, const String& logLine = String()) = 0;
    // Shows the work as complete.
    virtual void finish() = 0;
    // True once the program is to end: the work stops after the step it is
    // in, keeping what the steps before made.
    virtual bool stopRequested() const { return false; }
};

// One entry of a list the user picks from: its label and whether it starts ticked.
struct ListEntry
{
    String label;
    bool ticked = false;
};

// The icon a keyed notice carries.
enum class NoticeKind { Information = 0, Warning = 1, Error = 2 };

// The one way the engine (foundation/, records/, internet/) reaches the user
// and the window: questions, boxes, notices, the status line, the busy cursor,
// progress of lengthy work, the split-ratio question, a choice from a list, a
// date from a calendar, save requests and the product name. The application window implements it and installs itself
// while it exists; tests install a recording one.
//
// With none installed, the engine runs as in quiet mode: nothing is shown,
// every question gets its safe answer (No, or Cancel), lengthy work simply
// runs, and a save request does nothing.
//
// Callers hold the main mutex (they are engine code working on shared data);
// implementations that show something do so only on the GUI thread, and the
// engine asks only there, except for status text, which any thread may set.
class UserInteraction
{
public:
    virtual ~UserInteraction() = default;

    // The installed implementation, or the silent one when none is.
    static UserInteraction& current();
    // Installs ui (null returns to the silent one); returns what was installed before.
    static UserInteraction* install(UserInteraction* ui);
    static bool isInstalled();

    // The product name ("Korvel"), which also names the per-user folders.
    virtual String productName() const = 0;

    // A Yes/No question; true for Yes.
    virtual bool question(const String& text) = 0;
    virtual void information(const String& text) = 0;
    virtual void warning(const String& text) = 0;
    virtual void error(const String& text) = 0;
    // An error holding the context, a blank and the exception's description.
    virtual void showException(const String& context, const Exception& e) = 0;
    // A notice shown at most once per key and run; an empty key always shows.
    virtual void showNoticeOnce(const String& text, const String& title, const String& key, NoticeKind kind) = 0;

    // Shown in the status line until the next call; any thread.
    virtual void setStatusText(const String& text) = 0;
    // Shown in the status line until the user has seen it (the next key or
    // button the user presses in the program): a failure of work nobody is
    // watching. Any thread.
    virtual void setLastingStatusText(const String& text) { setStatusText(text); }
    // One level of busy cursor each; end pairs with begin.
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;

    // Runs work on the calling thread behind a progress display captioned
    // caption, with label above a bar of total steps. An exception from work
    // reaches the caller unchanged.
    virtual void runWithProgress(const String& caption, const String& label, unsigned total,
                                 const std::function<void(ProgressReporter&)>& work) = 0;

    // Asks for a whole number, starting at value and stepping by increment;
    // 0 is never accepted. True and the number in value after OK, false after Cancel.
    virtual bool askWholeNumber(const String& title, const String& prompt, long& value, int increment) = 0;

    // Asks for exactly one entry of the list under title and prompt. True and
    // the entry's index in chosen after OK, false after Cancel.
    virtual bool chooseFromList(const String& title, const String& prompt, const std::vector<ListEntry>& entries,
                                size_t& chosen) = 0;
    // Asks for a day on a calendar under heading, opening on date. True and the
    // day in date after OK, false after Cancel.
    virtual bool chooseDate(const String& heading, Date& date) = 0;

    // Asks the window to save everything it keeps (records, changed daily
    // records, price cache, settings); the window reports a failure itself.
    virtual void requestSave() = 0;
};

// Installs an implementation for its own lifetime, then puts back the previous one.
class ScopedUserInteraction
{
public:
    explicit ScopedUserInteraction(UserInteraction& ui) : m_previous(UserInteraction::install(&ui)) {}
    ~ScopedUserInteraction() { UserInteraction::install(m_previous); }
    ScopedUserInteraction(const ScopedUserInteraction&) = delete;
    ScopedUserInteraction& operator=(const ScopedUserInteraction&) = delete;

private:
    UserInteraction* m_previous;
};

// A busy cursor for a scope, through the current user interaction. Inactive
// when start is false (the price service passes !quietMode).
class BusyCursor
{
public:
    explicit BusyCursor(bool start = true);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    UserInteraction* m_ui = nullptr;
};

} // namespace Korvel
