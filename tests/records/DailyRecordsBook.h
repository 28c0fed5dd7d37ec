#pragma once

// A portfolio "Main" with its bookkeeping object and an empty daily capital
// record, for the tests of building the days and of the returns read from
// them. The current date is fixed through the view date.
#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/RecordingUserInteraction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Test {

class DailyRecordsBook : public ::testing::Test
{
public:
    void TearDown() override;

    // A new empty portfolio, with no daily records file, and the current date fixed at today.
    void startPortfolio(const Date& today);
    SharePortfolioCapitalRecordUser& record() { return user->capitalRecord(); }
    unsigned dayCount() const { return user->capitalRecord().record().dayCapCount(); }
    // One day record as a line: "D/M/Y CashTotal [in CashInjected] [Code Number@Price ...]",
    // a price that is a trade standing in for a close followed by "(stand-in)";
    // "none" when the day has no record.
    std::string dayText(const Date& day) const;
    // Every day record in list order, one line each.
    std::vector<std::string> dayTexts() const;
    // The same lines of the daily records built from nothing for a copy of the
    // portfolio, as the next load without a daily records file builds them;
    // the portfolio's own bookkeeping and daily records are left as they are.
    std::vector<std::string> rebuiltDayTexts();

    RecordingUserInteraction ui;
    std::unique_ptr<XMLPortfolios> root;
    XMLSharePortfolio* portfolio = nullptr;
    std::unique_ptr<SharePortfolioUser> user;

private:
    // The copy's bookkeeping, made at the first rebuild and kept for the next:
    // made anew, each would write its daily records file when it goes.
    XMLPortfolios m_copyRoot;
    XMLSharePortfolio* m_copy = nullptr;
    std::unique_ptr<SharePortfolioUser> m_copyUser;
};

// The day so many days before or after another.
Date daysAfter(const Date& day, int days);

} // namespace Korvel::Test
