#include "WindowWithTheKeys.h"

#include "support/GuiApplication.h"
#include "support/TestEnvironment.h"
#include "support/XInput.h"

#include <utility>

namespace Korvel::Test {

WindowWithTheKeys::WindowWithTheKeys(std::vector<std::string> portfolioNames, std::vector<FixtureQuote> quotes)
    : m_portfolioNames(std::move(portfolioNames)), m_quotes(std::move(quotes))
{
}

void WindowWithTheKeys::SetUp()
{
    app = application();
    for (const FixtureQuote& quote : m_quotes)
        site.addQuote(quote);
    if (m_quotes.empty())
        prepareStartupHome(app);
    else
        prepareStartupHome(app, site);
    writeFile(recordsPath(), recordsText(m_portfolioNames));
    window = new StartupWindow(app);
    window->ownPortfolioItems = true;
    window->create();
    window->show();
    ASSERT_TRUE(processEventsUntil([this] { return serverFocus() == window->id(); }, 10000))
        << "the window never got the keyboard";
}

void WindowWithTheKeys::TearDown()
{
    delete window;
    processPendingEvents();
}

} // namespace Korvel::Test
