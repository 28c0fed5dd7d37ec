#include "app/KorvelWindow.h"

namespace Korvel {

long KorvelWindow::onAbout(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onTabBook(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onNewPortfolio(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onNewWatchlist(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onWizard(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onCheckUpdates(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onRefreshPrices(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onSettings(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onFAQ(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onFeedback(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onClickAd1(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onClickAd2(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onChangeStatus(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

} // namespace Korvel
