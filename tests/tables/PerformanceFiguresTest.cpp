// Every figure of the performance tables of two portfolios over three years
// (deposits, withdrawals, purchases and sales, some on months' last days; the
// second portfolio starting half a year after the first; the first with a
// comparison index whose closes start before its records) against the figures
// an independent script reckons from the same records:
// tests/fixtures/performance/make_fixture.py, run here, prints the records
// and its figures for each table on two current dates, one of them the 1st
// of a month.
#include "PerformanceTableFixture.h"

#include "support/RecordsBuilders.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/FailureText.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Splits at tabs and keeps empty fields, because load() addresses fields by position: "a", tab,
// tab, "b" gives "a", "" and "b". An empty line gives no fields at all.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> result;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) result.push_back(field);
    // std::getline yields nothing after a closing tab, so the last empty field is added here.
    // Without it an "expect" line with an empty value would be one field short and line.at(5)
    // would throw.
    if (!line.empty() && line.back() == '\t') result.emplace_back();
    return result;
}

// Throws when the script cannot be run or ends with an error, so the test stops there instead of
// comparing with partial output.
std::vector<std::vector<std::string>> scriptLines()
{
    const std::string command = "python3 '" KORVEL_TEST_FIXTURES "/performance/make_fixture.py'";
    const CommandResult result = runCommand(command);
    if (result.status == -1) throw std::runtime_error("cannot run " + command);
    if (result.status != 0) throw std::runtime_error(command + " failed");
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) lines.push_back(fields(line));
    return lines;
}

Date dateOf(const std::string& text)
{
    return Date(String(text.c_str()), 0);
}

// std::stod throws on an empty text, so a field that may be empty is checked before it is passed
// here.
double number(const std::string& text)
{
    return std::stod(text);
}

// One cell as the script reckons it. The value stays text because an empty one means that the cell
// must show nothing, and because the Index column is compared as text.
struct Expected
{
    std::string table;
    Date rowEnd;
    std::string column;
    std::string value;
};

class PerformanceFigures : public PerformanceTableTest
{
protected:
    // Builds the portfolios and their daily records; answers the script's
    // figures by the current date they were reckoned for.
    std::map<Date, std::vector<Expected>> load(const std::vector<std::vector<std::string>>& lines)
    {
        // Read with at(), so a line naming a portfolio before that portfolio's own line throws
        // instead of adding a null entry.
        std::map<std::string, SharePortfolioUser*> byName;
        std::map<Date, std::vector<Expected>> expected;
        // Set by a "today" line and used for the "expect" lines after it, so the order of the
        // script's lines matters.
        Date today;
        for (const auto& line : lines) {
            const std::string& kind = line.at(0);
            if (kind == "portfolio") {
                byName[line.at(1)] = addPortfolio(line.at(1).c_str());
            } else if (kind == "buy") {
                addParcel(byName.at(line.at(1))->portfolio(), String(line.at(2).c_str()), dateOf(line.at(3)),
                          number(line.at(4)), number(line.at(5)), number(line.at(6)));
            } else if (kind == "sale") {
                XMLSellEvent* sale =
                    addSale(byName.at(line.at(1))->portfolio(), String(line.at(2).c_str()), dateOf(line.at(3)),
                            dateOf(line.at(4)), number(line.at(5)), number(line.at(6)), number(line.at(7)));
                sale->buyBrokerage()->setValue(String(line.at(8).c_str()));
                sale->sellBrokerage()->setValue(String(line.at(9).c_str()));
            } else if (kind == "cash") {
                addCash(byName.at(line.at(1))->portfolio(), dateOf(line.at(2)), number(line.at(3)),
                        std::stol(line.at(4)), String(line.at(5).c_str()));
            } else if (kind == "day") {
                std::vector<Holding> holdings;
                // From field 5 on come groups of code, number and price: 11 fields give holdings
                // at 5 and 8, 5 fields give none. A Holding only points at the code's text, which
                // stays valid because the caller's lines outlive the call.
                for (size_t field = 5; field + 2 < line.size(); field += 3)
                    holdings.push_back(
                        {line.at(field).c_str(), number(line.at(field + 1)), number(line.at(field + 2))});
                dayRecord(byName.at(line.at(1)), dateOf(line.at(2)), number(line.at(3)),
                          line.at(4).empty() ? 0.0 : number(line.at(4)), holdings);
            } else if (kind == "index") {
                byName.at(line.at(1))->portfolio()->setComparisonIndex(String(line.at(2).c_str()));
            } else if (kind == "close") {
                indexClose(line.at(1).c_str(), dateOf(line.at(2)), number(line.at(3)));
            } else if (kind == "today") {
                today = dateOf(line.at(1));
            } else if (kind == "expect") {
                expected[today].push_back({line.at(1), dateOf(line.at(3)), line.at(4), line.at(5)});
            }
        }
        return expected;
    }
};

} // namespace

TEST_F(PerformanceFigures, EveryCellOfEveryTableAsTheScriptReckonsIt)
{
    const auto lines = scriptLines();
    const auto expectedByDay = load(lines);
    ASSERT_EQ(expectedByDay.size(), 2u);
    for (const auto& [today, expected] : expectedByDay) {
        // Set before the tables are made, because their walk back over the months starts at the
        // current date.
        Date::setViewDate(today);
        SCOPED_TRACE("today " + today.toString(0).toUTF8());
        // Alpha and Beta are taken by position, so the script has to print Alpha's "portfolio"
        // line before Beta's.
        std::map<std::string, PortfolioPerformanceTable*> tables{
            {"Alpha", portfolioTable(users.at(0).get())},
            {"Beta", portfolioTable(users.at(1).get())},
            {"Total", totalTable()},
        };
        std::map<std::string, std::vector<Date>> expectedEnds;
        for (const Expected& figure : expected) {
            auto& ends = expectedEnds[figure.table];
            // A row end is added only when it differs from the last one: 30/4, 30/4, 31/3 gives
            // 30/4, 31/3. This relies on the script printing a row's figures together; a row split
            // in two would be listed twice and fail the comparison with rowEnds().
            if (ends.empty() || ends.back() != figure.rowEnd) ends.push_back(figure.rowEnd);
            const CellResult& result = cell(tables.at(figure.table), figure.rowEnd, figure.column.c_str());
            const std::string where = figure.table + " " + figure.rowEnd.toString(0).toUTF8() + " " + figure.column;
            if (figure.value.empty()) {
                EXPECT_TRUE(isEmpty(result)) << where << " shows " << result.value;
                continue;
            }
            // An index cell holds text, so it is compared before the check for a numeric value.
            if (figure.column == "Index") {
                EXPECT_EQ(result.text.toUTF8(), figure.value) << where;
                continue;
            }
            ASSERT_TRUE(result.holdsValue()) << where << " is empty, expected " << figure.value;
            const double value = number(figure.value);
            // The tolerance is relative above 1 and absolute below: 20000 may be off by 0.00002,
            // 0.5 by 0.000000001.
            EXPECT_NEAR(result.value, value, 1e-9 * std::max(1.0, std::fabs(value))) << where;
        }
        // Finds extra rows and a wrong order, which the lookups by row end above would not notice.
        for (const auto& [name, table] : tables) EXPECT_EQ(rowEnds(table), expectedEnds.at(name)) << name;
        // Alpha's records begin in March 2005, Beta's in September: the walk stops there.
        EXPECT_EQ(expectedEnds.at("Total").back(), on(31, 3, 2005));
        EXPECT_EQ(expectedEnds.at("Beta").back(), on(30, 9, 2005));
        // The current month's row runs to today.
        EXPECT_EQ(expectedEnds.at("Total").front(), today);
        for (const auto& entry : tables) delete entry.second;
    }
}
