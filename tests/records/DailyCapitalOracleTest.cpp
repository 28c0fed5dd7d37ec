// A generated portfolio of more than a year, entered day by day as a user
// would (deposits, withdrawals, interest and fees; purchases, sales first
// recorded first, cash and reinvested dividends; share splits confirmed or
// declined as the daily records detect them), valued from a generated price
// history in the price cache. Its daily capital records are then checked by
// an independent replay (daily_capital_oracle.py) of the records saved to
// "Portfolios.xml" against the price history.
#include "OfflinePriceService.h"
#include "support/RecordsBuilders.h"

#include "foundation/Constants.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/RecordingUserInteraction.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const std::vector<String> oracleCodes{u"AAA", u"BBB", u"CCC", u"DDD", u"EEE"};
const Date oracleFirstDay(2005, 11, 1);
const int dayCount = 460;

Date oracleDay(int index)
{
    return Date(oracleFirstDay.julianDay() + FX::FXuint(index));
}

double fourDecimals(double price)
{
    return std::round(price * 10000.0) / 10000.0;
}

// A parcel as the generator sees it: its shares in today's terms, in
// hundredths, and how many shares each bought share has become by splits.
struct OracleLot
{
    long long hundredths;
    long long factor;
};

// What happens to a code's price on a day besides the daily drift.
struct PriceEvent
{
    String code;
    int dayIndex;
    long ratio;   // the split, or 0 for a fall that is no split
    bool confirm; // the answer the user gives when asked
};

const std::vector<PriceEvent> priceEvents{
    {u"AAA", 200, 2, true},
    {u"BBB", 260, 3, true},
    {u"CCC", 330, 2, true},
    {u"DDD", 300, 0, false}, // a fall of more than half, declined
};

class DailyCapitalOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string dataFolder = Platform::Instance()->dataDirectory(ui.productName()).toUTF8();
        for (const auto& entry : fs::directory_iterator(dataFolder)) fs::remove_all(entry.path());
        portfolio = addPortfolio(root, u"Main");
        user = std::make_unique<SharePortfolioUser>(portfolio);
    }
    void TearDown() override
    {
        user.reset();
        Date::resetViewDate();
    }

    // Closes for every calendar day from the day before the first on: a
    // random walk of at most 3 % a day, with the splits and the fall.
    void makePriceHistory()
    {
        std::uniform_real_distribution<double> drift(-0.03, 0.03);
        std::uniform_real_distribution<double> start(1.0, 20.0);
        for (const String& code : oracleCodes) {
            double price = fourDecimals(start(random));
            for (int i = -1; i < dayCount; ++i) {
                price = fourDecimals(price * (1.0 + drift(random)));
                for (const PriceEvent& event : priceEvents)
                    if (event.code == code && event.dayIndex == i)
                        price = fourDecimals(event.ratio ? price / double(event.ratio) * 0.95 : price * 0.45);
                closes[code][i] = price;
                prices.service().setCachedPrice(code, oracleDay(i), price);
            }
        }
    }

    bool holds(const String& code) const
    {
        const auto lots = held.find(code);
        return lots != held.end() && !lots->second.empty();
    }
    long long hundredthsHeld(const String& code) const
    {
        long long total = 0;
        if (holds(code))
            for (const OracleLot& lot : held.at(code)) total += lot.hundredths;
        return total;
    }

    // The split questions of the day come with its first refresh, before
    // anything of the day is entered; only a code held is asked about.
    void answerPriceEventsOf(int dayIndex)
    {
        for (const PriceEvent& event : priceEvents) {
            if (event.dayIndex != dayIndex || !holds(event.code)) continue;
            if (event.confirm) {
                ui.answerNumber(event.ratio);
                for (OracleLot& lot : held[event.code]) {
                    lot.hundredths *= event.ratio;
                    lot.factor *= event.ratio;
                }
            } else {
                ui.answerNumber(std::nullopt);
            }
            splitsText += event.code.toUTF8() + " " + oracleDay(dayIndex).toString(0).toUTF8() + " " +
                          std::to_string(event.confirm ? event.ratio : 1) + "\n";
        }
    }

    void enterDay(int i)
    {
        const Date day = oracleDay(i);
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        std::uniform_int_distribution<size_t> anyCode(0, oracleCodes.size() - 1);
        auto cents = [this](long long low, long long high) {
            return double(std::uniform_int_distribution<long long>(low, high)(random)) / 100.0;
        };
        using namespace CashEventType;
        if (i == 0 || chance(random) < 0.03) user->addCashCredit(day, cents(10000, 2000000), Deposit, u"deposit");
        if (chance(random) < 0.02) user->addCashDebit(day, cents(100, 300000), Withdrawal, u"withdrawal");
        if (chance(random) < 0.03) user->addCashCredit(day, cents(1, 5000), Interest, u"interest");
        if (chance(random) < 0.02) user->addCashDebit(day, cents(100, 3000), Debit, u"account fee");
        if (chance(random) < 0.10) {
            const String& code = oracleCodes[anyCode(random)];
            const long long hundredths = std::uniform_int_distribution<long long>(10, 1000)(random) *
                                         (chance(random) < 0.2 ? 1 : 100); // a fifth of them fractional
            user->buyShares(code, day, double(hundredths) / 100.0, closes[code][i], 19.95, String());
            held[code].push_back({hundredths, 1});
        }
        if (chance(random) < 0.06) sellSome(oracleCodes[anyCode(random)], i);
        if (chance(random) < 0.03) payDividend(oracleCodes[anyCode(random)], i);
    }

    // Whole parcels first recorded first, and now and then part of the next
    // one: so many of its bought shares times its split factor, which leaves
    // its bought terms exact.
    void sellSome(const String& code, int i)
    {
        if (!holds(code)) return;
        std::vector<OracleLot>& lots = held[code];
        const size_t whole = std::uniform_int_distribution<size_t>(0, lots.size() - 1)(random);
        long long hundredths = 0;
        for (size_t k = 0; k < whole; ++k) hundredths += lots[k].hundredths;
        OracleLot& next = lots[whole];
        const long long bought = next.hundredths / next.factor;
        const long long part = bought > 1 ? std::uniform_int_distribution<long long>(1, bought - 1)(random) : bought;
        hundredths += part * next.factor;
        user->sellShares(code, oracleDay(i), double(hundredths) / 100.0, closes[code][i], 19.95, true, String());
        next.hundredths -= part * next.factor;
        lots.erase(lots.begin(), lots.begin() + long(whole) + (next.hundredths == 0 ? 1 : 0));
    }

    void payDividend(const String& code, int i)
    {
        if (!holds(code)) return;
        const double number = double(hundredthsHeld(code)) / 100.0;
        const double rate = double(std::uniform_int_distribution<int>(5000, 500000)(random)) / 1000000.0;
        if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
            user->receiveDividend(code, oracleDay(i), number, rate, 100, 0, 0, String(), 0);
            return;
        }
        const long long reinvested = std::uniform_int_distribution<long long>(100, 5000)(random);
        user->receiveDividend(code, oracleDay(i), number, rate, 100, double(reinvested) / 100.0, closes[code][i],
                              String(), 0);
        held[code].push_back({reinvested, 1});
    }

    void writeInputs(const TemporaryFolder& folder)
    {
        std::ofstream prices(folder.file("prices.txt"));
        for (const auto& [code, days] : closes)
            for (const auto& [i, close] : days)
                prices << code.toUTF8() << ' ' << oracleDay(i).toString(0).toUTF8() << ' '
                       << String::fromDouble(close, 4).toUTF8() << '\n';
        writeFile(folder.file("splits.txt"), splitsText);
        std::ofstream records(folder.file("Portfolios.xml"), std::ios::binary);
        root.encode(recordsDtdName, records);
    }

    RecordingUserInteraction ui;
    MainMutex::Lock lock{mainMutex()};
    OfflinePriceService prices{ui.productName()};
    std::mt19937 random{20061213};
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = nullptr;
    std::unique_ptr<SharePortfolioUser> user;
    std::map<String, std::map<int, double>> closes;
    std::map<String, std::vector<OracleLot>> held;
    std::string splitsText;
};

std::string runOracle(const std::string& folder, const std::string& recordFile)
{
    const std::string script = std::string(KORVEL_TEST_FIXTURES) + "/../records/daily_capital_oracle.py";
    const std::string command = "python3 '" + script + "' '" + folder + "/Portfolios.xml' '" + folder +
                                "/prices.txt' '" + folder + "/splits.txt' '" + recordFile + "' 2>&1";
    const CommandResult result = runCommand(command);
    if (result.status == -1) return "cannot run " + command;
    return result.status == 0 ? "" : result.output;
}

} // namespace

TEST_F(DailyCapitalOracle, EveryDayMatchesAnIndependentReplay)
{
    makePriceHistory();
    for (int i = 0; i < dayCount; ++i) {
        Date::setViewDate(oracleDay(i));
        answerPriceEventsOf(i);
        user->refreshCapitalRecords();
        enterDay(i);
    }
    user->refreshCapitalRecords();
    EXPECT_EQ(ui.unusedAnswers(), 0u) << "every split the generator expected was asked about";
    SharePortfolioCapitalRecordUser& record = user->capitalRecord();
    ASSERT_TRUE(record.hasDayCapFor(oracleDay(dayCount - 1)));
    EXPECT_EQ(record.firstDayCapDate(), oracleFirstDay);
    for (const String& code : oracleCodes)
        EXPECT_EQ(String::fromDouble(user->numberHeld(code), 2).toUTF8(),
                  String::fromDouble(double(hundredthsHeld(code)) / 100.0, 2).toUTF8())
            << code.toUTF8();

    TemporaryFolder folder;
    writeInputs(folder);
    record.save();
    const std::string recordFile = record.path().toUTF8();
    EXPECT_EQ(runOracle(folder.path(), recordFile), "") << "built day by day";

    // Built again from nothing, with no question asked again.
    record.removeDayCapsFrom(record.firstDayCapDate());
    user->refreshCapitalRecords();
    ASSERT_TRUE(record.hasDayCapFor(oracleDay(dayCount - 1)));
    record.save();
    EXPECT_EQ(runOracle(folder.path(), recordFile), "") << "built at once";
    for (const RecordingUserInteraction::Shown& shown : ui.shown())
        EXPECT_NE(shown.kind, RecordingUserInteraction::Kind::Exception) << shown.text.toUTF8();
}
