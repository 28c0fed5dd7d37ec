/*
 * Both click handlers do nothing but return 1, FOX's sign for handled.
 */
#include "app/KorvelWindow.h"

namespace Korvel {

long KorvelWindow::onClickAd1(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onClickAd2(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

} // namespace Korvel
