#pragma once

#include "foundation/String.h"

#include <fx.h>

#include <chrono>
#include <string>

namespace Korvel {

// Runs a lengthy function on the GUI thread while showing a caption, a label,
// a log of the steps done and a progress bar. The work runs where it must:
// it builds widgets and touches the model under the main mutex. While the
// function runs, the display is refreshed at an increment() once
// displayInterval has passed since it last was, and at finish(); the log's
// lines of the increments in between are held and added together then, and
// whatever is still held when the function ends or throws is added too. A
// work of many thousand short steps so spends its time on the steps rather
// than on scrolling and painting the log. Outside a lengthy function every
// increment() is shown at once. While the display is refreshed nothing else
// runs, and the events handled there are modal for this dialog, so no command
// of the main window can re-enter the records while the work is half done.
// The user cannot cancel.
//
//     ProgressDialog progress(owner, u"Korvel startup", u"Please wait ...", 5, true, image);
//     progress.runLengthyFunction(this, &KorvelWindow::startupTrampoline, nullptr, PLACEMENT_OWNER);
class ProgressDialog : public FX::FXProgressDialog
{
    FXDECLARE(ProgressDialog)

public:
    // The base of every class that hands work to a progress dialog.
    class HasLengthyFunctions
    {
    public:
        virtual ~HasLengthyFunctions() = default;
    };

    // A static function of the owner's class that casts the owner back and
    // calls the real member function with the argument and the dialog.
    using LengthyFunction = void (*)(HasLengthyFunctions* owner, void* argument, ProgressDialog* dialog);

    enum {
        ID_LOG = FX::FXProgressDialog::ID_LAST, // 62
        ID_LAST
    };

    // Built and created on the display at once, not yet shown. The image may be null.
    ProgressDialog(FX::FXWindow* owner, const String& caption, const String& label, unsigned total,
                   bool horizontalBar, FX::FXImage* image);

    // Shows the dialog at the placement, lets it paint, then calls
    // fn(owner, argument, this). Whatever fn throws reaches the caller as it
    // was thrown, of its own kind; the bar and log keep their last state.
    // The dialog stays on the screen until it is destroyed.
    void runLengthyFunction(HasLengthyFunctions* owner, LengthyFunction fn, void* argument, FX::FXuint placement);

    // Advances the bar by n; a non-empty text becomes a new last line of the
    // log, which scrolls to show it when the display is next refreshed.
    void increment(unsigned n, const String& text);
    // Fills the bar and leaves it in view for a moment.
    void finish();

    long onCmdCancel(FX::FXObject* sender, FX::FXSelector sel, void* data);

    FX::FXProgressBar* bar = nullptr;
    FX::FXLabel* label = nullptr;
    FX::FXText* log = nullptr;
    FX::FXImageFrame* imageFrame = nullptr;

protected:
    ProgressDialog() = default;

private:
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    void removeToolkitDisplay();
    void buildDisplay(const String& labelText, bool horizontalBar, FX::FXImage* image);
    void showPendingEvents();
    bool displayIsDue() const;
    void addHeldLines();
    void refreshDisplay();

    static constexpr std::chrono::milliseconds displayInterval{50};
    std::string m_heldLines; // UTF-8, each ending in a newline
    bool m_running = false;
    std::chrono::steady_clock::time_point m_lastDisplay;
};

} // namespace Korvel
