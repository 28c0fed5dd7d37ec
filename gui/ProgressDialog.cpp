#include "gui/ProgressDialog.h"

#include "gui/Handler.h"
#include "gui/MainWindow.h"
#include "gui/Dialog.h"
#include "foundation/Thread.h"

#include <X11/Xlib.h>

namespace Korvel {

FXDEFMAP(ProgressDialog) ProgressDialogMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXProgressDialog::ID_CANCEL, ProgressDialog::onCmdCancel),
};

FXIMPLEMENT(ProgressDialog, FX::FXProgressDialog, ProgressDialogMap, ARRAYNUMBER(ProgressDialogMap))

namespace {

const FX::FXColor lightGrey = FXRGB(211, 211, 211);
const FX::FXColor darkOliveGreen4 = FXRGB(110, 139, 61);
const int logLines = 8;
const int barHeight = 30;
const int dialSize = 64;
// Long enough to see the full bar, short enough not to hold anyone up.
const int finishPauseMs = 300;

} // namespace

ProgressDialog::ProgressDialog(FX::FXWindow* owner, const String& caption, const String& labelText, unsigned total,
                               bool horizontalBar, FX::FXImage* image)
    : FX::FXProgressDialog(owner, drawableText(caption), drawableText(labelText),
                           FX::DECOR_TITLE | FX::DECOR_BORDER, 0, 0, 0, 0)
{
    removeToolkitDisplay();
    buildDisplay(labelText, horizontalBar, image);
    setTotal(total);
    resize(getDefaultWidth(), getDefaultHeight());
    bar->setBarColor(darkOliveGreen4);
    create();
}

// The toolkit's own label and bar go; ours take their places in the members
// the toolkit's progress operations use. Its cancel button stays, hidden.
void ProgressDialog::removeToolkitDisplay()
{
    FX::FXWindow* holder = progress;
    while (holder && holder->getParent() != this) holder = holder->getParent();
    delete holder;
    progress = nullptr;
    message = nullptr;
}

void ProgressDialog::buildDisplay(const String& labelText, bool horizontalBar, FX::FXImage* image)
{
    FX::FXHorizontalFrame* frame = new FX::FXHorizontalFrame(
        this, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
        0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    if (image) imageFrame = new FX::FXImageFrame(frame, image, FX::FRAME_SUNKEN | FX::FRAME_THICK);
    FX::FXVerticalFrame* column = new FX::FXVerticalFrame(
        frame, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
        0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    label = new FX::FXLabel(column, literalLabelText(labelText), nullptr,
                            FX::JUSTIFY_LEFT | FX::ICON_BEFORE_TEXT | FX::LAYOUT_FILL_X, 0, 0, 0, 0, 5, 5, 5, 15);
    FX::FXVerticalFrame* logFrame = new FX::FXVerticalFrame(
        column, FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FX::FXFont* font = MainWindow::Instance()->normalFont;
    font->create();
    log = new FX::FXText(logFrame, this, ID_LOG,
                         FX::TEXT_READONLY | FX::TEXT_SHOWACTIVE | FX::VSCROLLER_ALWAYS | FX::LAYOUT_FILL_X |
                             FX::LAYOUT_FILL_Y,
                         0, 0, 0, logLines * font->getFontHeight(), 3, 3, 2, 2);
    log->setFont(font);
    log->setVisibleRows(logLines);
    log->setBackColor(lightGrey);
    log->setActiveBackColor(lightGrey);
    if (horizontalBar) {
        bar = new FX::FXProgressBar(column, nullptr, 0,
                                    FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FIX_HEIGHT |
                                        FX::LAYOUT_CENTER_X,
                                    0, 0, 0, barHeight, 0, 0, 0, 0);
        bar->setBarStyle(FX::PROGRESSBAR_PERCENTAGE);
    } else {
        bar = new FX::FXProgressBar(column, nullptr, 0,
                                    FX::PROGRESSBAR_DIAL | FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FIX_WIDTH |
                                        FX::LAYOUT_FIX_HEIGHT | FX::LAYOUT_CENTER_Y,
                                    0, 0, dialSize, dialSize, 0, 0, 0, 0);
        bar->setBarStyle(FX::PROGRESSBAR_DIAL | FX::PROGRESSBAR_PERCENTAGE);
    }
    progress = bar;
    message = label;
}

void ProgressDialog::runLengthyFunction(HasLengthyFunctions* owner, LengthyFunction fn, void* argument,
                                        FX::FXuint placement)
{
    show(placement);
    getApp()->flush(true);
    showPendingEvents();
    m_lastDisplay = std::chrono::steady_clock::now();
    m_running = true;
    try {
        fn(owner, argument, this);
    } catch (...) {
        m_running = false;
        addHeldLines();
        throw;
    }
    m_running = false;
    addHeldLines();
}

void ProgressDialog::increment(unsigned n, const String& text)
{
    FX::FXProgressDialog::increment(n);
    if (!text.empty()) {
        text.appendUTF8(m_heldLines);
        m_heldLines += '\n';
    }
    if (displayIsDue()) refreshDisplay();
}

void ProgressDialog::finish()
{
    setProgress(getTotal());
    refreshDisplay();
    Thread::sleep(finishPauseMs);
}

bool ProgressDialog::displayIsDue() const
{
    return !m_running || std::chrono::steady_clock::now() - m_lastDisplay >= displayInterval;
}

// The lines held since the last refresh go into the log together, which
// scrolls once to show the newest.
void ProgressDialog::addHeldLines()
{
    if (m_heldLines.empty()) return;
    log->appendText(m_heldLines.data(), FX::FXint(m_heldLines.size()), FALSE);
    log->makePositionVisible(log->getLength());
    m_heldLines.clear();
}

void ProgressDialog::refreshDisplay()
{
    addHeldLines();
    showPendingEvents();
    m_lastDisplay = std::chrono::steady_clock::now();
}

// Modal for this dialog: repaints it, but input to every other window is
// dropped, so no command can start while the lengthy function is half done.
// The toolkit's loop returns at the first expose event, which it puts aside
// for its idle time: the events behind it wait in Xlib's queue. So the loop
// runs again until the queue is empty, and a long work leaves no backlog
// that the window must work through before it answers. A loop stopped (by
// a request to end) is not run again.
void ProgressDialog::showPendingEvents()
{
    FX::FXApp* app = getApp();
    Display* display = static_cast<Display*>(app->getDisplay());
    while (app->runModalWhileEvents(this) && display && XEventsQueued(display, QueuedAlready) > 0) continue;
}

long ProgressDialog::onCmdCancel(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return runHandler("ProgressDialog", "onCmdCancel", this, [&] {
        if (cancel && cancel->shown()) FX::FXProgressDialog::onCmdCancel(sender, sel, data);
    });
}

} // namespace Korvel
