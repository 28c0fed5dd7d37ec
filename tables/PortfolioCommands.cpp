/*
 * Runs a change of the records and has the views rebuilt on either way out.
 */
#include "tables/PortfolioCommands.h"

namespace Korvel {

void PortfolioCommands::recordChange(const std::function<void()>& change)
{
    try {
        change();
    } catch (...) {
        portfolioChanged();
        throw;
    }
    portfolioChanged();
}

} // namespace Korvel
