/*
 * Decodes the program's pictures once, owns them, and lends plain pointers to code that has no
 * ProgramIcons object at hand. The constructor fills the members and then registers the object in
 * s_lending; lent() reads from there until withdraw() or the destructor ends it.
 */
#include "gui/ProgramIcons.h"

#include "gui/Pictures.h"

#include <PictureData.h>

#include <initializer_list>

namespace Korvel {

ProgramIcons* ProgramIcons::s_lending = nullptr;

// The icons that widgets of the window show are realised with those widgets;
// the ones only lent out or swapped in later are realised here.
ProgramIcons::ProgramIcons(FX::FXApp* app)
{
    // Each row ties a member to its picture by reference, so one loop fills them all. An icon
    // without a row stays null, and lent() would answer null for it.
    const struct
    {
        std::unique_ptr<FX::FXIcon>& member;
        const unsigned char* picture;
    } icons[] = {
        {newPortfolio, PictureData::newPortfolio},
        {newWatchlist, PictureData::newWatchlist},
        {portfoliosTab, PictureData::portfoliosTab},
        {watchlistsTab, PictureData::watchlistsTab},
        {buy, PictureData::buy},
        {sell, PictureData::sell},
        {dividend, PictureData::dividend},
        {interest, PictureData::interest},
        {deposit, PictureData::deposit},
        {withdrawCash, PictureData::withdraw},
        {report, PictureData::report},
        {priceUpdate, PictureData::priceUpdate},
        {portfolioItem, PictureData::portfolioItem},
        {sharesHeldItem, PictureData::sharesHeldItem},
        {sharesSoldItem, PictureData::sharesSoldItem},
        {dividendsItem, PictureData::dividendsItem},
        {cashReserveItem, PictureData::cashReserveItem},
        {online, PictureData::online},
        {offline, PictureData::offline},
        {search, PictureData::search},
        {forwardDay, PictureData::forwardDay},
        {forwardWeek, PictureData::forwardWeek},
        {forwardDayGrey, PictureData::forwardDayGrey},
        {forwardWeekGrey, PictureData::forwardWeekGrey},
        {backDay, PictureData::backDay},
        {backWeek, PictureData::backWeek},
    };
    for (const auto& icon : icons) icon.member.reset(Pictures::icon(app, icon.picture));

    // The list holds addresses because a unique_ptr cannot be copied into it.
    for (auto* lentIcon : {&forwardDay, &forwardWeek, &offline, &portfolioItem, &sharesHeldItem, &sharesSoldItem,
                           &dividendsItem, &cashReserveItem, &search})
        (*lentIcon)->create();

    // Images are laid over white, the default background, and are not realised here.
    progress.reset(Pictures::image(app, PictureData::progress));
    side.reset(Pictures::image(app, PictureData::side));
    wizardHeader.reset(Pictures::image(app, PictureData::wizardHeader));
    // Set last, so lent() never meets a half-filled object. A newer object takes over the lending.
    s_lending = this;
}

ProgramIcons::~ProgramIcons()
{
    withdraw();
}

void ProgramIcons::withdraw()
{
    // An older object that goes after a newer one has registered leaves the newer one lending.
    // Pointers already lent stay valid until their owner is destroyed.
    if (s_lending == this) s_lending = nullptr;
}

// Borrowers must not delete the icon, and must expect null while no object lends.
FX::FXIcon* ProgramIcons::lent(std::unique_ptr<FX::FXIcon> ProgramIcons::*icon)
{
    return s_lending ? (s_lending->*icon).get() : nullptr;
}

FX::FXImage* ProgramIcons::lent(std::unique_ptr<FX::FXImage> ProgramIcons::*image)
{
    return s_lending ? (s_lending->*image).get() : nullptr;
}

} // namespace Korvel
