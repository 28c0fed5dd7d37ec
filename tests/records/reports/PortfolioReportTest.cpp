// Reports rendered by the shipped style sheet with xsltproc, their figures read
// back from the HTML and compared with sums worked out here from the fixture.
#include "ReportCommands.h"
#include "support/RecordsBuilders.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/reports/PortfolioReport.h"
#include "support/RecordingUserInteraction.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Dates of 2024.
Date day2024(int dayOfMonth, int month)
{
    return Date(2024, month, dayOfMonth);
}

void addDay(SharePortfolioUser& user, const Date& date, double cash, double injected,
            std::initializer_list<std::tuple<const char16_t*, double, double>> shares)
{
    XMLDayCap* dayCap = user.capitalRecord().dayCapForCreate(date);
    setDayCash(dayCap, cash, injected);
    for (const auto& [code, number, price] : shares) addShareValue(dayCap, code, number, price);
}

// A portfolio "Growth" through the first quarter of 2024:
//   1 Jan   deposit 10000.00
//  10 Jan   buy 100 BHP.AX @ 25.00 + 20.00        debit  2520.00
//  15 Feb   buy  50 CBA.AX @ 100.00 + 20.00       debit  5020.00
//           (30 still held, 20 sold on 20 Mar @ 110.00 - 10.00, credit 2190.00)
//   5 Mar   dividend 100 BHP.AX x 0.50, fully franked   credit 50.00
//  15 Mar   withdrawal 500.00
//  31 Mar   interest 12.34
// and its daily records on the first day and the month ends.
class PortfolioReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string dataFolder = Platform::Instance()->dataDirectory(ui.productName()).toUTF8();
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder))
            std::filesystem::remove_all(entry.path());
        XMLSharePortfolio* growth = addPortfolio(root, u"Growth");
        addParcel(growth, u"BHP.AX", day2024(10, 1), 100, 25.00, 20.00);
        addParcel(growth, u"CBA.AX", day2024(15, 2), 30, 100.00, 20.00);
        XMLSellEvent* sale = addSale(growth, u"CBA.AX", day2024(15, 2), day2024(20, 3), 20, 100.00, 110.00);
        sale->sellBrokerage()->setValue(String(u"10.00"));
        addDividend(growth, u"BHP.AX", day2024(5, 3), 100, 0.5, 100);
        addCash(growth, day2024(1, 1), 10000.00, CashEventType::Deposit, u"DEPOSIT savings");
        addCash(growth, day2024(10, 1), 2520.00, CashEventType::Debit, u"BUY 100 of BHP.AX @ 25.0000");
        addCash(growth, day2024(15, 2), 5020.00, CashEventType::Debit, u"BUY 50 of CBA.AX @ 100.0000");
        addCash(growth, day2024(5, 3), 50.00, CashEventType::Credit, u"DIVIDEND BHP.AX");
        addCash(growth, day2024(31, 3), 12.34, CashEventType::Interest, u"INTEREST March");
        addCash(growth, day2024(20, 3), 2190.00, CashEventType::Credit, u"SELL 20 of CBA.AX @ 110.0000");
        addCash(growth, day2024(15, 3), 500.00, CashEventType::Withdrawal, u"WITHDRAWAL holiday");
        user = std::make_unique<SharePortfolioUser>(growth);
        addDay(*user, day2024(1, 1), 10000.00, 10000.00, {});
        addDay(*user, day2024(31, 1), 7480.00, 0, {{u"BHP.AX", 100, 26.00}});
        addDay(*user, day2024(29, 2), 2460.00, 0, {{u"BHP.AX", 100, 27.00}, {u"CBA.AX", 50, 104.00}});
        addDay(*user, day2024(15, 3), 2010.00, -500.00, {{u"BHP.AX", 100, 27.50}, {u"CBA.AX", 50, 106.00}});
        addDay(*user, day2024(31, 3), 4212.34, 0, {{u"BHP.AX", 100, 28.00}, {u"CBA.AX", 30, 108.00}});
    }

    // The report written to a folder of its own and rendered to HTML by
    // xsltproc through the style sheet its processing instruction names.
    void render(PortfolioReport& report)
    {
        const std::string stylesheet = folder.file("Korvel Report.xsl");
        std::filesystem::copy_file(shippedStylesheet, stylesheet);
        reportPath = report.write(String(folder.path() + "/"), String(stylesheet)).toUTF8();
        html = folder.file("report.html");
        run("xsltproc --nonet --output " + shellQuoted(html) + " " + shellQuoted(reportPath));
    }
    // The text of the first node the XPath expression finds in the HTML.
    std::string cell(const std::string& xpath) const
    {
        std::string text = run("xmllint --html --nowarning --xpath " + shellQuoted("normalize-space(" + xpath + ")") +
                               " " + shellQuoted(html) + " 2>/dev/null");
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // A figure of a table's row: the row whose cell of class keyClass reads key.
    std::string figure(const std::string& table, const std::string& keyClass, const std::string& key,
                       const std::string& field) const
    {
        return cell("//table[@class='" + table + "']//tr[td[@class='" + keyClass + "']='" + key +
                    "']/td[contains(concat(' ', @class, ' '), ' " + field + " ')]");
    }
    std::string performance(const std::string& field) const
    {
        return cell("//table[@class='performance']//td[contains(concat(' ', @class, ' '), ' " + field + " ')]");
    }
    std::string total(const std::string& table, const std::string& field) const
    {
        return cell("//table[@class='" + table + "']//tr[@class='total']/td[contains(concat(' ', @class, ' '), ' " +
                    field + " ')]");
    }

    RecordingUserInteraction ui;
    XMLPortfolios root;
    std::unique_ptr<SharePortfolioUser> user;
    TemporaryFolder folder;
    std::string reportPath;
    std::string html;
};

} // namespace

TEST_F(PortfolioReportTest, EveryFigureOfTheRenderedReportAgreesWithTheRecords)
{
    PortfolioReport report(ReportPeriod::custom(day2024(1, 2), day2024(31, 3)), day2024(31, 3), true);
    report.addPortfolio(*user);
    render(report);

    EXPECT_EQ(cell("//h1"), "Korvel report: Custom period");
    EXPECT_EQ(cell("//h2"), "Growth");
    // Start: 31 Jan, 7480.00 + 100 x 26.00 = 10080.00; end: 31 Mar, 4212.34 + 100 x 28.00 + 30 x 108.00 = 10252.34;
    // flows: -500.00; gain 10252.34 - 10080.00 + 500.00 = 672.34; return 672.34 / 10080.00 = 6.67 %.
    EXPECT_EQ(performance("startCapital"), "10,080.00");
    EXPECT_EQ(performance("endCapital"), "10,252.34");
    EXPECT_EQ(performance("netDeposits"), "-500.00");
    EXPECT_EQ(performance("gain"), "672.34");
    EXPECT_EQ(performance("returnPercent"), "6.67%");

    // BHP.AX: 100 x 25.00 + 20.00 = 2520.00, at 28.00 = 2800.00, gain 280.00 = 11.11 %.
    EXPECT_EQ(figure("holdings", "code", "BHP.AX", "number"), "100");
    EXPECT_EQ(figure("holdings", "code", "BHP.AX", "cost"), "2,520.00");
    EXPECT_EQ(figure("holdings", "code", "BHP.AX", "price"), "28.0000");
    EXPECT_EQ(figure("holdings", "code", "BHP.AX", "value"), "2,800.00");
    EXPECT_EQ(figure("holdings", "code", "BHP.AX", "gainPercent"), "11.11%");
    // CBA.AX: the 30 still held, 30 x 100.00 + 20.00 = 3020.00, at 108.00 = 3240.00, gain 220.00 = 7.28 %.
    EXPECT_EQ(figure("holdings", "code", "CBA.AX", "number"), "30");
    EXPECT_EQ(figure("holdings", "code", "CBA.AX", "value"), "3,240.00");
    EXPECT_EQ(figure("holdings", "code", "CBA.AX", "gain"), "220.00");
    // 2520.00 + 3020.00 = 5540.00; 2800.00 + 3240.00 = 6040.00; gain 500.00 = 9.03 %.
    EXPECT_EQ(total("holdings", "cost"), "5,540.00");
    EXPECT_EQ(total("holdings", "value"), "6,040.00");
    EXPECT_EQ(total("holdings", "gainPercent"), "9.03%");

    // 100 x 0.50 = 50.00, fully franked: 50.00 x 3 / 7 = 21.43.
    EXPECT_EQ(figure("dividends", "code", "BHP.AX", "value"), "50.00");
    EXPECT_EQ(figure("dividends", "code", "BHP.AX", "percentFranked"), "100%");
    EXPECT_EQ(figure("dividends", "code", "BHP.AX", "frankingCredit"), "21.43");
    EXPECT_EQ(total("dividends", "frankingCredit"), "21.43");

    // 20 x 100.00 = 2000.00; 20 x 110.00 - 10.00 = 2190.00; profit 190.00 = 9.50 %; 15 Feb to 20 Mar 2024: 34 days.
    EXPECT_EQ(figure("sales", "code", "CBA.AX", "daysHeld"), "34");
    EXPECT_EQ(figure("sales", "code", "CBA.AX", "cost"), "2,000.00");
    EXPECT_EQ(figure("sales", "code", "CBA.AX", "proceeds"), "2,190.00");
    EXPECT_EQ(figure("sales", "code", "CBA.AX", "profit"), "190.00");
    EXPECT_EQ(figure("sales", "code", "CBA.AX", "profitPercent"), "9.50%");

    EXPECT_EQ(total("interest", "value"), "12.34");

    // Before February: 10000.00 - 2520.00 = 7480.00. In the period, credits 50.00 + 2190.00 + 12.34 = 2252.34,
    // debits 5020.00 + 500.00 = 5520.00; closing 7480.00 + 2252.34 - 5520.00 = 4212.34, the cash of 31 Mar.
    EXPECT_EQ(cell("//table[@class='cash']//tr[@class='opening']/td[contains(@class,'openingBalance')]"), "7,480.00");
    EXPECT_EQ(total("cash", "credits"), "2,252.34");
    EXPECT_EQ(total("cash", "debits"), "5,520.00");
    EXPECT_EQ(cell("//table[@class='cash']//tr[@class='closing']/td[contains(@class,'closingBalance')]"), "4,212.34");
    // In date order: the withdrawal of 15 Mar before the sale of 20 Mar, recorded after it.
    EXPECT_EQ(cell("//table[@class='cash']//tr[@class='row'][3]/td[@class='description']"), "WITHDRAWAL holiday");
    EXPECT_EQ(cell("//table[@class='cash']//tr[@class='row'][4]/td[@class='description']"),
              "SELL 20 of CBA.AX @ 110.0000");

    // The start and the month ends: 31 Jan 10080.00, 29 Feb 2460.00 + 2700.00 + 5200.00 = 10360.00, 31 Mar 10252.34
    // with the withdrawal of 15 Mar.
    EXPECT_EQ(figure("capital", "date", "2024-01-31", "total"), "10,080.00");
    EXPECT_EQ(figure("capital", "date", "2024-02-29", "shares"), "7,900.00");
    EXPECT_EQ(figure("capital", "date", "2024-02-29", "total"), "10,360.00");
    EXPECT_EQ(figure("capital", "date", "2024-03-31", "total"), "10,252.34");
    EXPECT_EQ(figure("capital", "date", "2024-03-31", "netDeposits"), "-500.00");
    EXPECT_EQ(cell("count(//table[@class='capital']//tr[@class='row'])"), "3");
}

TEST_F(PortfolioReportTest, HoldingsOfAnEarlierDayIncludeParcelsSoldSince)
{
    PortfolioReport report(ReportPeriod::custom(day2024(1, 2), day2024(29, 2)), day2024(29, 2), false);
    report.addPortfolio(*user);
    render(report);
    // The 20 sold on 20 Mar were still held: 30 + 20 = 50, cost 3020.00 + 2000.00 = 5020.00, at 104.00 = 5200.00.
    EXPECT_EQ(figure("holdings", "code", "CBA.AX", "number"), "50");
    EXPECT_EQ(figure("holdings", "code", "CBA.AX", "cost"), "5,020.00");
    EXPECT_EQ(figure("holdings", "code", "CBA.AX", "value"), "5,200.00");
    // Nothing was sold, no dividend or interest came in February; no franking without Australia.
    EXPECT_EQ(cell("count(//table[@class='sales'])"), "0");
    EXPECT_EQ(cell("count(//table[@class='dividends'])"), "0");
    EXPECT_EQ(cell("count(//td[contains(@class,'frankingCredit')])"), "0");
    EXPECT_EQ(performance("returnPercent"), "2.78%"); // 280 / 10080
}

TEST_F(PortfolioReportTest, FiguresWithoutDailyRecordsShowAsUnknown)
{
    // January: no record of 31 Dec; the portfolio began on 1 Jan with nothing, so the start is 0 and there is no
    // return on it. A holdings day without a record has no prices.
    PortfolioReport report(ReportPeriod::custom(day2024(1, 1), day2024(31, 1)), day2024(20, 1), false);
    report.addPortfolio(*user);
    render(report);
    EXPECT_EQ(performance("startCapital"), "0.00");
    EXPECT_EQ(performance("netDeposits"), "10,000.00");
    EXPECT_EQ(performance("gain"), "80.00");
    EXPECT_EQ(performance("returnPercent"), "n/a");
    EXPECT_EQ(figure("holdings", "code", "BHP.AX", "cost"), "2,520.00");
    EXPECT_EQ(figure("holdings", "code", "BHP.AX", "value"), "n/a");
    EXPECT_EQ(total("holdings", "value"), "n/a");

    // A period no daily record reaches has no performance at all.
    PortfolioReport later(ReportPeriod::custom(day2024(1, 5), day2024(31, 5)), day2024(31, 5), false);
    later.addPortfolio(*user);
    std::filesystem::remove_all(folder.path() + "/Korvel Report.xsl");
    render(later);
    EXPECT_EQ(performance("endCapital"), "n/a");
    EXPECT_EQ(cell("//p[@class='none'][contains(., 'capital records')]"),
              "No daily capital records cover the period.");
}

// What the report could not value is said, never left out without a word: a
// code whose price on days of the period is the portfolio's trade standing in
// for a close not had, and the days without a daily record.
TEST_F(PortfolioReportTest, WhatCouldNotBeValuedIsSaid)
{
    XMLDayCap* march15 = user->capitalRecord().dayCapFor(day2024(15, 3));
    ASSERT_EQ(march15->shareVal(1)->code()->value(), String(u"CBA.AX"));
    march15->shareVal(1)->setStandsIn(true);
    PortfolioReport report(ReportPeriod::custom(day2024(1, 3), day2024(31, 3)), day2024(31, 3), false);
    report.addPortfolio(*user);
    render(report);
    EXPECT_EQ(cell("//div[@class='notValued']/ul/li[1]"),
              "CBA.AX: no close could be had on 1 days from 2024-03-15 to 2024-03-15; valued at the portfolio trade "
              "price.");
    // 29 Feb, the day before, has its record; of March only the 15th and the 31st.
    EXPECT_EQ(cell("//div[@class='notValued']/ul/li[2]"),
              "No daily record of 29 days from 2024-03-01 to 2024-03-30: not valued.");

    march15->shareVal(1)->setStandsIn(false);
    for (int day = 1; day <= 31; ++day)
        if (day != 15) user->capitalRecord().dayCapForCreate(day2024(day, 3));
    PortfolioReport valued(ReportPeriod::custom(day2024(1, 3), day2024(31, 3)), day2024(31, 3), false);
    valued.addPortfolio(*user);
    std::filesystem::remove_all(folder.path() + "/Korvel Report.xsl");
    render(valued);
    EXPECT_EQ(cell("count(//div[@class='notValued'])"), "0") << "everything valued";
}

TEST_F(PortfolioReportTest, NamesAndTextsFromTheRecordsStayText)
{
    root.portfolio(0)->name()->setValue(String(u"<b>Tom & Jerry's \"fund\"</b>"));
    addCash(root.portfolio(0), day2024(10, 3), 1.00, CashEventType::Interest, u"<script>alert(1)</script>");
    PortfolioReport report(ReportPeriod::custom(day2024(1, 3), day2024(31, 3)), day2024(31, 3), false);
    report.addPortfolio(*user);
    render(report);
    EXPECT_TRUE(xmllintAcceptsFile(reportPath));
    EXPECT_EQ(cell("//h2"), "<b>Tom & Jerry's \"fund\"</b>");
    EXPECT_EQ(cell("count(//script|//h2/b)"), "0");
    EXPECT_EQ(cell("//table[@class='interest']//tr[@class='row'][1]/td[@class='description']"),
              "<script>alert(1)</script>");
}

TEST_F(PortfolioReportTest, ANameForTheFileOfEachPeriod)
{
    PortfolioReport report(ReportPeriod::lastCalendarQuarter(day2024(15, 4)), day2024(15, 4), false);
    EXPECT_EQ(report.fileName(), u"Korvel Report 2024-01-01 to 2024-03-31.xml");
}

TEST(ReportPeriod, EachPeriodIsTheLastOneCompletedBeforeTheDay)
{
    const Date julyFirst(2000, 7, 1);     // a financial year from 1 July
    const Date aprilSixth(2000, 4, 6);    // and one from 6 April
    const struct
    {
        const char* name;
        ReportPeriod period;
        Date from;
        Date to;
    } cases[] = {
        {"month in mid-March", ReportPeriod::lastMonth(Date(2024, 3, 15)), Date(2024, 2, 1), Date(2024, 2, 29)},
        {"month on 1 January", ReportPeriod::lastMonth(Date(2024, 1, 1)), Date(2023, 12, 1), Date(2023, 12, 31)},
        {"quarter in May", ReportPeriod::lastCalendarQuarter(Date(2024, 5, 20)), Date(2024, 1, 1), Date(2024, 3, 31)},
        {"quarter in February", ReportPeriod::lastCalendarQuarter(Date(2024, 2, 1)), Date(2023, 10, 1),
         Date(2023, 12, 31)},
        {"year", ReportPeriod::lastCalendarYear(Date(2024, 12, 31)), Date(2023, 1, 1), Date(2023, 12, 31)},
        {"financial quarter in August", ReportPeriod::lastFinancialQuarter(Date(2024, 8, 10), julyFirst),
         Date(2024, 4, 1), Date(2024, 6, 30)},
        {"financial quarter on its first day", ReportPeriod::lastFinancialQuarter(Date(2024, 10, 1), julyFirst),
         Date(2024, 7, 1), Date(2024, 9, 30)},
        {"financial quarter from 6 April, in May", ReportPeriod::lastFinancialQuarter(Date(2024, 5, 1), aprilSixth),
         Date(2024, 1, 6), Date(2024, 4, 5)},
        {"financial year in June", ReportPeriod::lastFinancialYear(Date(2024, 6, 30), julyFirst), Date(2022, 7, 1),
         Date(2023, 6, 30)},
        {"financial year in July", ReportPeriod::lastFinancialYear(Date(2024, 7, 1), julyFirst), Date(2023, 7, 1),
         Date(2024, 6, 30)},
        {"financial year from 6 April", ReportPeriod::lastFinancialYear(Date(2024, 4, 5), aprilSixth),
         Date(2022, 4, 6), Date(2023, 4, 5)},
        {"custom", ReportPeriod::custom(Date(2024, 2, 3), Date(2024, 2, 3)), Date(2024, 2, 3), Date(2024, 2, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.period.from.toString(0), c.from.toString(0));
        EXPECT_EQ(c.period.to.toString(0), c.to.toString(0));
    }
    EXPECT_THROW(ReportPeriod::custom(Date(2024, 2, 3), Date(2024, 2, 2)), Exception);
}
