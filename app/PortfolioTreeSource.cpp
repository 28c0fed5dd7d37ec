/*
 * Answers both questions by finding the tree's first item anew and asking it, with an empty list
 * or false when it is not there.
 */
#include "app/PortfolioTreeSource.h"

#include "tree/portfolio/TotalCapTreeItem.h"

namespace Korvel {

PortfolioTreeSource::PortfolioTreeSource(FX::FXTreeList* portfolioTree) : m_tree(portfolioTree)
{
}

std::vector<SharePortfolioUser*> PortfolioTreeSource::portfolios() const
{
    TotalCapTreeItem* item = root();
    return item ? item->shownPortfolios() : std::vector<SharePortfolioUser*>();
}

bool PortfolioTreeSource::testAndClearChanged()
{
    TotalCapTreeItem* item = root();
    return item && item->testAndClearChanged();
}

TotalCapTreeItem* PortfolioTreeSource::root() const
{
    // Null also when the first item is of another type.
    return dynamic_cast<TotalCapTreeItem*>(m_tree->getFirstItem());
}

} // namespace Korvel
