// The transaction commands' choice of a portfolio.
#include "CommandWindow.h"

#include "gui/ListChoiceDialog.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class TransactionCommandsTest : public CommandWindowTest
{
protected:
    // The entries the choice lists, and the one it opens with chosen, after
    // which the step ticks the entry named tick, as a click does (the others
    // lose their tick), and presses the button.
    void readChoice(ModalDriver& driver, std::vector<std::string>& entries, const char* button,
                    const std::string& tick = std::string(), std::string* chosen = nullptr)
    {
        driver.then([&entries, button, tick, chosen](FX::FXTopWindow& modal) {
            auto& dialog = dynamic_cast<ListChoiceDialog&>(modal);
            EXPECT_EQ(std::string(dialog.getTitle().text()), "Choose Portfolio");
            for (FX::FXRadioButton* entry : dialog.radioButtons) {
                entries.push_back(entry->getText().text());
                if (chosen && entry->getCheck()) *chosen += entries.back();
                if (!tick.empty()) entry->setCheck(entries.back() == tick);
            }
            ModalDriver::press(modal, button);
        });
    }
};

// Compares names unit by unit as unsigned 16-bit numbers, independently of String's own order.
bool beforeByCodeUnits(const std::u16string& a, const std::u16string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return unsigned(x) < unsigned(y); });
}

} // namespace

TEST_F(TransactionCommandsTest, TheChoiceListsThePortfoliosByTheirNamesCodeUnits)
{
    const std::vector<std::vector<std::u16string>> cases = {
        {u"beta", u"Alpha"},
        {u"alpha", u"Beta"},
        // Upper before lower case, digits before letters, accents and symbols above ASCII, a surrogate pair
        // (U+1F600) below U+FFxx.
        {u"zeta", u"\u00c4rger", u"Zeta", u"2nd", u"\U0001F600 fund", u"\uff21 wide", u"_under", u"a b", u"ab"},
    };
    for (const auto& names : cases) {
        window->m_portfolioUsers.clear();
        window->m_portfolios.removeSubElements(u"SharePortfolios");
        for (const std::u16string& name : names) window->addPortfolio(String(name));
        std::vector<std::u16string> expected = names;
        std::sort(expected.begin(), expected.end(), beforeByCodeUnits);

        std::vector<std::string> shown;
        ModalDriver driver(app);
        readChoice(driver, shown, "Cancel");
        EXPECT_EQ(window->choosePortfolioRecord(String(u"Select the portfolio.")), nullptr);
        std::vector<std::string> expectedTexts;
        for (const std::u16string& name : expected) expectedTexts.push_back(String(name).toUTF8());
        EXPECT_EQ(shown, expectedTexts);
    }
}

TEST_F(TransactionCommandsTest, TheTickedPortfolioIsChosenAndOneIsChosenWithoutAsking)
{
    XMLSharePortfolio* alpha = window->addPortfolio(u"alpha");
    window->addPortfolio(u"Beta");
    std::vector<std::string> shown;
    {
        ModalDriver driver(app);
        readChoice(driver, shown, "OK", "alpha");
        EXPECT_EQ(window->choosePortfolioRecord(String(u"Select.")), alpha);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Beta", "alpha"}));

    window->m_portfolioUsers.erase(u"Beta");
    window->m_portfolios.removePortfolio(1);
    // No dialog: the driver has no step, and a dialog would fail the test.
    ModalDriver driver(app);
    EXPECT_EQ(window->choosePortfolioRecord(String(u"Select.")), alpha);
}

// The records keep both portfolios of one name; the one the window works with
// is the later, and a command acts on it.
TEST_F(TransactionCommandsTest, OfTwoPortfoliosOfOneNameTheOneTheWindowShowsIsChosen)
{
    window->addPortfolio(u"Growth");
    XMLSharePortfolio* shown = window->addPortfolio(u"Growth");
    ASSERT_EQ(window->m_portfolioUsers.at(u"Growth")->portfolio(), shown);
    ModalDriver driver(app);
    EXPECT_EQ(window->choosePortfolioRecord(String(u"Select.")), shown);

    XMLSharePortfolio* income = window->addPortfolio(u"Income");
    std::vector<std::string> listed;
    readChoice(driver, listed, "OK", "Income");
    EXPECT_EQ(window->choosePortfolioRecord(String(u"Select.")), income);
    EXPECT_EQ(listed, (std::vector<std::string>{"Growth", "Income"}));
}

TEST_F(TransactionCommandsTest, WithoutAPortfolioEachCommandReportsItsFailure)
{
    const struct
    {
        long (KorvelWindow::*handler)(FX::FXObject*, FX::FXSelector, void*);
        const char* failure;
    } commands[] = {
        {&KorvelWindow::onBuy, "KorvelWindow::onBuy failed."},
        {&KorvelWindow::onSell, "KorvelWindow::onSell failed."},
        {&KorvelWindow::onDividends, "KorvelWindow::onDividends failed."},
        {&KorvelWindow::onInterest, "KorvelWindow::onInterest failed."},
        {&KorvelWindow::onDepositCash, "KorvelWindow::onDepositCash failed."},
        {&KorvelWindow::onWithdrawCash, "KorvelWindow::onWithdrawCash failed."},
    };
    for (const auto& command : commands) {
        boxes.clear();
        EXPECT_EQ((window->*command.handler)(nullptr, 0, nullptr), 1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const std::string text = boxes.last().text.toUTF8();
        EXPECT_EQ(text.rfind(command.failure, 0), 0u) << text;
        EXPECT_NE(text.find("SharePortfolios"), std::string::npos) << text;
    }
}

// The choice opens on the first portfolio: OK, or a Return, takes it at once.
TEST_F(TransactionCommandsTest, TheChoiceOpensWithTheFirstPortfolioChosen)
{
    window->addPortfolio(u"alpha");
    XMLSharePortfolio* beta = window->addPortfolio(u"Beta");
    std::vector<std::string> shown;
    std::string chosen;
    ModalDriver driver(app);
    readChoice(driver, shown, "OK", std::string(), &chosen);
    EXPECT_EQ(window->choosePortfolioRecord(String(u"Select.")), beta);
    EXPECT_EQ(chosen, "Beta");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TransactionCommandsTest, CancellingTheChoiceDoesNothing)
{
    window->addPortfolio(u"Growth");
    window->addPortfolio(u"Income");
    std::vector<std::string> shown;
    ModalDriver driver(app);
    readChoice(driver, shown, "Cancel");
    EXPECT_EQ(window->onSell(nullptr, 0, nullptr), 1);
    EXPECT_TRUE(boxes.shown().empty());
}
