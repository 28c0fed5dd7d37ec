// The save that ends every confirmed change, over a records file of 16 MB:
// "Portfolios.xml" with its backup, through the records file's safe write,
// as the window saves after each change. The records are made by the
// program's own bookkeeping (purchases, first-recorded-first sales, cash and
// reinvested dividends, deposits and withdrawals) until their file holds
// 16 MB. The goal is a save of under a second.
//
//     bench_confirmed_change_save --benchmark_min_time=5
#include "BenchHome.h"
#include "Measures.h"
#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "records/CashEventType.h"
#include "records/RecordsFile.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Bench;

namespace {

const size_t targetBytes = 16u * 1024u * 1024u;
const int portfolios = 10;
const int codes = 40;

Date dayOf(int n)
{
    return Date(Date(2000, 1, 1).julianDay() + unsigned(n));
}

String codeOf(int n)
{
    return String(u"C") + String::fromLong(n) + u".AX";
}

size_t encodedBytes(XMLPortfolios& records)
{
    std::ostringstream out;
    records.encode(recordsDtdName, out);
    return out.str().size();
}

// One round of a heavy user's month in a portfolio: forty purchases with
// comments, ten dividends (one in four reinvested), five sales, a deposit
// and a withdrawal.
void recordRound(SharePortfolioUser& user, int round)
{
    const int first = round * 30;
    for (int c = 0; c < codes; ++c)
        user.buyShares(codeOf(c), dayOf(first + c % 28), 100 + c, 1.25 + c * 0.05, 19.95,
                       String(u"bought on the monthly plan, round ") + String::fromLong(round));
    for (int d = 0; d < 10; ++d) {
        const bool reinvested = d % 4 == 0;
        user.receiveDividend(codeOf(d), dayOf(first + 28), 100 + d, 0.125, 100, reinvested ? 10 : 0,
                             reinvested ? 1.5 : 0, String(), 0);
    }
    for (int s = 0; s < 5; ++s)
        user.sellShares(codeOf(10 + s), dayOf(first + 29), 50, 2.5 + s * 0.1, 19.95, true, String(u"rebalanced"));
    user.addCashCredit(dayOf(first + 1), 5000, CashEventType::Deposit, String(u"DEPOSIT monthly saving"));
    user.addCashDebit(dayOf(first + 2), 250, CashEventType::Withdrawal, String(u"WITHDRAWAL fees"));
}

// The records, made once per run.
struct Records
{
    BenchHome home{"confirmed-change-save"};
    XMLPortfolios root;
    std::vector<std::unique_ptr<SharePortfolioUser>> users;
    size_t bytes = 0;

    Records()
    {
        for (int p = 0; p < portfolios; ++p) {
            XMLSharePortfolio* portfolio = root.addPortfolio();
            portfolio->name()->setValue(String(u"Portfolio ") + String::fromLong(p));
            users.push_back(std::make_unique<SharePortfolioUser>(portfolio));
            users.back()->addCashCredit(dayOf(0), 1000000, CashEventType::Deposit, String(u"DEPOSIT opening"));
        }
        for (int round = 0; bytes < targetBytes; ++round) {
            for (auto& user : users) recordRound(*user, round);
            bytes = encodedBytes(root);
        }
    }
};

Records& records()
{
    static Records made;
    return made;
}

void BM_SaveOfA16MBRecordsFile(benchmark::State& state)
{
    Records& made = records();
    const std::string folder =
        (std::filesystem::temp_directory_path() / "korvel-bench-confirmed-change-save-data").string();
    std::filesystem::create_directories(folder);
    RecordsFile file(String(folder + "/Portfolios.xml"));
    file.save(made.root); // the file the first measured save backs up
    double seconds = 0;
    for (auto _ : state) seconds += secondsOf([&] { file.save(made.root); });
    std::filesystem::remove_all(folder);
    state.counters["file_MB"] = double(made.bytes) / (1024.0 * 1024.0);
    state.counters["save_ms"] = 1000 * seconds / double(state.iterations());
    state.counters["peak_rss_MB"] = peakRssMB();
}
BENCHMARK(BM_SaveOfA16MBRecordsFile)->Unit(benchmark::kMillisecond);

} // namespace
