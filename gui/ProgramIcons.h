#pragma once

#include <fx.h>

#include <memory>

namespace Korvel {

// The program's pictures, decoded once by the main window and shown by the
// window, the tree items, the dialogs and the wizard. The window owns the one
// table; the parts below it borrow through the static lookups, which give null
// until the window has made its pictures, and again once it has withdrawn them.
class ProgramIcons
{
public:
    explicit ProgramIcons(FX::FXApp* app);
    ~ProgramIcons();
    ProgramIcons(const ProgramIcons&) = delete;
    ProgramIcons& operator=(const ProgramIcons&) = delete;

    // No part may borrow from this table any more (the window is going).
    void withdraw();

    // The lent pictures: null while no window lends its table.
    static FX::FXIcon* lent(std::unique_ptr<FX::FXIcon> ProgramIcons::*icon);
    static FX::FXImage* lent(std::unique_ptr<FX::FXImage> ProgramIcons::*image);

    std::unique_ptr<FX::FXIcon> newPortfolio;
    std::unique_ptr<FX::FXIcon> newWatchlist;
    std::unique_ptr<FX::FXIcon> portfoliosTab;
    std::unique_ptr<FX::FXIcon> watchlistsTab;
    std::unique_ptr<FX::FXIcon> buy;
    std::unique_ptr<FX::FXIcon> sell;
    std::unique_ptr<FX::FXIcon> dividend;
    std::unique_ptr<FX::FXIcon> interest;
    std::unique_ptr<FX::FXIcon> deposit;
    std::unique_ptr<FX::FXIcon> withdrawCash;
    std::unique_ptr<FX::FXIcon> report;
    std::unique_ptr<FX::FXIcon> priceUpdate;
    std::unique_ptr<FX::FXIcon> portfolioItem;
    std::unique_ptr<FX::FXIcon> sharesHeldItem;
    std::unique_ptr<FX::FXIcon> sharesSoldItem;
    std::unique_ptr<FX::FXIcon> dividendsItem;
    std::unique_ptr<FX::FXIcon> cashReserveItem;
    std::unique_ptr<FX::FXIcon> online;
    std::unique_ptr<FX::FXIcon> offline;
    std::unique_ptr<FX::FXIcon> search;
    std::unique_ptr<FX::FXIcon> forwardDay;
    std::unique_ptr<FX::FXIcon> forwardWeek;
    std::unique_ptr<FX::FXIcon> forwardDayGrey;
    std::unique_ptr<FX::FXIcon> forwardWeekGrey;
    std::unique_ptr<FX::FXIcon> backDay;
    std::unique_ptr<FX::FXIcon> backWeek;
    std::unique_ptr<FX::FXImage> progress;
    std::unique_ptr<FX::FXImage> side;
    std::unique_ptr<FX::FXImage> wizardHeader;

private:
    static ProgramIcons* s_lending;
};

} // namespace Korvel
