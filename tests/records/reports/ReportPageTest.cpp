// The page of a report over a generated portfolio, its prices served by the
// fixture quote site and its daily records built by the program, rendered by
// a real browser (headless Chromium): what the page shows against figures
// worked out here from the records and the closes the site serves; its chart
// against the days of the period; and the XML beside it, in its own form.
#include "../PricedPortfolioBook.h"
#include "ReportCommands.h"

#include "foundation/Constants.h"
#include "foundation/PercentEncoding.h"
#include "foundation/xml/StylesheetTransform.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/reports/PortfolioReport.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The codes the generator trades in. capitalCentsOn() adds up these codes alone, so a code traded
// but not listed here would be missing from the expected capital. The generator's "% 3" is the
// length of this list.
const char* const codes[] = {"BHP.AX", "TST.AX", "DIV.AX"};
const char* const indexCode = "^AORD";

Date previousDay(const Date& day)
{
    // Counting in Julian days carries over the ends of months: the day before 1 April is 31 March.
    return Date(FX::FXuint(day.julianDay() - 1));
}

// The close the site serves for the day, or for the last weekday before it.
long closeCents(const std::string& code, Date day)
{
    while (day.isWeekend()) day = previousDay(day);
    // Rounded, not cut off: in doubles 0.29 * 100 is 28.999999999999996, which a plain cast would
    // make 28 cents.
    return std::lround(FixtureQuoteSite::closeOn(code, day) * 100);
}

// A whole number as the page writes it: "12,345".
std::string withThousands(unsigned long long units)
{
    std::string whole = std::to_string(units);
    // Commas go in from the right, so the positions still to come do not shift: "1234567" becomes
    // "1234,567", then "1,234,567". The index is signed and stops above 0, so "123" gets no comma
    // in front.
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(size_t(i), ",");
    return whole;
}

// Cents as the page writes money: "-12,345.67".
std::string money(long long cents)
{
    const bool negative = cents < 0;
    // The sign is taken off before the division, so that the remainder is 0 to 99: -50050 gives
    // 500 and 50, written "-500.50". The two-digit format keeps the zero of 5 cents, "0.05".
    const unsigned long long units = negative ? -cents : cents;
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02llu", units % 100);
    return (negative ? "-" : "") + withThousands(units / 100) + "." + fraction;
}

long long centsOfMoney(const XMLElement* money)
{
    return std::llround(money->doubleValue() * 100);
}

// A portfolio made up from a seeded generator, every trade at the day's close
// the site serves: a deposit on 1 March, then purchases, sales, dividends,
// interest and a withdrawal on weekdays to the end of June; compared with the
// index ^AORD. The view date is 30 June 2006, the last day of the second quarter.
class ReportPageTest : public PricedPortfolioBook
{
protected:
    // The order matters: the daily records from 1 January go first, then the trades and the index
    // are set, and only then are the days built again, so that they rest on the generated trades.
    void SetUp() override
    {
        PricedPortfolioBook::SetUp();
        user->capitalRecord().removeDayCapsFrom(day(1, 1));
        generate();
        portfolio->setComparisonIndex(String(indexCode));
        // As the report command builds the days, asking the site for the closes.
        const SiteAskingScope asTheReportDoes;
        // Runs while the scope above is alive. That scope ends with SetUp, which is why write()
        // opens one of its own.
        user->refreshCapitalRecords();
    }

    void generate()
    {
        // The seed is fixed, so the same program draws the same trades on each run. All draws come
        // from this one generator: adding, dropping or moving one changes the trades drawn after
        // it, and with them the figures the tests work out.
        std::mt19937 random(4306);
        auto weekday = [&random]() {
            Date chosen = day(2, 3);
            // 0 to 118 days after 2 March, so the last possible day is 28 June: no drawn trade
            // falls on the day of the deposit or on the last day of the quarter. A weekend is
            // drawn again.
            do chosen = Date(FX::FXuint(day(2, 3).julianDay() + random() % 119));
            while (chosen.isWeekend());
            return chosen;
        };
        user->addCashCredit(day(1, 3), 200000.00, CashEventType::Deposit, String(u"DEPOSIT savings"));
        std::vector<std::pair<Date, int>> events;
        for (int i = 0; i < 24; ++i) events.emplace_back(weekday(), int(random() % 10));
        // Trades have to be recorded in date order, because the size of a sale or a dividend comes
        // from what the records hold so far. Only the dates are compared, so events of one day may
        // come in either order.
        std::sort(events.begin(), events.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [date, kind] : events) {
            const String code(codes[random() % 3]);
            const double close = closeCents(code.toUTF8(), date) / 100.0;
            const double held = numberHeldOn(code, date);
            // Of the ten kinds 0 to 4 buy, 5 and 6 sell, 7 and 8 pay a dividend and 9 pays
            // interest. With nothing held of the code, whatever the kind, it becomes a purchase,
            // so a sale or a dividend has shares to work on.
            if (kind < 5 || held == 0) {
                // 100 to 2000 shares in steps of 100.
                user->buyShares(code, date, double(100 * (1 + random() % 20)), close, 19.95, String());
            } else if (kind < 7) {
                // Half of the holding, rounded down to tens: of 300 held 150 are sold, of 150 held
                // floor(7.5) * 10 = 70.
                user->sellShares(code, date, std::floor(held / 20) * 10, close, 19.95, true, String());
            } else if (kind < 9) {
                // A rate of 0.05 to 0.40 a share. Kind 7 is fully franked and kind 8 not at all;
                // the dividend test works out credits for these two cases only.
                user->receiveDividend(code, date, held, 0.05 * double(1 + random() % 8), kind == 7 ? 100 : 0, 0, 0,
                                      String(), 0);
            } else {
                user->addCashCredit(date, 12.34, CashEventType::Interest, String(u"INTEREST"));
            }
        }
        // An external flow within the quarter, so that the tests see a fall in capital that is no
        // loss. It is recorded after later events, hence the sums over cash events go by date and
        // not by position.
        user->addCashCredit(day(15, 5), 5000.00, CashEventType::Withdrawal, String(u"WITHDRAWAL holiday"));
    }

    // What the records say was held at the end of the day.
    double numberHeldOn(const String& code, const Date& date) const
    {
        double number = 0;
        // The day of purchase counts and the day of sale does not: bought on 10 May and sold on 20
        // May, a parcel is held from 10 to 19 May.
        for (const Parcel& parcel : parcels())
            if (parcel.code == code && parcel.bought <= date && date < parcel.sold) number += parcel.number;
        return number;
    }

    // Shares bought together, whether still held or sold since. Both kinds have the same form, so
    // one test of dates tells what was held on a given day.
    struct Parcel
    {
        String code;
        Date bought;
        Date sold; // far in the future for one still held
        double number;
        // Number times purchase price, plus the purchase brokerage, in whole cents.
        long long costCents;
    };
    // Joins the held and the sold shares of the records. It reads them afresh on each call, which
    // generate() relies on while it is still adding trades.
    std::vector<Parcel> parcels() const
    {
        std::vector<Parcel> found;
        const XMLHeldShares* held = portfolio->heldShares();
        for (unsigned h = 0; h < held->heldShareCount(); ++h)
            for (unsigned p = 0; p < held->heldShare(h)->buyEventCount(); ++p) {
                const XMLBuyEvent* parcel = held->heldShare(h)->buyEvent(p);
                // The far date lets a parcel still held pass the test "date < sold" on each day
                // the tests ask about.
                found.push_back({held->heldShare(h)->code()->value(), parcel->buyDate()->dateValue(), Date(2100, 1, 1),
                                 parcel->numHeld()->doubleValue(),
                                 std::llround(parcel->numHeld()->doubleValue() * parcel->buyPrice()->doubleValue() *
                                              100) +
                                     centsOfMoney(parcel->brokerage())});
            }
        const XMLSoldShares* sold = portfolio->soldShares();
        for (unsigned s = 0; s < sold->soldShareCount(); ++s)
            for (unsigned e = 0; e < sold->soldShare(s)->sellEventCount(); ++e) {
                const XMLSellEvent* sale = sold->soldShare(s)->sellEvent(e);
                // A sale keeps the date, price and brokerage of its purchase, so the shares count
                // as held on the days before they were sold. The proceeds and the brokerage of the
                // sale play no part here.
                found.push_back({sold->soldShare(s)->code()->value(), sale->buyDate()->dateValue(),
                                 sale->sellDate()->dateValue(), sale->numHeld()->doubleValue(),
                                 std::llround(sale->numHeld()->doubleValue() * sale->buyPrice()->doubleValue() * 100) +
                                     centsOfMoney(sale->buyBrokerage())});
            }
        return found;
    }

    // The balance at the end of the day, events of that day included. Each value is rounded to
    // cents before it is added, so the sum is exact.
    long long cashCentsOn(const Date& date) const
    {
        long long cents = 0;
        const XMLCashReserve* cash = portfolio->cashReserve();
        for (unsigned i = 0; i < cash->cashEventCount(); ++i) {
            const XMLCashEvent* event = cash->cashEvent(i);
            // Skips the event and goes on, since the events need not be in date order.
            if (event->date()->dateValue() > date) continue;
            const long long value = std::llround(PortfolioRules::cashValue(event).toDouble() * 100);
            // The sign comes from the type of the event: what is not a credit is taken off.
            cents += event->isCredit() ? value : -value;
        }
        return cents;
    }

    // Cash, and every code held at the site's close of the day.
    long long capitalCentsOn(const Date& date) const
    {
        long long cents = cashCentsOn(date);
        // A code not held that day adds 0. Each holding is rounded to cents by itself before it
        // joins the sum.
        for (const char* code : codes)
            cents += std::llround(numberHeldOn(String(code), date) * double(closeCents(code, date)));
        return cents;
    }

    // Leaves out the first day and includes the last. With the day before the quarter as the
    // first, a flow on 1 April counts and one on 31 March is already in the starting capital.
    long long depositsLessWithdrawalsCents(const Date& after, const Date& upTo) const
    {
        long long cents = 0;
        const XMLCashReserve* cash = portfolio->cashReserve();
        for (unsigned i = 0; i < cash->cashEventCount(); ++i) {
            const XMLCashEvent* event = cash->cashEvent(i);
            const Date date = event->date()->dateValue();
            if (date <= after || date > upTo || !event->isExternalFlow()) continue;
            const long long value = std::llround(PortfolioRules::cashValue(event).toDouble() * 100);
            cents += event->isCredit() ? value : -value;
        }
        return cents;
    }

    // The report of the second quarter written into the folder, and its page
    // made by the shipped style sheet.
    void write()
    {
        const SiteAskingScope asTheReportDoes; // for the index's closes
        PortfolioReport report(ReportPeriod::custom(from, to), to, true);
        report.addPortfolio(*user);
        const std::string stylesheet = folder.file("Korvel Report.xsl");
        // copy_file throws if the target exists, so write() works once per folder; each test has a
        // fixture, and so a folder, of its own. The XML names this copy, while the page is made
        // from the shipped sheet.
        std::filesystem::copy_file(shippedStylesheet, stylesheet);
        reportPath = report.write(String(folder.path() + "/"), String(stylesheet)).toUTF8();
        pagePath = PortfolioReport::writePage(String(reportPath), String(shippedStylesheet)).toUTF8();
    }

    // Both, and the page as Chromium's DOM sees it.
    void writeAndRender()
    {
        write();
        // The browser gets a profile inside the test's folder. If it fails, or is stopped after
        // 120 seconds, the exit status is not 0 and run() throws.
        const std::string dom = run("timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run "
                                    "--user-data-dir=" + shellQuoted(folder.file("browser")) +
                                    " --dump-dom " + shellQuoted("file://" + pagePath) + " 2>/dev/null");
        domPath = folder.file("dom.html");
        std::ofstream(domPath, std::ios::binary) << dom;
    }

    // What the XPath expression finds in the page (read as HTML) or the XML.
    std::string query(const std::string& xpath, const std::string& path, bool html = true) const
    {
        std::string text = run(std::string("xmllint ") + (html ? "--html --nowarning " : "") + "--xpath " +
                               shellQuoted(xpath) + " " + shellQuoted(path) + " 2>/dev/null");
        // xmllint ends its output with a newline, which would spoil the exact comparisons.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // normalize-space() of a node that is not there gives the empty string, so a missing cell
    // shows up as a failed comparison and not as a failed command.
    std::string shown(const std::string& xpath) const { return query("normalize-space(" + xpath + ")", domPath); }
    std::string performance(const std::string& field) const
    {
        // The spaces around the class list and the field match whole class names only: "gain" does
        // not find a cell of class "gainPercent".
        return shown("//table[@class='performance']//td[contains(concat(' ', @class, ' '), ' " + field + " ')]");
    }
    std::string figure(const std::string& table, const std::string& code, const std::string& field) const
    {
        return shown("//table[@class='" + table + "']//tr[td[@class='code']='" + code +
                     "']/td[contains(concat(' ', @class, ' '), ' " + field + " ')]");
    }
    std::string total(const std::string& table, const std::string& field) const
    {
        return shown("//table[@class='" + table + "']//tr[@class='total']/td[contains(concat(' ', @class, ' '), ' " +
                     field + " ')]");
    }

    // Both days belong to the period: 30 + 31 + 30 = 91 days. The capital it starts from is that
    // of the day before, 31 March.
    const Date from = day(1, 4);
    const Date to = day(30, 6);
    TemporaryFolder folder;
    std::string reportPath;
    std::string pagePath;
    std::string domPath;
};

// A place in the drawing, where y grows downwards: the larger amount has the smaller y.
struct Point
{
    double x;
    double y;
};

// Reads pairs parted by spaces: "10,20.5 30,18" gives (10, 20.5) and (30, 18). An empty text gives
// no points, so a chart line that is missing fails on the count of points.
std::vector<Point> pointsOf(const std::string& text)
{
    std::vector<Point> points;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const size_t comma = pair.find(',');
        points.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    return points;
}

double amountOf(std::string label)
{
    // stod stops at a comma and would read "210,000" as 210.
    label.erase(std::remove(label.begin(), label.end(), ','), label.end());
    return std::stod(label);
}

} // namespace

TEST_F(ReportPageTest, TheBrowserShowsThePerformanceHoldingsAndDividendsOfTheRecordsAtTheServedCloses)
{
    writeAndRender();
    const std::string page = readFile(pagePath);
    // Searches the page as written, not the browser's DOM. It is a plain search of the text, so
    // even a namespace address starting with "http:" would fail it.
    for (const char* outside : {"file:", "<script", "http:", "https:", "<link", "@import"})
        EXPECT_EQ(page.find(outside), std::string::npos) << "the page stands alone, yet holds " << outside;

    EXPECT_EQ(shown("//h1"), "Korvel report: Custom period");
    // The capital of 31 March and of 30 June, cash and holdings at the site's closes.
    const long long start = capitalCentsOn(previousDay(from));
    const long long end = capitalCentsOn(to);
    const long long flows = depositsLessWithdrawalsCents(previousDay(from), to);
    EXPECT_EQ(performance("startCapital"), money(start));
    EXPECT_EQ(performance("endCapital"), money(end));
    EXPECT_EQ(performance("netDeposits"), money(flows));
    // Flows are taken out of the gain. If the capital went from 200,000.00 to 197,000.00 with
    // 5,000.00 withdrawn, the gain is 197,000 - 200,000 + 5,000 = 2,000.00, and the return on the
    // starting capital 1.00%.
    EXPECT_EQ(performance("gain"), money(end - start - flows));
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2f%%", double(end - start - flows) / double(start) * 100);
    EXPECT_EQ(performance("returnPercent"), percent);

    // Holdings at the end of the period, each at the close of 30 June.
    EXPECT_EQ(shown("//h3[starts-with(., 'Shares held at')]"), "Shares held at 2006-06-30");
    long long totalCost = 0;
    long long totalValue = 0;
    int heldCodes = 0;
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        double number = 0;
        long long cost = 0;
        for (const Parcel& parcel : parcels())
            if (parcel.code == String(code) && parcel.bought <= to && to < parcel.sold) {
                number += parcel.number;
                cost += parcel.costCents;
            }
        // A code with nothing held at the end must have no row at all, not a row of zeros.
        // Comparing with 0 is exact, as sums of whole numbers of shares are exact in a double.
        if (number == 0) {
            EXPECT_EQ(shown("count(//table[@class='holdings']//tr[td[@class='code']='" + std::string(code) + "'])"),
                      "0");
            continue;
        }
        ++heldCodes;
        const long long value = std::llround(number * double(closeCents(code, to)));
        EXPECT_EQ(figure("holdings", code, "number"), withThousands((unsigned long long)std::llround(number)));
        EXPECT_EQ(figure("holdings", code, "cost"), money(cost));
        EXPECT_EQ(figure("holdings", code, "value"), money(value));
        EXPECT_EQ(figure("holdings", code, "gain"), money(value - cost));
        totalCost += cost;
        totalValue += value;
    }
    // Keeps the loop above from passing with nothing to compare, as it could after a change to the
    // seed or the draws.
    EXPECT_GE(heldCodes, 2) << "the generated portfolio holds something at the end";
    EXPECT_EQ(total("holdings", "cost"), money(totalCost));
    EXPECT_EQ(total("holdings", "value"), money(totalValue));

    // Every dividend received in the quarter, with its franking credit.
    long long dividends = 0;
    long long credits = 0;
    int received = 0;
    const XMLDividends* paid = portfolio->dividends();
    for (unsigned i = 0; i < paid->dividendEventCount(); ++i) {
        const XMLDividendEvent* dividend = paid->dividendEvent(i);
        const Date date = dividend->receiveDate()->dateValue();
        // Both ends of the quarter count.
        if (date < from || date > to) continue;
        ++received;
        const long long value =
            std::llround(dividend->numHeld()->doubleValue() * dividend->rate()->doubleValue() * 100);
        dividends += value;
        // The credit is 3/7 of a fully franked dividend: 5000 cents give 2142.86, so 2143. It is
        // rounded for each dividend before the sum, so rounding only the total could differ by a
        // cent.
        credits += dividend->percentFranked()->longValue() == 100 ? std::llround(double(value) * 3 / 7) : 0;
    }
    EXPECT_GE(received, 1) << "the generated portfolio received a dividend in the quarter";
    EXPECT_EQ(shown("count(//table[@class='dividends']//tr[@class='row'])"), std::to_string(received));
    EXPECT_EQ(total("dividends", "value"), money(dividends));
    EXPECT_EQ(total("dividends", "frankingCredit"), money(credits));
}

TEST_F(ReportPageTest, TheChartHasAPointForEveryDayFromTheFirstToTheLastCapitalInsideItsAxes)
{
    writeAndRender();
    const std::vector<Point> capital = pointsOf(shown("//polyline[@class='capital']/@points"));
    // 30 June is 90 days after 1 April, and the first day counts too: 91. Weekends have their
    // points as well. The size is asserted because front() and back() below need points.
    const long days = to.daysSince(from) + 1;
    ASSERT_EQ(long(capital.size()), days) << "one point per day of the quarter";

    // The axes, and the amount of a height read from the lowest and highest
    // grid lines with their labels.
    const double left = std::stod(shown("//svg//line[contains(@class, 'y-axis')]/@x1"));
    const double top = std::stod(shown("//svg//line[contains(@class, 'y-axis')]/@y1"));
    const double bottom = std::stod(shown("//svg//line[contains(@class, 'y-axis')]/@y2"));
    const double right = std::stod(shown("//svg//line[contains(@class, 'x-axis')]/@x2"));
    const double lowY = std::stod(shown("(//svg//line[@class='grid'])[1]/@y1"));
    const double highY = std::stod(shown("(//svg//line[@class='grid'])[last()]/@y1"));
    const double lowAmount = amountOf(shown("(//svg//text[@class='y-label'])[1]"));
    const double highAmount = amountOf(shown("(//svg//text[@class='y-label'])[last()]"));
    // Confirms that the first grid line is the lowest in the drawing and the last the highest, and
    // keeps the division below from being by zero.
    ASSERT_LT(highY, lowY);
    // A straight line through the two labelled heights. With 190,000 at y 300 and 210,000 at y
    // 100, a point at y 200 stands for 200,000.
    const auto amountAt = [&](double y) { return lowAmount + (lowY - y) / (lowY - highY) * (highAmount - lowAmount); };
    // A hundredth of a pixel is the drawing's precision.
    const double tolerance = (highAmount - lowAmount) / (lowY - highY) * 0.01;
    // With those labels a pixel is worth 100.00 and the tolerance is 1.00. The line starts with
    // the capital of 1 April itself, not with that of 31 March, the start of the performance
    // figures.
    EXPECT_NEAR(amountAt(capital.front().y), double(capitalCentsOn(from)) / 100, tolerance);
    EXPECT_NEAR(amountAt(capital.back().y), double(capitalCentsOn(to)) / 100, tolerance);
    EXPECT_DOUBLE_EQ(capital.front().x, left);
    EXPECT_DOUBLE_EQ(capital.back().x, right);
    for (const Point& point : capital) {
        EXPECT_GE(point.x, left);
        EXPECT_LE(point.x, right);
        EXPECT_GE(point.y, top);
        EXPECT_LE(point.y, bottom);
    }
    for (size_t i = 1; i < capital.size(); ++i) EXPECT_GT(capital[i].x, capital[i - 1].x) << "in date order";

    // The index, over the same days, starts at the first capital.
    const std::vector<Point> index = pointsOf(shown("//polyline[@class='index']/@points"));
    // The same number of points, so that both lines cover the same days.
    ASSERT_EQ(index.size(), capital.size());
    EXPECT_DOUBLE_EQ(index.front().y, capital.front().y);
    // The index scaled to the first capital: if it went from 5000 to 5100 and the capital began at
    // 200,000, its line ends at 204,000. 1 April 2006 is a Saturday, so closeCents() takes the
    // close of the Friday before.
    const double lastIndex = double(closeCents(indexCode, to)) / double(closeCents(indexCode, from)) *
                             double(capitalCentsOn(from)) / 100;
    EXPECT_NEAR(amountAt(index.back().y), lastIndex, tolerance);
    // Dates along the axis: the first day of the quarter among them.
    EXPECT_EQ(shown("(//svg//text[@class='x-label'])[1]"), "2006-04-01");
}

TEST_F(ReportPageTest, TheXMLBesideThePageKeepsItsFormAndHoldsTheHoldingsOfThePeriodsEnd)
{
    // Only the files are needed here, so no browser is started.
    write();
    const std::string xml = readFile(reportPath);
    EXPECT_TRUE(xmllintAcceptsFile(reportPath));
    // rfind with position 0 looks at the very start of the text only, so nothing may come before
    // the declaration.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type='text/xsl' href='file://", 0),
              0u)
        << xml.substr(0, 200);
    // The sheet's name has a space in it, so the path is compared in its URL form. The root
    // element must follow on the next line.
    EXPECT_NE(xml.find(fileURL(folder.file("Korvel Report.xsl")) + "'?>\n<Report "), std::string::npos);
    // Read as XML, not HTML, since the HTML parser would turn the element names into lower case.
    // The counts come back as text and are compared as text.
    const auto count = [&](const std::string& xpath) { return query("count(" + xpath + ")", reportPath, false); };
    for (const char* element : {"/Report/PortfolioReport/PerformanceReport", "/Report/PortfolioReport/SharesHeldAt",
                                "//SharesHeldAt/SharesHeldAtTotals", "/Report/PortfolioReport/DividendsReport",
                                "//DividendsReport/TotalDividends", "/Report/PortfolioReport/SalesReport",
                                "//SalesReport/TotalSales", "/Report/PortfolioReport/InterestsReport",
                                "//InterestsReport/TotalInterest"})
        EXPECT_EQ(count(element), "1") << element;
    EXPECT_NE(count("//SharesHeldAt/ShareHeldAt"), "0");
    EXPECT_NE(count("//DividendsReport/DividendReport"), "0");
    EXPECT_EQ(query("string(/Report/@heldAt)", reportPath, false), "2006-06-30");
    EXPECT_EQ(query("string(//SharesHeldAt/@date)", reportPath, false), "2006-06-30");
    // One entry for each of the 91 days, the same count as the points of the chart.
    EXPECT_EQ(count("//DailyCapital/DayCapital"), std::to_string(to.daysSince(from) + 1));
    // A new version number in the shipped style sheet has to be entered here too.
    EXPECT_EQ(StylesheetTransform(String(shippedStylesheet)).version().toUTF8(), "3");
}
