#include "app/DateTextField.h"
#include "gui/Handler.h"
#include "app/KorvelWindow.h"

namespace Korvel {

// The forward buttons step only while a view date is set: at today they send
// a command nobody answers, and a step that reaches today ends there.

long KorvelWindow::onForwardViewDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onForwardViewDate", this, [this] {
        if (Date::isViewDateSet()) m_dateField->moveDays(1);
    });
}

long KorvelWindow::onFForwardViewDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onFForwardViewDate", this, [this] {
        if (Date::isViewDateSet()) m_dateField->moveDays(7);
    });
}

long KorvelWindow::onBackViewDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onBackViewDate", this, [this] { m_dateField->moveDays(-1); });
}

long KorvelWindow::onBBackViewDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onBBackViewDate", this, [this] { m_dateField->moveDays(-7); });
}

} // namespace Korvel
