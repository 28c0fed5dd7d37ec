/*
 * Works out which shares a portfolio held on the day Date() gives and hands that list to the base
 * watchlist. The constructor passes buildView a callback, which is run while the item is built, so
 * the list is a snapshot. heldCodes reads the records alone and keeps no state between calls.
 */
#include "tree/watchlist/WatchHeldSharesTreeItem.h"

#include "records/SharePortfolioUser.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

namespace Korvel {

FXIMPLEMENT_ABSTRACT(WatchHeldSharesTreeItem, WatchlistTreeItem, nullptr, 0)

WatchHeldSharesTreeItem::WatchHeldSharesTreeItem(WatchlistRootTreeItem* watchlistRoot, SharePortfolioUser* user)
    : WatchlistTreeItem(watchlistRoot, user->portfolio()->name()->value(), HeldShares())
{
    buildView([user] { return heldCodes(*user->portfolio()); });
}

long WatchHeldSharesTreeItem::onRightClick(int, int)
{
    return 0;
}

std::vector<String> WatchHeldSharesTreeItem::heldCodes(const XMLSharePortfolio& portfolio)
{
    // Taken once, so that purchases and sales are compared with the same day.
    const Date today;
    std::vector<String> codes;
    const XMLHeldShares& held = *portfolio.heldShares();
    for (unsigned i = 0; i < held.heldShareCount(); ++i) {
        const XMLHeldShare& holding = *held.heldShare(i);
        for (unsigned j = 0; j < holding.buyEventCount(); ++j) {
            // One parcel bought by that day is enough; the break keeps a holding with several
            // parcels to one entry.
            if (holding.buyEvent(j)->buyDate()->dateValue() <= today) {
                codes.push_back(holding.code()->value());
                break;
            }
        }
    }
    if (Date::isViewDateSet()) {
        const XMLSoldShares& sold = *portfolio.soldShares();
        for (unsigned i = 0; i < sold.soldShareCount(); ++i) {
            const XMLSoldShare& sales = *sold.soldShare(i);
            for (unsigned j = 0; j < sales.sellEventCount(); ++j) {
                const XMLSellEvent& parcel = *sales.sellEvent(j);
                // A parcel counts from its buy date up to, but not including, its sell date:
                // bought on the 3rd and sold on the 10th, it is listed for the 9th and not for the
                // 10th.
                if (parcel.buyDate()->dateValue() <= today && today < parcel.sellDate()->dateValue()) {
                    codes.push_back(sales.code()->value());
                    break;
                }
            }
        }
    }
    if (portfolio.hasComparisonIndex()) codes.push_back(portfolio.comparisonIndex()->value());
    return codes;
}

} // namespace Korvel
