/*
 * Builds the window's icons and images from picture data compiled into the program, and publishes
 * some of them through static pointers. The window's members own the pictures and the statics
 * merely borrow them, so a static must not be used once its owner has been reset or destroyed.
 * createIcons first fills the owners, then realises the lent icons, and copies each raw pointer
 * only after its owner holds the picture.
 */
#include "app/KorvelWindow.h"

#include "app/Pictures.h"

#include <PictureData.h>

namespace Korvel {

// Null until createIcons has run: code that reads one of these statics earlier gets no picture.
FX::FXIcon* KorvelWindow::s_portfoliosTabIcon = nullptr;
FX::FXIcon* KorvelWindow::s_watchlistsTabIcon = nullptr;
FX::FXIcon* KorvelWindow::s_portfolioItemIcon = nullptr;
FX::FXIcon* KorvelWindow::s_sharesHeldItemIcon = nullptr;
FX::FXIcon* KorvelWindow::s_sharesSoldItemIcon = nullptr;
FX::FXIcon* KorvelWindow::s_dividendsItemIcon = nullptr;
FX::FXIcon* KorvelWindow::s_cashReserveItemIcon = nullptr;
FX::FXIcon* KorvelWindow::s_searchIcon = nullptr;
FX::FXImage* KorvelWindow::s_progressImage = nullptr;
FX::FXImage* KorvelWindow::s_sideImage = nullptr;
FX::FXImage* KorvelWindow::s_wizardHeaderImage = nullptr;

// The icons that widgets of the window show are realised with those widgets;
// the ones only lent out or swapped in later are realised here.
void KorvelWindow::createIcons()
{
    FX::FXApp* app = getApp();
    // Each row ties an owning member to its picture data. The member is held by reference, so the
    // reset in the loop below reaches the window's own pointer although the array is const.
    const struct
    {
        std::unique_ptr<FX::FXIcon>& member;
        const unsigned char* picture;
    } icons[] = {
        {m_newPortfolioIcon, PictureData::newPortfolio},
        {m_newWatchlistIcon, PictureData::newWatchlist},
        {m_portfoliosTabIcon, PictureData::portfoliosTab},
        {m_watchlistsTabIcon, PictureData::watchlistsTab},
        {m_buyIcon, PictureData::buy},
        {m_sellIcon, PictureData::sell},
        {m_dividendIcon, PictureData::dividend},
        {m_interestIcon, PictureData::interest},
        {m_depositIcon, PictureData::deposit},
        {m_withdrawIcon, PictureData::withdraw},
        {m_reportIcon, PictureData::report},
        {m_priceUpdateIcon, PictureData::priceUpdate},
        {m_portfolioItemIcon, PictureData::portfolioItem},
        {m_sharesHeldItemIcon, PictureData::sharesHeldItem},
        {m_sharesSoldItemIcon, PictureData::sharesSoldItem},
        {m_dividendsItemIcon, PictureData::dividendsItem},
        {m_cashReserveItemIcon, PictureData::cashReserveItem},
        {m_onlineIcon, PictureData::online},
        {m_offlineIcon, PictureData::offline},
        {m_searchIcon, PictureData::search},
        {m_forwardDayIcon, PictureData::forwardDay},
        {m_forwardWeekIcon, PictureData::forwardWeek},
        {m_forwardDayGreyIcon, PictureData::forwardDayGrey},
        {m_forwardWeekGreyIcon, PictureData::forwardWeekGrey},
        {m_backDayIcon, PictureData::backDay},
        {m_backWeekIcon, PictureData::backWeek},
    };
    // The reset frees an icon the member already held, so on a repeated call the statics would
    // dangle until they are assigned again below.
    for (const auto& icon : icons) icon.member.reset(Pictures::icon(app, icon.picture));

    // A FOX button given an icon after its own creation does not realise it, so an icon swapped in
    // later must be realised beforehand. The list holds addresses because a unique_ptr cannot be
    // copied into it.
    for (auto* lent : {&m_forwardDayIcon, &m_forwardWeekIcon, &m_offlineIcon, &m_portfolioItemIcon,
                       &m_sharesHeldItemIcon, &m_sharesSoldItemIcon, &m_dividendsItemIcon, &m_cashReserveItemIcon,
                       &m_searchIcon})
        (*lent)->create();

    s_portfoliosTabIcon = m_portfoliosTabIcon.get();
    s_watchlistsTabIcon = m_watchlistsTabIcon.get();
    s_portfolioItemIcon = m_portfolioItemIcon.get();
    s_sharesHeldItemIcon = m_sharesHeldItemIcon.get();
    s_sharesSoldItemIcon = m_sharesSoldItemIcon.get();
    s_dividendsItemIcon = m_dividendsItemIcon.get();
    s_cashReserveItemIcon = m_cashReserveItemIcon.get();
    s_searchIcon = m_searchIcon.get();

    m_progressImage.reset(Pictures::image(app, PictureData::progress));
    m_sideImage.reset(Pictures::image(app, PictureData::side));
    m_wizardHeaderImage.reset(Pictures::image(app, PictureData::wizardHeader));
    s_progressImage = m_progressImage.get();
    s_sideImage = m_sideImage.get();
    s_wizardHeaderImage = m_wizardHeaderImage.get();
}

} // namespace Korvel
