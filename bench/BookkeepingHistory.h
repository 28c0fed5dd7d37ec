#pragma once

// A long history as the bookkeeping itself writes it: one portfolio of 8
// codes whose events run from 2 January 1995 to today (purchases, sales,
// dividends, deposits and withdrawals, each through SharePortfolioUser), the
// price cache holding every calendar day's close of the 8 codes, and the
// daily capital records built from them. Everything is written into the data
// folder XDG_DATA_HOME names, as the program keeps it:
//   Data/Portfolios.xml, Data/<name>CapRecord.xml, Cache/PriceCache.<code>.xml
#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/String.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/XMLShareValue.h"
#include "internet/prices/XMLShareValues.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Bench {

class BookkeepingHistory
{
public:
    static constexpr int codeCount = 8;
    static inline const String portfolioName{u"Long History"};

    static Date firstDay() { return Date(1995, 1, 2); }

    static String code(int c) { return String(u"LH") + String::fromLong(c) + u".AX"; }

    // A gentle triangle walk between 2 and 3: no jump that could suggest a split.
    static double close(int c, int dayIndex)
    {
        const int t = (dayIndex * 7 + c * 101) % 2000;
        return 2.0 + double(t < 1000 ? t : 2000 - t) / 1000.0;
    }

    static String dataFolder() { return Platform::Instance()->dataDirectory(productName); }
    static String cacheFolder() { return Platform::Instance()->cacheDirectory(productName); }
    static String recordsPath() { return dataFolder() + portfoliosFileName; }
    static String capitalRecordPath()
    {
        return dataFolder() + SharePortfolioCapitalRecordUser::fileNameFor(portfolioName);
    }
    static String cachePath(int c) { return cacheFolder() + priceCacheFilePrefix + u"." + code(c) + u".xml"; }

    // Every file the program reads for the portfolio's records, prices and daily records.
    static std::vector<String> filesRead()
    {
        std::vector<String> files{recordsPath(), capitalRecordPath()};
        for (int c = 0; c < codeCount; ++c) files.push_back(cachePath(c));
        return files;
    }

    // Writes the cache files, the records of that many events and their daily records.
    static void write(int events)
    {
        MainMutex::Lock lock(mainMutex());
        for (int c = 0; c < codeCount; ++c) writeCacheFile(c);
        KorvelInternet::reset();
        KorvelInternet::Instance()->goOffline();
        XMLPortfolios root;
        XMLSharePortfolio* portfolio = root.addPortfolio();
        portfolio->name()->setValue(portfolioName);
        {
            SharePortfolioUser user(portfolio);
            record(user, events);
            user.capitalRecord().updateDayCaps(&user);
            user.capitalRecord().save();
        }
        SafeFileWriter::write(recordsPath(), [&root](std::ostream& out) { root.encode(recordsDtdName, out); });
        KorvelInternet::reset();
    }

    // Books that many events into the portfolio: half of them purchases, a
    // fifth sales, the rest dividends and cash movements, spread evenly over
    // the days. A holding grows with the number of events.
    static void record(SharePortfolioUser& user, int events)
    {
        user.addCashCredit(firstDay(), 1e9, CashEventType::Deposit, u"opening deposit");
        double held[codeCount] = {};
        for (int i = 1; i < events; ++i) {
            const int dayIndex = int(long(i) * days() / events);
            const Date date = dayAfterFirst(dayIndex);
            const int c = i % codeCount;
            const double price = close(c, dayIndex + 1);
            switch (i % 20) {
            case 10: case 11: case 12: case 13:
                if (held[c] >= 150) {
                    user.sellShares(code(c), date, 150, price, 19.95, true, String());
                    held[c] -= 150;
                    break;
                }
                [[fallthrough]];
            case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
                user.buyShares(code(c), date, 100 + i % 50, price, 19.95, String());
                held[c] += 100 + i % 50;
                break;
            case 14: case 15: case 16:
                user.receiveDividend(code(c), date, 500, 0.05, 100, 0, 0, String(), 0);
                break;
            case 17: case 18:
                user.addCashCredit(date, 1000 + i % 300, CashEventType::Deposit, u"deposit");
                break;
            default:
                user.addCashDebit(date, 500 + i % 200, CashEventType::Withdrawal, u"withdrawal");
                break;
            }
        }
    }

private:
    static int days() { return int(Date().julianDay() - firstDay().julianDay()); }

    static Date dayAfterFirst(int days) { return Date(firstDay().julianDay() + unsigned(days)); }

    static void writeCacheFile(int c)
    {
        XMLShareValues values;
        values.code()->setValue(code(c));
        for (int d = -1; d <= days(); ++d) {
            const double price = close(c, d + 1);
            values.addValue()->setRecord(Date(firstDay().julianDay() + unsigned(d)), PriceRecord(price, price, price, 0));
        }
        SafeFileWriter::write(cachePath(c), [&values](std::ostream& out) { values.encode(shareCacheDtdName, out); });
    }
};

} // namespace Korvel::Bench
