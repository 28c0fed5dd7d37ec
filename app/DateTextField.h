#pragma once

#include "foundation/Date.h"

#include <fx.h>

namespace Korvel {

class KorvelWindow;

// The view-date field of the main tool bar. It shows "View Date: today", or
// the day whose records the whole program shows while the user looks at the
// past. The field takes no typing and is drawn greyed, but a click on it still
// acts: at today it opens a calendar to choose a past day, in the past it
// returns to today.
//
// Every change of the view date sets the forward buttons of the owner (live
// only in the past, since nothing lies after today) and rebuilds all views.
// The view date is never stored: every start shows today.
class DateTextField : public FX::FXTextField
{
    FXDECLARE(DateTextField)

public:
    DateTextField(KorvelWindow* owner, FX::FXComposite* parent, int columns, FX::FXObject* target,
                  FX::FXSelector id, FX::FXuint options, int x, int y, int w, int h, int padLeft, int padRight,
                  int padTop, int padBottom);

    // Looks at the records as they stood on the day, entering or moving within the past.
    void setViewDate(const Date& date);
    // Returns to today.
    void setToday();
    // Moves the view date by the days, counted from today when none is set;
    // a step that reaches today or beyond returns to today.
    void moveDays(int days);

    long onChangeCurrentDate(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Greyed, the field still answers a click: the toolkit stops asking the X
    // server for a disabled window's button events, so these ask for them again.
    void create() override;
    void disable() override;

    static const char* const todayText; // "View Date: today"

protected:
    DateTextField() = default;

private:
    void keepAskingForClicks();

    KorvelWindow* m_owner = nullptr;
};

} // namespace Korvel
