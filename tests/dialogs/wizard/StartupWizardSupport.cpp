/*
 * Builds the surroundings of a wizard test and reads back what the wizard did. SetUp empties the
 * data folder, makes a fresh list of portfolios, hooks the window's save to the records file and
 * installs services that note their calls in the fixture's counters while still changing the
 * portfolio. The readers turn the records in memory, or the file decoded anew, into plain lines
 * and cents. TearDown lets go of the users before the records they work on, and empties the folder
 * last of its own steps.
 */
#include "dialogs/wizard/StartupWizardSupport.h"

#include "foundation/Constants.h"
#include "foundation/SafeFileWriter.h"
#include "records/CashEventType.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "support/RecordsBuilders.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Korvel::Test {

namespace {

std::string elementText(const XMLElement* element)
{
    return element->value().toUTF8();
}

// Takes the first sub-element filed under that reference.
const XMLElement* child(const XMLElement* element, const char16_t* reference)
{
    return element->subElement(String(reference), 0);
}

// The name must match exactly; the first match wins, and null means the list has none.
XMLSharePortfolio* find(XMLPortfolios& records, const String& name)
{
    for (unsigned i = 0; i < records.portfolioCount(); ++i)
        if (records.portfolio(i)->name()->value() == name) return records.portfolio(i);
    return nullptr;
}

} // namespace

void StartupWizardTest::SetUp()
{
    // The base comes first because the data folder's path is worked out from the window's title.
    EntryDialogTest::SetUp();
    // recordsFile() appends the file name with no separator, so this path has to end in one.
    dataFolder = Platform::Instance()->dataDirectory(window->windowTitle()).toUTF8();
    emptyDataFolder();
    m_country = std::make_unique<ResidentCountry>("Australia");
    m_portfolios = std::make_unique<XMLPortfolios>();
    portfolios = m_portfolios.get();
    // As the program saves: the records file written whole, in place of the old one.
    window->onSaveWork = [this] {
        ++saves;
        SafeFileWriter::write(String(recordsFile()),
                              [this](std::ostream& out) { portfolios->encode(recordsDtdName, out); });
    };
    DialogServices& services = DialogServices::installed();
    // Notes all it is given, but books only number x rate as a credit: 100 shares at 1.25 add
    // 125.00. Reinvested shares, foreign details and withholding tax leave the cash alone.
    services.receiveDividend = [this](SharePortfolioUser& user, const String& code, const Date& date, double number,
                                      double rate, long percentFranked, double drpShares, double drpRate,
                                      const String& foreign, double withholdingTax) {
        dividends.push_back(Dividend{code.toUTF8(), date, number, rate, percentFranked, drpShares, drpRate,
                                     foreign.toUTF8(), withholdingTax});
        user.addCashCredit(date, number * rate, CashEventType::Credit,
                           SharePortfolioUser::dividendDescription(code, rate, number));
    };
    services.refreshCapitalRecords = [this](SharePortfolioUser& user) {
        ++refreshes;
        buildDailyRecords(user);
    };
    services.sharePrice = [](SharePortfolioUser&, const String&) { return 90.0; };
    // The brokerage the purchase and sale helpers leave untouched, and so part of the expected
    // amounts: 50 x 80 + 19.95 = 4019.95.
    storeBrokerage(19.95);
}

void StartupWizardTest::TearDown()
{
    // The bookkeeping writes its daily records as it goes.
    users.clear();
    // Released after the users, whose bookkeeping works on portfolios in this list.
    m_portfolios.reset();
    // The callback writes through `portfolios`, whose list has just gone, so it must not stay on
    // the window.
    window->onSaveWork = nullptr;
    m_country.reset();
    emptyDataFolder();
    EntryDialogTest::TearDown();
}

// Removes what the folder holds, subfolders included, but keeps the folder itself, which the
// directory iterators here need to exist.
void StartupWizardTest::emptyDataFolder() const
{
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) std::filesystem::remove_all(entry.path());
}

// Sorted because a directory iterator promises no order, and tests compare the whole list.
std::vector<std::string> StartupWizardTest::dataFiles() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Decodes the file into a list of its own, so the answer owes nothing to the records in memory. A
// listed portfolio without cash events gives 0, which differs from none.
std::optional<long long> StartupWizardTest::cashOnDisk(const String& name) const
{
    if (!std::filesystem::exists(recordsFile())) return std::nullopt;
    XMLPortfolios onDisk;
    onDisk.decodeFile(String(recordsFile()));
    const XMLSharePortfolio* found = find(onDisk, name);
    if (!found) return std::nullopt;
    long long cents = 0;
    const XMLCashReserve* cash = found->cashReserve();
    for (unsigned i = 0; i < cash->cashEventCount(); ++i) {
        const XMLCashEvent* event = cash->cashEvent(i);
        // Rounded, not cut off: 1.15 * 100 is slightly under 115 in binary and would lose a cent.
        const long long value = std::llround(child(event, u"Value")->value().toDouble() * 100);
        cents += event->isCredit() ? value : -value;
    }
    return cents;
}

XMLSharePortfolio* StartupWizardTest::portfolio(const String& name) const
{
    return find(*portfolios, name);
}

// The order of the parts matters, as a test reads the value and type back out of these lines. An
// empty description leaves a space at the end, and an unknown portfolio gives no lines, just like
// one without cash events.
std::vector<std::string> StartupWizardTest::cashEvents(const String& name) const
{
    std::vector<std::string> lines;
    const XMLSharePortfolio* found = portfolio(name);
    if (!found) return lines;
    const XMLCashReserve* cash = found->cashReserve();
    for (unsigned i = 0; i < cash->cashEventCount(); ++i) {
        const XMLCashEvent* event = cash->cashEvent(i);
        lines.push_back(elementText(event->date()) + " " + elementText(child(event, u"Value")) + " " +
                        std::to_string(event->type()) + " " + elementText(event->description()));
    }
    return lines;
}

// The number is what is still held, not what was bought: 100 bought less 40 sold reads 60.00.
// Parcels come grouped by holding.
std::vector<std::string> StartupWizardTest::parcels(const String& name) const
{
    std::vector<std::string> lines;
    const XMLSharePortfolio* found = portfolio(name);
    if (!found) return lines;
    const XMLHeldShares* held = found->heldShares();
    for (unsigned i = 0; i < held->heldShareCount(); ++i) {
        const XMLHeldShare* holding = held->heldShare(i);
        for (unsigned j = 0; j < holding->buyEventCount(); ++j) {
            const XMLBuyEvent* parcel = holding->buyEvent(j);
            lines.push_back(elementText(holding->code()) + " " + elementText(parcel->buyDate()) + " " +
                            elementText(parcel->numHeld()) + " " + elementText(parcel->buyPrice()) + " " +
                            elementText(parcel->brokerage()));
        }
    }
    return lines;
}

void buildDailyRecords(SharePortfolioUser& user)
{
    SharePortfolioCapitalRecordUser& record = user.capitalRecord();
    const XMLHeldShares* held = user.portfolio()->heldShares();
    for (Date day = user.earliestEventDate(); day <= Date(); day = Date(day.julianDay() + 1)) {
        // Days that already have a record are left as they are, even if parcels have changed
        // since; a repeated call fills in the missing days and no others.
        if (record.hasDayCapFor(day)) continue;
        XMLDayCap* dayCap = record.dayCapForCreate(day);
        setDayCash(dayCap, 0, 0);
        for (unsigned i = 0; i < held->heldShareCount(); ++i) {
            const XMLHeldShare* holding = held->heldShare(i);
            double number = 0;
            // A parcel counts from its buy date on. With 100 bought on 1 July and 50 on 1 August,
            // the days up to 31 July hold 100 and those from 1 August hold 150.
            for (unsigned j = 0; j < holding->buyEventCount(); ++j)
                if (holding->buyEvent(j)->buyDate()->dateValue() <= day)
                    number += holding->buyEvent(j)->numHeld()->doubleValue();
            // A share not yet bought by that day gets no entry, rather than one of zero.
            if (number > 0) addShareValue(dayCap, holding->code()->value(), number, 1);
        }
    }
}

} // namespace Korvel::Test
