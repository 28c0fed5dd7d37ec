// The figures of the summaries of the root and of each portfolio against
// fixtures/tree/make_summary_fixture.py, which computes them from the same
// records and daily records files, independently of the program.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/TestEnvironment.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const std::string fixtures = KORVEL_TEST_FIXTURES "/tree/summary/";

// Splits on plain commas with no quoting. A file that cannot be opened gives no rows, which the
// row count in the test catches.
std::vector<std::vector<std::string>> readCsv(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream fieldsIn(line);
        for (std::string field; std::getline(fieldsIn, field, ',');) fields.push_back(field);
        // getline yields no field after a final comma, so "a,b," would give two fields; this adds
        // the empty third.
        if (line.back() == ',') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// Formats the fixture's plain number as the labels are formatted, so the comparison is between
// displayed texts, rounding included.
std::string moneyOfFigure(const std::string& value)
{
    return Platform::Instance()->currencyFormat(String(value).toDouble()).toUTF8();
}

std::string percent(const std::string& value)
{
    return value == "n/a" ? value : String::fromPercent(String(value).toDouble()).toUTF8();
}

class SummaryFiguresTest : public PortfolioTreeTest
{
protected:
    // The base SetUp empties the Data folder, so the daily records files are copied after it, and
    // before the users that work with them are made.
    void SetUp() override
    {
        PortfolioTreeTest::SetUp();
        for (const char* name : {"Zeta", "alpha", "Mid"})
            writeFile(capitalRecordsFile(String(name)), readFile(fixtures + name + "CapRecord.xml"));
        records.decodeFile(String(fixtures + "Portfolios.xml"));
        for (unsigned i = 0; i < records.portfolioCount(); ++i) {
            XMLSharePortfolio* portfolio = records.portfolio(i);
            // addPortfolio would add a new record, so each user is built here on the portfolio
            // already decoded.
            users[portfolio->name()->value()] = std::make_unique<SharePortfolioUser>(portfolio);
        }
    }
};

TEST_F(SummaryFiguresTest, EveryFigureOfTheSummariesIsTheIndependentlyComputedOne)
{
    const auto rows = readCsv(fixtures + "summary.csv");
    // Without the count, a missing or shortened fixture would let the loop below pass with few or
    // no checks.
    ASSERT_EQ(rows.size(), 4u * 9u);
    Date::setViewDate(Date(String(rows.front()[0]), 0));
    TotalCapTreeItem* root = buildRoot();
    // Capitals sort before small letters, so "alpha" comes last.
    EXPECT_EQ(childLabels(root), (std::vector<std::string>{"Empty", "Mid", "Zeta", "alpha"}));
    for (FX::FXTreeItem* item = root->getFirst(); item; item = item->getNext())
        shown(static_cast<SharePortfolioTreeItem*>(item));
    std::string viewDate;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0] + " " + row[1] + " " + row[2]);
        // The tree is refreshed only when the date changes. The first row differs from the still
        // unset viewDate, so it refreshes too.
        if (row[0] != viewDate) {
            viewDate = row[0];
            Date::setViewDate(Date(String(viewDate), 0));
            root->refreshTree();
        }
        if (row[1] == "portfolio") {
            SharePortfolioTreeItem* item = portfolioItem(String(row[2]));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(text(item->totalCapitalLabel()), moneyOfFigure(row[3]));
            EXPECT_EQ(text(item->sharesCapitalLabel()), moneyOfFigure(row[4]));
            EXPECT_EQ(text(item->cashCapitalLabel()), moneyOfFigure(row[5]));
            EXPECT_EQ(text(item->sharesPercentLabel()), percent(row[6]));
            EXPECT_EQ(text(item->cashPercentLabel()), percent(row[7]));
            // The gain labels carry a second figure in brackets, expected to be n/a on every row.
            EXPECT_EQ(text(item->gainTodayLabel()), percent(row[8]) + " (n/a)");
            EXPECT_EQ(text(item->gainWeekLabel()), percent(row[9]) + " (n/a)");
        } else if (row[1] == "root") {
            // The root keys its labels by the address of the portfolio's user, so the lookup needs
            // the very object held in the map.
            const auto& labels = root->portfolioLabels().at(&user(String(row[2])));
            EXPECT_EQ(text(labels.capitalLabel), moneyOfFigure(row[3]));
            EXPECT_EQ(text(labels.percentLabel), percent(row[4]));
        } else {
            // Rows of any other kind hold the root's own totals.
            EXPECT_EQ(text(root->totalCapitalLabel()), moneyOfFigure(row[3]));
            EXPECT_EQ(text(root->gainTodayLabel()), percent(row[4]));
            EXPECT_EQ(text(root->gainWeekLabel()), percent(row[5]));
        }
    }
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
