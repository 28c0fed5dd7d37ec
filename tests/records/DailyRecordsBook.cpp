/*
 * Keeps one portfolio's daily capital records and renders each day as a line of text, so that
 * tests can compare days as strings. startPortfolio must come first, since the texts are read
 * through the user it creates. dayText and dayTexts read the records as they stand, while
 * rebuiltDayTexts copies the portfolio under a second name and builds its days from nothing. Both
 * lists go through the same formatting, so they can be compared line by line.
 */
#include "DailyRecordsBook.h"

#include "support/RecordsBuilders.h"

#include "foundation/Platform.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLSharePortfolio.h"

#include <filesystem>

namespace Korvel::Test {

namespace {

const String rebuiltName(u"Rebuilt");

// With cash of 100, 40 of it injected, and 5 AAA at 2, the date is followed by "100 in 40 AAA
// 5@2". An absent injection leaves out the "in" part, so it reads differently from a recorded
// zero.
std::string dayLine(const XMLDayCap* dayCap)
{
    std::string line = dayCap->date()->valueUTF8() + " " + dayCap->cashTotal()->valueUTF8();
    if (dayCap->hasCashInjected()) line += " in " + dayCap->cashInjected()->valueUTF8();
    for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
        const XMLShareVal* shareVal = dayCap->shareVal(i);
        line += " " + shareVal->code()->valueUTF8() + " " + shareVal->number()->valueUTF8() + "@" +
                shareVal->price()->valueUTF8();
        if (shareVal->standsIn()) line += " (stand-in)";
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
    // The sum is made in signed arithmetic, so a negative count goes back: day 10 and -3 give 7.
    return Date(FX::FXuint(int(day.julianDay()) + days));
}

void DailyRecordsBook::TearDown()
{
    user.reset();
    if (m_copyUser) {
        // The path is read while the user still exists.
        const std::string file = m_copyUser->capitalRecord().path().toUTF8();
        m_copyUser.reset(); // which saves the copy's daily records
        std::filesystem::remove(file);
    }
    Date::resetViewDate();
}

void DailyRecordsBook::startPortfolio(const Date& today)
{
    user.reset(); // which saves its daily records: the new portfolio must not find them
    const std::string dataFolder = Platform::Instance()->dataDirectory(ui.productName()).toUTF8();
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) std::filesystem::remove_all(entry.path());
    // Set before the user is made, so that it starts on the test's day.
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

std::vector<std::string> DailyRecordsBook::rebuiltDayTexts()
{
    // The copy is made once and reused by later calls.
    if (!m_copyUser) {
        m_copy = addPortfolio(m_copyRoot, rebuiltName);
        m_copyUser = std::make_unique<SharePortfolioUser>(m_copy);
    }
    *m_copy = *portfolio;
    // The assignment overwrites the copy's name too, so its own is put back before its records are
    // touched.
    m_copy->name()->setValue(rebuiltName);
    // Every day erased from before any event, which forgets the first event
    // date too: the refresh builds them all as a load without a file does.
    m_copyUser->capitalRecord().removeDayCapsFrom(Date(1900, 1, 1));
    const SiteAskingScope asAtStartUp;
    m_copyUser->refreshCapitalRecords();
    return dayLines(m_copyUser->capitalRecord());
}

} // namespace Korvel::Test
