#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/Decimal.h"
#include "internet/prices/PriceUpdater.h"
#include "records/capital/XMLSharePortfolioCapitalRecord.h"

#include <map>
#include <optional>
#include <set>

namespace Korvel {

class CapitalDaySources;
class ProgressReporter;
class SharePortfolioUser;
class XMLDayCap;

// The daily capital record of one portfolio, kept in its own file in the Data
// folder: one day record for every calendar day from the portfolio's first
// event on, indexed by day. It is derived data: a change to the portfolio's
// records erases the days from the earliest date the change touches, and the
// next refresh builds them again.
//
// The file is the portfolio's name, made safe for a file name, followed by
// "CapRecord.xml"; no name can place it outside the Data folder, and a name
// too long for a file name is shortened with a hash of the whole.
//
// Building the days (updateDayCaps) is on the GUI thread only, since it may
// show progress and ask about share splits; the price updater's worker only
// rewrites prices of days already built, through the observer operations.
// Callers hold the main mutex; the record has no lock of its own.
//
//   SharePortfolioCapitalRecordUser.cpp        the store: file, erasing, queries
//   SharePortfolioCapitalRecordUserBuild.cpp   building the missing days
//   SharePortfolioCapitalRecordUserPrices.cpp  watching the price updater
class SharePortfolioCapitalRecordUser : public PriceUpdater::PricesObserver
{
public:
    // Watches the price updater of the price service when one lives; else
    // from the first update of its days on.
    explicit SharePortfolioCapitalRecordUser(const String& portfolioName);
    // Does not save: the portfolio's owner decides when to. Stops watching.
    virtual ~SharePortfolioCapitalRecordUser();
    SharePortfolioCapitalRecordUser(const SharePortfolioCapitalRecordUser&) = delete;
    SharePortfolioCapitalRecordUser& operator=(const SharePortfolioCapitalRecordUser&) = delete;

    // Reads the file. A missing, unreadable or malformed file, or one that
    // belongs to another portfolio, leaves an empty record, rebuilt later.
    // A file more open than the records file is first narrowed to its bits.
    void load();
    // Writes the file when the record has changed since it was loaded or saved,
    // with the records file's bits. A failed write throws an Exception, leaves
    // the old file as it was and keeps the record changed, so the next save
    // tries again. The file there is narrowed first, as at the load.
    void save();
    // Moves the record to the file of the new name: the new file is written
    // first, then the old one deleted. The same name changes nothing.
    void rename(const String& newName);

    // Erases the day records from the date on; the record counts as changed
    // whenever it had any day, even when nothing lay on or after the date.
    void removeDayCapsFrom(const Date& date);
    bool hasDayCapFor(const Date& date) const;
    // Throws an Exception when the day has no record.
    XMLDayCap* dayCapFor(const Date& date) const;
    // The first day with a record; Date() when there is none.
    Date firstDayCapDate() const;
    // The day's cash plus Number x Price of each of its shares; throws as dayCapFor.
    double totalCapitalOn(const Date& date) const;
    // The cash paid in less the cash taken out on the days after from, up to and including to.
    double cashInjectedBetween(const Date& from, const Date& to) const;
    // The day's record, made (empty but for its Date) and appended when absent.
    XMLDayCap* dayCapForCreate(const Date& date);
    void removeDayCap(const Date& date);
    // Erases the day records from the date, as removeDayCapsFrom does, once no
    // day is being built: at once outside updateDayCaps; within it after the
    // day being built, and the build goes on from the first day erased. A
    // split answer recorded while a day is built may change days built before.
    void removeDayCapsFromBetweenDays(const Date& date);

    // ---- Building the days
    // Builds every missing day from the one after the last record up to the
    // current date; a portfolio without records starts at its earliest event.
    // Days after the system's today, left by a run under a clock set ahead,
    // are removed first.
    // A build that may ask the site shows more than 14 days behind a progress
    // display; one from the prices held shows none. A day that fails
    // is removed and the failure passed on; the days before it stay. A call
    // made while the days are being built, or by a worker (quietMode), does
    // nothing: the next refresh on the GUI thread builds them.
    // Outside SiteAskingScope (a booking, a view), the build never waits on
    // the quote site: at the first day a close is not held for, the closes the day
    // lacks go to the price updater, the day is not written and the build
    // ends there, the days before it kept. The record then awaits those
    // closes (awaitsCloseOf); the price service asks the site for no close
    // of a code on its way to the updater, whoever reads it, and a build
    // before they come shows no progress: they come from the updater's
    // thread, whose answers (PricesObserver::historyArrived) tell when to
    // build again. A close that cannot be had now, however it was not had,
    // is valued at the portfolio's own trade, as a build that may ask the
    // site values it, and the day written; unless that trade is the price
    // for good (SharePortfolioUser::tradeIsPriceForGood), its share value is
    // marked as standing in (XMLShareVal::standsIn). The mark is kept in the file, so that in this
    // run or a later one the day is built again once its close comes
    // (historyArrived) or is asked for again (askFailedClosesAgain).
    void updateDayCaps(SharePortfolioUser* portfolio);
    // A page of the code's history came (PricesObserver, on the updater's
    // thread; the main window asks too, before it looks whether the record
    // awaits closes): when the cache now holds the close of a day standing
    // in for it, or its trade is now the price for good, the record awaits a build,
    // which builds the days from that one on again. Looks only at the days
    // standing in for the code.
    void historyArrived(const String& code) override;
    // Whether the next build starts again at a day whose close has come.
    bool buildsDaysAgain() const { return m_buildAgainFrom.has_value(); }
    // At a start, on going online and at the user's Refresh Prices: the days
    // standing in whose closes the cache holds now are built again by the
    // next build, from the first of them; the closes it lacks are asked of
    // the price updater, without waiting, while the program is online, and
    // historyArrived has their days built when they come. The days keep
    // their values meanwhile. True when the next build starts again at a day.
    bool askFailedClosesAgain();
    // Whether the last build stopped at a day for a close of the code (any
    // code) that the price updater was asked for.
    bool awaitsCloseOf(const String& code) const { return m_closesAwaited.count(code) != 0; }
    bool awaitsCloses() const { return !m_closesAwaited.empty(); }
    // Whether the day's record is one the last build left unwritten for those
    // closes: its figures are not known yet, rather than none. A day without a
    // record for any other reason (before the first event, a build that
    // failed) is not awaited.
    bool awaitsDay(const Date& date) const;
    // The first day updateDayCaps builds.
    Date nextDayNeeded(const SharePortfolioUser* portfolio) const;
    // The date of the portfolio's first event (SharePortfolioUser::findFirstEventDate),
    // found at the first call after a load and kept: every refresh asks for it, and
    // finding it reads every event. A change to the portfolio's records erases the
    // days from the earliest date it touches, so an erase from the kept date or
    // before it (an event recorded before it, the first event moved or removed)
    // forgets it; a change on a later day cannot move it.
    std::optional<Date> firstEventDate(const SharePortfolioUser& portfolio) const;

    // ---- Prices observer: rewrites the Price of the code in one day record
    // when the day holds the code. A current price belongs to the system's
    // today, so it is written only while no view date is set; a price of 0
    // is no price and is ignored. A price the day holds already, whatever
    // the form of its text, leaves the record unchanged, unless the day's
    // price stood in for it: the market's price takes the trade's place.
    void currentPriceChanged(const String& code, double price) override;
    void historicalPriceChanged(const String& code, const Date& date, double price) override;

    bool isDirty() const { return m_dirty; }
    const String& path() const { return m_path; }
    const String& portfolioName() const { return m_portfolioName; }
    const XMLSharePortfolioCapitalRecord& record() const { return m_record; }

    // The file name of a portfolio's record within the Data folder.
    static String fileNameFor(const String& portfolioName);

private:
    void removeDaysAfterToday();
    void removeDaysBeforeFirstEvent(const SharePortfolioUser& portfolio);
    void removeDaysWhoseClosesCame();
    void forgetStandInsFrom(const Date& date);
    void forgetStandIn(const String& code, const Date& date);
    // The code's days standing in, built again from the first whose close
    // has come; with askUpdater the closes of the days before it are asked for.
    void buildStandInsAgain(const String& code, const std::set<Date>& days, bool askUpdater);
    void buildDayCaps(SharePortfolioUser* portfolio, ProgressReporter* progress);
    // Carries out an erase asked for while a day was built; false when none was.
    bool removeDayCapsAskedFor();
    // False, the day's record left incomplete, when a close of the day is on its way.
    bool buildDayCap(const Date& date, CapitalDaySources& sources, ProgressReporter* progress);
    // standsIn: the price is a trade standing in for a close not had.
    void appendShareVal(const Date& date, XMLDayCap* dayCap, const String& code, const Decimal& number,
                        double price, bool standsIn);
    void setPriceOn(const Date& date, const String& code, double price);
    // Registers with the price updater when a service lives and has not got
    // the record yet (one made after the record, or again after a reset).
    void watchPrices();
    String pathFor(const String& portfolioName) const;
    // Takes from the file the permission bits the records file lacks, without writing it.
    void narrowToRecordsBits() const;
    void indexDayCaps();
    void clearDayCaps();

    XMLSharePortfolioCapitalRecord m_record;
    std::map<Date, XMLDayCap*> m_dayCaps; // not owning: m_record owns the day records
    String m_path;
    String m_portfolioName;
    bool m_dirty = false;
    // The kept first event date, when m_firstEventKnown; found again otherwise.
    mutable bool m_firstEventKnown = false;
    mutable std::optional<Date> m_firstEvent;
    // Set while updateDayCaps runs: the progress display and the split
    // question run event loops in which a second update could otherwise start
    // on the records being built.
    bool m_updating = false;
    // The first day to erase once the day being built is done (removeDayCapsFromBetweenDays).
    std::optional<Date> m_eraseAfterDay;
    // The codes whose closes the last build stopped for (updateDayCaps), and
    // the day it stopped at, the first it left unwritten.
    std::set<String> m_closesAwaited;
    std::optional<Date> m_firstDayAwaited;
    // The days whose share value of each code is marked as standing in, as
    // the day records say: read at the load, and kept as days are built,
    // erased or given the market's price. And the first of them whose close
    // has come since, from which the next build starts again.
    std::map<String, std::set<Date>> m_standInDays;
    std::optional<Date> m_buildAgainFrom;
    // The main window's title names the product folder; taken once, so that a
    // save late in shutdown does not need the window any more.
    String m_productName;
};

} // namespace Korvel
