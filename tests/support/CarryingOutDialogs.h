#pragma once

#include <fx.h>

#include <functional>
#include <string>
#include <vector>

namespace Korvel::Test {

// Answers every dialog a command opens, as a user who carries the command out
// would, from a timer inside the dialog's own modal loop: the portfolio and
// the code the dialogs ask for are the given ones where they are offered, a
// new name is typed where one is asked for, an entry form gets a small
// purchase or the whole holding's sale, an edit form a changed value, a file
// dialog the export or import file, a wizard a new portfolio. Message boxes
// are left to TimerAnsweredBoxes, progress dialogs and popup menus to
// themselves. A dialog of a kind it does not know, or one that stays up after
// its answer, fails the test and is closed.
//
//     CarryingOutDialogs dialogs(app, {u8"Main", "BHP.AX", exportPath, importPath});
//     window->onSell(nullptr, 0, nullptr);
class CarryingOutDialogs : public FX::FXObject
{
    FXDECLARE(CarryingOutDialogs)

public:
    struct Answers
    {
        std::string portfolio;
        std::string code;
        // The file an export writes and the records file an import reads.
        std::string exportFile;
        std::string importFile;
        // The price a purchase of the code is entered at: near the market's,
        // so that no split is suspected.
        std::function<std::string(const std::string& code)> priceOf;
        // Each filled dialog is confirmed by Return through the X server, as
        // a keyboard user confirms it, instead of a press of its OK button.
        bool confirmByKeys = false;
    };
    enum { ID_TICK = 1, ID_LAST };

    CarryingOutDialogs(FX::FXApp* app, Answers answers);
    ~CarryingOutDialogs() override;

    // The title of each dialog answered, in order.
    const std::vector<std::string>& answered() const { return m_answered; }

    long onTick(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    CarryingOutDialogs() = default;

private:
    CarryingOutDialogs(const CarryingOutDialogs&) = delete;
    CarryingOutDialogs& operator=(const CarryingOutDialogs&) = delete;

    void answer(FX::FXTopWindow& dialog);
    // Types the text into the field, which keeps the keyboard where a typist leaves it.
    void type(FX::FXTextField* field, const char* text);

    FX::FXApp* m_app = nullptr;
    Answers m_answers;
    std::vector<std::string> m_answered;
    // The dialog answered last, while it stays up, and how long it has.
    FX::FXWindow* m_pending = nullptr;
    FX::FXTextField* m_typedLast = nullptr;
    int m_pendingMs = 0;
};

} // namespace Korvel::Test
