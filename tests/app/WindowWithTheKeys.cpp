/*
 * Fills in two of SiteWindowFixture's hooks from the constructor's lists: the quotes go to its
 * site, the names into the text of its portfolio records.
 */
#include "WindowWithTheKeys.h"

#include <utility>

namespace Korvel::Test {

WindowWithTheKeys::WindowWithTheKeys(std::vector<std::string> portfolioNames, std::vector<FixtureQuote> quotes)
    : m_portfolioNames(std::move(portfolioNames)), m_quotes(std::move(quotes))
{
}

void WindowWithTheKeys::serveQuotes()
{
    for (const FixtureQuote& quote : m_quotes) site.addQuote(quote);
}

std::string WindowWithTheKeys::portfoliosText() const
{
    return recordsText(m_portfolioNames);
}

} // namespace Korvel::Test
