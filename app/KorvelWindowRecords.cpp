#include "app/KorvelWindow.h"

namespace Korvel {

long KorvelWindow::onSave(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return MainWindow::onSave(sender, sel, data);
}

void KorvelWindow::refreshViews(bool)
{
}

Thread* KorvelWindow::priceUpdater()
{
    return nullptr;
}

} // namespace Korvel
