#include "DailyRecordsBook.h"

#include "support/RecordsBuilders.h"

#include "foundation/Platform.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLSharePortfolio.h"

#include <filesystem>

namespace Korvel::Test {

namespace {

const String rebuiltName(u"Rebuilt");

std::string dayLine(const XMLDayCap* dayCap)
{
    std::string line = dayCap->date()->valueUTF8() + " " + dayCap->cashTotal()->valueUTF8();
    if (dayCap->hasCashInjected()) line += " in " + dayCap->cashInjected()->valueUTF8();
    for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
        const XMLShareVal* shareVal = dayCap->shareVal(i);
        line += " " + shareVal->code()->valueUTF8() + " " + shareVal->number()->valueUTF8() + "@" +
                shareVal->price()->valueUTF8();
    }
    return line;
}

std::vector<std::string> dayLines(const SharePortfolioCapitalRecordUser& record)
{
    std::vector<std::string> lines;
    const XMLSharePortfolioCapitalRecord& days = record.record();
    for (unsigned i = 0; i < days.dayCapCount(); ++i) lines.push_back(dayLine(days.dayCap(i)));
    return lines;
}

} // namespace

Date daysAfter(const Date& day, int days)
{
    return Date(FX::FXuint(int(day.julianDay()) + days));
}

void DailyRecordsBook::TearDown()
{
    user.reset();
    Date::resetViewDate();
}

void DailyRecordsBook::startPortfolio(const Date& today)
{
    user.reset(); // which saves its daily records: the new portfolio must not find them
    const std::string dataFolder = Platform::Instance()->dataDirectory(ui.productName()).toUTF8();
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) std::filesystem::remove_all(entry.path());
    Date::setViewDate(today);
    root = std::make_unique<XMLPortfolios>();
    portfolio = addPortfolio(*root, u"Main");
    user = std::make_unique<SharePortfolioUser>(portfolio);
}

std::string DailyRecordsBook::dayText(const Date& day) const
{
    const SharePortfolioCapitalRecordUser& days = user->capitalRecord();
    return days.hasDayCapFor(day) ? dayLine(days.dayCapFor(day)) : "none";
}

std::vector<std::string> DailyRecordsBook::dayTexts() const
{
    return dayLines(user->capitalRecord());
}

std::vector<std::string> DailyRecordsBook::rebuiltDayTexts() const
{
    XMLPortfolios other;
    XMLSharePortfolio* copy = addPortfolio(other, rebuiltName);
    *copy = *portfolio;
    copy->name()->setValue(rebuiltName);
    std::vector<std::string> lines;
    std::string file;
    {
        SharePortfolioUser rebuilt(copy);
        file = rebuilt.capitalRecord().path().toUTF8();
        rebuilt.refreshCapitalRecords();
        lines = dayLines(rebuilt.capitalRecord());
    } // which saves the copy's daily records: the next rebuild must not find them
    std::filesystem::remove(file);
    return lines;
}

} // namespace Korvel::Test
