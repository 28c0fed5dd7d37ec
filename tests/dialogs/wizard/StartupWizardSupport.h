#pragma once

// What the start-up wizard's tests share: a test window whose save writes
// "Portfolios.xml" into an emptied Data folder, the records and bookkeeping
// map the wizard fills, stand-ins for the dividend bookkeeping and the daily
// records refresh, and readers of what reached the disk.
#include "dialogs/entry/EntryTestSupport.h"
#include "dialogs/wizard/StartupWizard.h"
#include "records/PortfolioUsers.h"
#include "records/elements/XMLPortfolios.h"

#include <optional>
#include <string>
#include <vector>

namespace Korvel::Test {

class StartupWizardTest : public EntryDialogTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The Data folder's file names, sorted.
    std::vector<std::string> dataFiles() const;
    std::string recordsFile() const { return dataFolder + "Portfolios.xml"; }
    // The portfolio's cash as "Portfolios.xml" holds it, in cents: credits
    // (types 1, 3, 4) less the rest; none when the file does not list it.
    std::optional<long long> cashOnDisk(const String& name) const;
    // The portfolio's cash events in memory, one line each: date, value, type, description.
    std::vector<std::string> cashEvents(const String& name) const;
    // Its parcels in memory, one line each: code, buy date, number, price, brokerage.
    std::vector<std::string> parcels(const String& name) const;
    XMLSharePortfolio* portfolio(const String& name) const;

    struct Dividend
    {
        std::string code;
        Date date;
        double number, rate;
        long percentFranked;
        double drpShares, drpRate;
        std::string foreign;
        double withholdingTax;
    };

    XMLPortfolios* portfolios = nullptr;
    PortfolioUsers users;
    std::string dataFolder;
    std::vector<Dividend> dividends;
    int refreshes = 0;
    int saves = 0;

private:
    void emptyDataFolder() const;
    std::unique_ptr<XMLPortfolios> m_portfolios;
    std::unique_ptr<ResidentCountry> m_country;
};

// Daily records as the refresh would build them, from the portfolio's first
// event up to Date(): each day the parcels bought by then, at a price of 1.
void buildDailyRecords(SharePortfolioUser& user);

} // namespace Korvel::Test
