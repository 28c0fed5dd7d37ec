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

long KorvelWindow::onImport(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onExport(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onBuy(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onSell(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onDividends(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onInterest(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onDepositCash(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onWithdrawCash(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onReportLastMonth(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onReportLastFQ(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onReportLastCQ(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onReportLastFY(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onReportLastCY(FX::FXObject*, FX::FXSelector, void*)
{
    return 1;
}

long KorvelWindow::onReportCustom(FX::FXObject*, FX::FXSelector, void*)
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

} // namespace Korvel
