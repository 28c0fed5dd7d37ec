#include "records/capital/SharePortfolioCapitalRecordUser.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/PermissionNarrowing.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "records/RecordsFile.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace Korvel {

SharePortfolioCapitalRecordUser::SharePortfolioCapitalRecordUser(const String& portfolioName)
    : m_portfolioName(portfolioName), m_productName(UserInteraction::current().productName())
{
    m_path = pathFor(m_portfolioName);
    watchPrices();
}

SharePortfolioCapitalRecordUser::~SharePortfolioCapitalRecordUser()
{
    if (KorvelInternet::hasInstance()) KorvelInternet::Instance()->updater.removeObserver(this);
}

String SharePortfolioCapitalRecordUser::fileNameFor(const String& portfolioName)
{
    return safeFileName(portfolioName, capitalRecordFileSuffix);
}

// Asking the platform each time makes the Data folder again if it has gone.
String SharePortfolioCapitalRecordUser::pathFor(const String& portfolioName) const
{
    return Platform::Instance()->dataDirectory(m_productName) + fileNameFor(portfolioName);
}

// ---------------------------------------------------------------- file

void SharePortfolioCapitalRecordUser::load()
{
    // Name and all: decoding adds to the text a child already holds, so a name
    // left in place would be read back doubled and the file refused.
    m_dayCaps.clear();
    m_record.reset();
    m_firstEventKnown = false;
    m_standInDays.clear();
    m_buildAgainFrom.reset();
    narrowToRecordsBits();
    // Through a link, as before; a named pipe or a device would be opened in a
    // way that waits, and holds no records anyway.
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::path(m_path.toUTF8()), error)) {
        try {
            m_record.decodeFile(m_path);
            if (m_record.name()->value() != m_portfolioName)
                throw Exception(String(u"SharePortfolioCapitalRecordUser::load - clear and start again: ") +
                                m_record.name()->value());
            indexDayCaps();
        } catch (const Exception&) {
            // Derived data: a file that cannot serve is dropped and rebuilt from the records.
            clearDayCaps();
        }
    }
    m_record.name()->setValue(m_portfolioName);
    m_dirty = false;
}

// The index of the days, and of the days standing in as the file marks
// them. A day that is no date, or days out of order or repeated, make the
// file unusable: the index and the list could no longer agree, and an erase
// would leave stale days behind.
void SharePortfolioCapitalRecordUser::indexDayCaps()
{
    const unsigned count = m_record.dayCapCount();
    for (unsigned i = 0; i < count; ++i) {
        XMLDayCap* dayCap = m_record.dayCap(i);
        const Date day = dayCap->date()->dateValue();
        if (!m_dayCaps.empty() && !(m_dayCaps.rbegin()->first < day))
            throw Exception(String(u"SharePortfolioCapitalRecordUser::load - day out of order: ") +
                            dayCap->date()->value());
        m_dayCaps.emplace_hint(m_dayCaps.end(), day, dayCap);
        for (unsigned j = 0; j < dayCap->shareValCount(); ++j) {
            const XMLShareVal* shareVal = dayCap->shareVal(j);
            if (shareVal->standsIn()) m_standInDays[shareVal->code()->value()].insert(day);
        }
    }
}

void SharePortfolioCapitalRecordUser::save()
{
    // Whether written or not, and before a write that may fail: the records
    // file may have been made private while the program ran.
    narrowToRecordsBits();
    if (!m_dirty) return;
    m_path = pathFor(m_portfolioName);
    // Each portfolio's capital day by day is no more open than the records
    // it comes from; with no records file, made as that file will be.
    SafeFileWriter::write(m_path, [this](std::ostream& out) { m_record.encode(recordsDtdName, out); },
                          RecordsFile::recordsPermissionBits(m_productName));
    m_dirty = false;
}

// A file kept from a run when the records file was more open would otherwise
// stay so until a value in it changed, which for a portfolio of cash alone
// may be never. A file the user made narrower stays so, and without a records
// file there is nothing to narrow to: the next write makes it as that file
// will be.
void SharePortfolioCapitalRecordUser::narrowToRecordsBits() const
{
    if (const std::optional<unsigned> bits = RecordsFile::recordsPermissionBits(m_productName))
        narrowPermissions(m_path, *bits);
}

void SharePortfolioCapitalRecordUser::rename(const String& newName)
{
    if (newName == m_portfolioName) return;
    const String oldPath = m_path;
    const String newPath = pathFor(newName);
    m_portfolioName = newName;
    m_path = newPath;
    m_record.name()->setValue(newName);
    m_dirty = true;
    save();
    if (oldPath != m_path) std::remove(oldPath.toUTF8().c_str());
}

// ---------------------------------------------------------------- days

void SharePortfolioCapitalRecordUser::clearDayCaps()
{
    const String name = m_record.name()->value();
    m_dayCaps.clear();
    m_standInDays.clear();
    m_record.reset();
    m_record.name()->setValue(name);
}

void SharePortfolioCapitalRecordUser::removeDayCapsFrom(const Date& date)
{
    if (!m_firstEvent || !(*m_firstEvent < date)) m_firstEventKnown = false;
    forgetStandInsFrom(date);
    if (m_dayCaps.empty()) return;
    m_dirty = true;
    const auto from = m_dayCaps.lower_bound(date);
    if (from == m_dayCaps.begin()) {
        clearDayCaps();
        return;
    }
    // Later days first: they stand at the end of the list, where removal is quickest.
    for (auto day = m_dayCaps.end(); day != from;) {
        --day;
        m_record.removeDayCap(day->second);
    }
    m_dayCaps.erase(from, m_dayCaps.end());
}

// The days erased are valued afresh by the build that makes them again.
void SharePortfolioCapitalRecordUser::forgetStandInsFrom(const Date& date)
{
    for (auto code = m_standInDays.begin(); code != m_standInDays.end();) {
        std::set<Date>& days = code->second;
        days.erase(days.lower_bound(date), days.end());
        code = days.empty() ? m_standInDays.erase(code) : std::next(code);
    }
    if (m_buildAgainFrom && !(*m_buildAgainFrom < date)) m_buildAgainFrom.reset();
}

void SharePortfolioCapitalRecordUser::forgetStandIn(const String& code, const Date& date)
{
    const auto days = m_standInDays.find(code);
    if (days == m_standInDays.end()) return;
    days->second.erase(date);
    if (days->second.empty()) m_standInDays.erase(days);
}

void SharePortfolioCapitalRecordUser::removeDayCapsFromBetweenDays(const Date& date)
{
    if (!m_updating) {
        removeDayCapsFrom(date);
        return;
    }
    if (!m_eraseAfterDay || date < *m_eraseAfterDay) m_eraseAfterDay = date;
}

bool SharePortfolioCapitalRecordUser::removeDayCapsAskedFor()
{
    if (!m_eraseAfterDay) return false;
    const Date from = *m_eraseAfterDay;
    m_eraseAfterDay.reset();
    removeDayCapsFrom(from);
    return true;
}

bool SharePortfolioCapitalRecordUser::hasDayCapFor(const Date& date) const
{
    return m_dayCaps.count(date) != 0;
}

XMLDayCap* SharePortfolioCapitalRecordUser::dayCapFor(const Date& date) const
{
    const auto found = m_dayCaps.find(date);
    if (found == m_dayCaps.end())
        throw Exception(String(u"SharePortfolioCapitalRecordUser::dayCapFor - doesn't have one for ") +
                        date.toString(6));
    return found->second;
}

Date SharePortfolioCapitalRecordUser::firstDayCapDate() const
{
    return m_dayCaps.empty() ? Date() : m_dayCaps.begin()->first;
}

double SharePortfolioCapitalRecordUser::totalCapitalOn(const Date& date) const
{
    const XMLDayCap* dayCap = dayCapFor(date);
    double total = dayCap->cashTotal()->doubleValue();
    for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
        const XMLShareVal* shareVal = dayCap->shareVal(i);
        total += shareVal->number()->doubleValue() * shareVal->price()->doubleValue();
    }
    return total;
}

double SharePortfolioCapitalRecordUser::cashInjectedBetween(const Date& from, const Date& to) const
{
    double injected = 0.0;
    for (auto day = m_dayCaps.upper_bound(from); day != m_dayCaps.end() && day->first <= to; ++day)
        if (day->second->hasCashInjected()) injected += day->second->cashInjected()->doubleValue();
    return injected;
}

XMLDayCap* SharePortfolioCapitalRecordUser::dayCapForCreate(const Date& date)
{
    const auto found = m_dayCaps.find(date);
    if (found != m_dayCaps.end()) return found->second;
    XMLDayCap* dayCap = m_record.addDayCap();
    dayCap->date()->setValue(date.toString(0));
    m_dayCaps.emplace(date, dayCap);
    return dayCap;
}

void SharePortfolioCapitalRecordUser::removeDayCap(const Date& date)
{
    const auto found = m_dayCaps.find(date);
    if (found == m_dayCaps.end()) return;
    const XMLDayCap* dayCap = found->second;
    for (unsigned i = 0; i < dayCap->shareValCount(); ++i)
        if (dayCap->shareVal(i)->standsIn()) forgetStandIn(dayCap->shareVal(i)->code()->value(), date);
    m_record.removeDayCap(found->second);
    m_dayCaps.erase(found);
}

} // namespace Korvel
