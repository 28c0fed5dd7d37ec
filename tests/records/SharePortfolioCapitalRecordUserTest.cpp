// The capital record store of one portfolio: its file, loading, saving,
// renaming, erasing and the queries.
#include "support/RecordsBuilders.h"

#include "foundation/xml/ElementPool.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "support/TestEnvironment.h"
#include "support/RecordingUserInteraction.h"
#include "support/WriteBreakage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

Date june(int day)
{
    return Date(2006, 6, day);
}

// Days 1 to 10 June: cash 100 x day; cash injected equal to the day on even days only.
void fillJune(SharePortfolioCapitalRecordUser& store)
{
    for (int day = 1; day <= 10; ++day) {
        XMLDayCap* dayCap = store.dayCapForCreate(june(day));
        // Odd days inject 0, so 1 to 10 June hold 2 + 4 + 6 + 8 + 10 = 30 injected in all. The
        // cash injection tests take their sums from this pattern.
        setDayCash(dayCap, 100.0 * day, day % 2 == 0 ? day : 0);
        // The price equals the day, so each day has its own total: day 7 is worth 700 cash + 10 x
        // 7 = 770. A day mixed up with another would show in its total.
        addShareValue(dayCap, u"ABC", 10, day);
    }
}

// Marks the record changed the way an erase from a day after the last does.
void markChanged(SharePortfolioCapitalRecordUser& store)
{
    // No day of the tests lies this late, so nothing is erased and only the changed mark is set.
    // The record must hold at least one day: on an empty one the same call leaves the store
    // unchanged, and a save after it would write nothing.
    store.removeDayCapsFrom(Date(2100, 1, 1));
}

// Each test starts with an empty data folder and must end with as many day elements in use as it
// began with, so a store that keeps or loses elements fails its test in TearDown. Stores therefore
// have to be gone by the end of the test body. TearDown also undoes the ways in which the failed
// write tests break the folder, so that a test which stops halfway doesn't spoil the next one.
class CapitalRecordStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataFolder = Platform::Instance()->dataDirectory(ui.productName()).toUTF8();
        // Files of an earlier test would otherwise be loaded by a store of the same name, and
        // would upset the tests that count or list the files here.
        for (const auto& entry : fs::directory_iterator(dataFolder)) fs::remove_all(entry.path());
        // The pool is shared by the whole process, so the count is compared with this starting
        // value and not with zero.
        dayCapsInUse = ElementPool<XMLDayCap>::instance().inUseCount();
    }
    void TearDown() override
    {
        // -1 turns the forced write failures off again. It comes first because the setting is
        // static and would outlive the test.
        SafeFileWriter::failWritesAfter(-1);
        ::chmod(dataFolder.c_str(), 0755);
        // With an error code the check doesn't throw when the path is missing.
        std::error_code ignored;
        // A regular file in the folder's place means that a breakage was not mended. The trailing
        // "/" is cut because a path ending in one can't name a regular file.
        if (fs::is_regular_file(dataFolder.substr(0, dataFolder.size() - 1), ignored)) {
            // The file has to go first, since a folder can't be renamed onto a file.
            fs::remove(dataFolder.substr(0, dataFolder.size() - 1));
            fs::rename(asideFolder(), dataFolder.substr(0, dataFolder.size() - 1));
        }
        // The locals of the test body are destroyed by now, so a difference means elements that
        // were never given back, or given back too often.
        EXPECT_EQ(ElementPool<XMLDayCap>::instance().inUseCount(), dayCapsInUse);
    }

    // Good only for names that need no escaping or shortening; for others the tests ask the store
    // for its path.
    std::string recordFile(const std::string& name) const { return dataFolder + name + "CapRecord.xml"; }
    // A sibling of the data folder: ".../Data/" gives ".../Data.aside".
    std::string asideFolder() const { return dataFolder.substr(0, dataFolder.size() - 1) + ".aside"; }

    // A store of the portfolio, saved once with days 1 to 10 June.
    std::unique_ptr<SharePortfolioCapitalRecordUser> savedStore(const String& name)
    {
        auto store = std::make_unique<SharePortfolioCapitalRecordUser>(name);
        store->load();
        fillJune(*store);
        // Must follow the filling, as an empty record can't be marked this way, and save() writes
        // only a changed store.
        markChanged(*store);
        store->save();
        return store;
    }

    RecordingUserInteraction ui;
    std::string dataFolder; // with a trailing "/"
    size_t dayCapsInUse = 0;
};

} // namespace

TEST_F(CapitalRecordStore, FileIsTheSafeNameInTheDataFolder)
{
    struct Case
    {
        const char16_t* name;
        const char* fileName;
    };
    // Expected escapes: a "/" becomes %2F anywhere, and a leading "." becomes %2E, while a later
    // "." stays. So "../x" turns into "%2E.%2Fx", one plain file name that can't climb out of the
    // folder. Spaces, "&", "<" and ">" are kept.
    const Case cases[] = {
        {u"Main", "MainCapRecord.xml"},
        {u"R&D <fund>", "R&D <fund>CapRecord.xml"},
        {u"../x", "%2E.%2FxCapRecord.xml"},
        {u"a/b", "a%2FbCapRecord.xml"},
        {u"/etc/passwd", "%2Fetc%2FpasswdCapRecord.xml"},
    };
    for (const Case& c : cases) {
        auto store = savedStore(c.name);
        EXPECT_EQ(store->path().toUTF8(), dataFolder + c.fileName);
        EXPECT_TRUE(fs::is_regular_file(dataFolder + c.fileName)) << c.fileName;
    }
    // Nothing reached outside the Data folder.
    const fs::path product = fs::path(dataFolder).parent_path().parent_path();
    // The walk starts one level above the data folder. parent_path() is taken twice because the
    // first call only drops the trailing "/".
    for (const auto& entry : fs::recursive_directory_iterator(product)) {
        if (entry.is_regular_file()) {
            // The file must lie directly in the data folder, so a name such as "a/b" that made a
            // subfolder would fail as well.
            EXPECT_EQ(entry.path().parent_path(), fs::path(dataFolder).parent_path()) << entry.path();
        }
    }
}

TEST_F(CapitalRecordStore, SavesOnlyWhenChangedAndLoadsBackWhatItSaved)
{
    SharePortfolioCapitalRecordUser store(u"Main");
    store.load();
    EXPECT_FALSE(store.isDirty());
    // Nothing has changed since the load, so this save must not even create the file.
    store.save();
    EXPECT_FALSE(fs::exists(recordFile("Main")));

    fillJune(store);
    markChanged(store);
    EXPECT_TRUE(store.isDirty());
    store.save();
    EXPECT_FALSE(store.isDirty());
    const std::string written = readFile(recordFile("Main"));
    EXPECT_TRUE(xmllintAcceptsFile(recordFile("Main")));

    SharePortfolioCapitalRecordUser again(u"Main");
    again.load();
    EXPECT_FALSE(again.isDirty());
    EXPECT_EQ(again.record().dayCapCount(), 10u);
    EXPECT_EQ(again.firstDayCapDate(), june(1));
    EXPECT_EQ(again.totalCapitalOn(june(7)), store.totalCapitalOn(june(7)));
    EXPECT_EQ(again.cashInjectedBetween(june(1), june(10)), 2.0 + 4 + 6 + 8 + 10);
    // Marked without a real change, so that the save does write. Equal bytes afterwards show that
    // loading and saving lose or reorder nothing.
    markChanged(again);
    again.save();
    EXPECT_EQ(readFile(recordFile("Main")), written);
}

TEST_F(CapitalRecordStore, LoadingAgainReadsTheFileAgain)
{
    auto store = savedStore(u"Main");
    // Leaves days 1 to 5 in memory and 10 in the file, so the count after loading tells which of
    // the two was used.
    store->removeDayCapsFrom(june(6));
    store->load(); // the unsaved erase is undone by the file
    // A second load must replace the record and not add to it: days read twice would give 20 or
    // clash.
    store->load();
    EXPECT_EQ(store->record().name()->value(), String(u"Main"));
    EXPECT_EQ(store->record().dayCapCount(), 10u);
    EXPECT_TRUE(store->hasDayCapFor(june(10)));
    EXPECT_FALSE(store->isDirty());
}

TEST_F(CapitalRecordStore, TotalCapitalIsCashPlusNumberTimesPrice)
{
    SharePortfolioCapitalRecordUser store(u"Main");
    store.load();
    XMLDayCap* day = store.dayCapForCreate(june(30));
    EXPECT_EQ(day->date()->value(), String(u"30/6/2006"));
    // Asking again returns the same element, so a day never gets two records.
    EXPECT_EQ(store.dayCapForCreate(june(30)), day);
    // The 5000 injected is part of the day's cash history, not of its capital: the expected total
    // below leaves it out.
    setDayCash(day, 3735.55, 5000);
    addShareValue(day, u"ABC.AX", 1000, 1.25);
    addShareValue(day, u"XYZ", 10, 2.5);
    EXPECT_DOUBLE_EQ(store.totalCapitalOn(june(30)), 3735.55 + 1250 + 25); // 5010.55
}

TEST_F(CapitalRecordStore, QueriesOfDaysWithoutARecord)
{
    SharePortfolioCapitalRecordUser store(u"Main");
    store.load();
    // An empty record answers with a default date instead of throwing, unlike the queries for one
    // day's figures below.
    EXPECT_EQ(store.firstDayCapDate(), Date());
    EXPECT_FALSE(store.hasDayCapFor(june(1)));
    try {
        store.dayCapFor(june(1));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // rfind with position 0 yields 0 only when the message begins with this text; the date
        // after it is left open.
        EXPECT_EQ(e.message.toUTF8().rfind("SharePortfolioCapitalRecordUser::dayCapFor - doesn't have one for ", 0), 0u)
            << e.message.toUTF8();
    }
    EXPECT_THROW(store.totalCapitalOn(june(1)), Exception);
    fillJune(store);
    EXPECT_TRUE(store.hasDayCapFor(june(10)));
    EXPECT_FALSE(store.hasDayCapFor(june(11)));
    store.removeDayCap(june(11)); // none: nothing happens
    store.removeDayCap(june(10));
    EXPECT_FALSE(store.hasDayCapFor(june(10)));
    EXPECT_EQ(store.record().dayCapCount(), 9u);
}

TEST_F(CapitalRecordStore, RemovingDaysFromADate)
{
    struct Case
    {
        const char* what;
        Date from;
        unsigned daysLeft;
    };
    const Case cases[] = {
        {"before the first day: all go, the name stays", Date(2006, 5, 25), 0},
        {"the first day", june(1), 0},
        {"a day with a record: it and every later one", june(5), 4},
        {"the last day", june(10), 9},
        {"after the last day: nothing, but changed", june(15), 10},
    };
    // Nothing is saved in this loop, so each new store loads no file and starts empty.
    for (const Case& c : cases) {
        SharePortfolioCapitalRecordUser store(u"Main");
        store.load();
        fillJune(store);
        store.removeDayCapsFrom(c.from);
        EXPECT_TRUE(store.isDirty()) << c.what;
        EXPECT_EQ(store.record().dayCapCount(), c.daysLeft) << c.what;
        EXPECT_EQ(store.record().name()->value(), String(u"Main")) << c.what;
        // Erasing always leaves the earliest days, so a day survives exactly when its number is at
        // most daysLeft: from 5 June, days 1 to 4 remain.
        for (int day = 1; day <= 10; ++day)
            EXPECT_EQ(store.hasDayCapFor(june(day)), unsigned(day) <= c.daysLeft) << c.what << " day " << day;
        if (c.daysLeft > 0) {
            EXPECT_EQ(store.firstDayCapDate(), june(1));
        }
        // The list and the index still agree: the days left are the first ones, in order.
        for (unsigned i = 0; i < c.daysLeft; ++i)
            EXPECT_EQ(store.record().dayCap(i), store.dayCapFor(june(int(i) + 1))) << c.what;
    }
}

TEST_F(CapitalRecordStore, RemovingFromAnEmptyRecordChangesNothing)
{
    SharePortfolioCapitalRecordUser store(u"Main");
    store.load();
    store.removeDayCapsFrom(june(1));
    EXPECT_FALSE(store.isDirty());
}

TEST_F(CapitalRecordStore, CashInjectedAfterOneDayUpToAnother)
{
    SharePortfolioCapitalRecordUser store(u"Main");
    store.load();
    fillJune(store); // 2, 4, 6, 8 and 10 injected on the even days
    struct Case
    {
        Date from;
        Date to;
        double injected;
    };
    const Case cases[] = {
        {june(3), june(5), 4},              // 4 and 5 June: 4 + none
        {june(2), june(4), 4},              // from is excluded, to included
        {Date(2006, 5, 20), june(5), 6},    // before the first record: from 1 June, 2 + 4
        {june(5), june(5), 0},
        {june(6), june(3), 0},              // an empty span
        {june(8), Date(2006, 7, 1), 10},    // 10 June: to lies past the last record
        {june(10), Date(2006, 7, 1), 0},    // nothing after the last record
        {Date(2006, 6, 20), Date(2006, 7, 1), 0}, // from past the last record: no day of 1-10 June counts
    };
    // Sums of small whole numbers are exact in a double, so plain equality is enough.
    for (const Case& c : cases)
        EXPECT_EQ(store.cashInjectedBetween(c.from, c.to), c.injected)
            << c.from.toString(0).toUTF8() << " - " << c.to.toString(0).toUTF8();
}

TEST_F(CapitalRecordStore, FileThatCannotServeIsDiscardedAndRebuilt)
{
    // A correct start of the document, so that a case fails to load for its own reason and not for
    // a bad heading.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE SharePortfolioCapitalRecord SYSTEM \"Korvel Records.dtd\">\n";
    auto day = [](const char* date) {
        return std::string("<DayCap><Date>") + date + "</Date><Constant>1.00</Constant></DayCap>";
    };
    struct Case
    {
        const char* what;
        std::string document;
    };
    const Case cases[] = {
        {"another portfolio's record",
         head + "<SharePortfolioCapitalRecord><String>Other</String>" + day("1/6/2006") +
             "</SharePortfolioCapitalRecord>"},
        {"not well-formed", head + "<SharePortfolioCapitalRecord><String>Main</String><DayCap>"},
        {"not a capital record", head + "<Portfolios></Portfolios>"},
        {"a day that is no date",
         head + "<SharePortfolioCapitalRecord><String>Main</String>" + day("1/6/2006") + day("June 2") +
             "</SharePortfolioCapitalRecord>"},
        {"days out of order",
         head + "<SharePortfolioCapitalRecord><String>Main</String>" + day("2/6/2006") + day("1/6/2006") +
             "</SharePortfolioCapitalRecord>"},
        {"a day twice",
         head + "<SharePortfolioCapitalRecord><String>Main</String>" + day("1/6/2006") + day("1/6/2006") +
             "</SharePortfolioCapitalRecord>"},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        // Also overwrites the good file that the case before saved.
        writeFile(recordFile("Main"), c.document);
        SharePortfolioCapitalRecordUser store(u"Main");
        store.load();
        EXPECT_EQ(store.record().dayCapCount(), 0u) << c.what;
        EXPECT_FALSE(store.hasDayCapFor(june(1))) << c.what;
        // The name is the one the store was made with, even where the file said "Other".
        EXPECT_EQ(store.record().name()->value(), String(u"Main")) << c.what;
        // Discarding a file doesn't count as a change, so the rejected file stays on disk until
        // days are added and saved.
        EXPECT_FALSE(store.isDirty()) << c.what;

        // The rebuilt record overwrites the file at the next save.
        fillJune(store);
        markChanged(store);
        store.save();
        SharePortfolioCapitalRecordUser again(u"Main");
        again.load();
        EXPECT_EQ(again.record().dayCapCount(), 10u) << c.what;
    }
}

TEST_F(CapitalRecordStore, RenameMovesTheRecordToTheNewFile)
{
    auto store = savedStore(u"Old");
    // The rename writes the new file itself: it is there, and the store unchanged, without a call
    // to save().
    store->rename(u"New");
    EXPECT_FALSE(fs::exists(recordFile("Old")));
    ASSERT_TRUE(fs::exists(recordFile("New")));
    EXPECT_FALSE(store->isDirty());
    EXPECT_EQ(store->portfolioName(), String(u"New"));

    SharePortfolioCapitalRecordUser again(u"New");
    again.load();
    // The name inside the file has to change along with the file name, since a record that names
    // another portfolio is discarded on loading and its days would be lost.
    EXPECT_EQ(again.record().name()->value(), String(u"New"));
    EXPECT_EQ(again.record().dayCapCount(), 10u);
}

TEST_F(CapitalRecordStore, LongNamesAreSavedReloadedAndRenamed)
{
    String euros;
    // Three bytes each in UTF-8, so 100 characters fill 300 bytes: the limit has to be kept in
    // bytes, not characters.
    for (int i = 0; i < 100; ++i) euros += u"\u20ac";
    // With "CapRecord.xml" the first three fill 241, 242 and 255 bytes; the others are too long as they stand.
    const std::vector<String> names = {String(228, u'a'), String(229, u'b'), String(242, u'c'),
                                       String(255, u'd'), String(300, u'e'), euros};
    // Reads through a new store, so the count comes from the file and not from memory.
    const auto reloadedDays = [](const String& name) {
        SharePortfolioCapitalRecordUser reloaded(name);
        reloaded.load();
        return reloaded.record().dayCapCount();
    };
    for (const String& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " characters");
        try {
            auto store = savedStore(name);
            // 255 bytes is the usual limit for one file name on Linux file systems.
            EXPECT_LE(fs::path(store->path().toUTF8()).filename().string().size(), 255u);
            EXPECT_EQ(reloadedDays(name), 10u);
            const String firstPath = store->path();

            // Renamed to a long name that begins alike, and back.
            const String longer = name + String(60, u'z');
            // Both names share their whole beginning. If a long name were merely cut off, the two
            // could get the same file, and the check that the first path is gone would fail.
            store->rename(longer);
            EXPECT_FALSE(fs::exists(firstPath.toUTF8()));
            EXPECT_EQ(reloadedDays(longer), 10u);
            store->rename(name);
            // A name must lead to the same path every time, or a later run wouldn't find its
            // record.
            EXPECT_EQ(store->path(), firstPath);
            markChanged(*store);
            store->save();
            EXPECT_EQ(reloadedDays(name), 10u);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.message.toUTF8();
        }
    }
    // One file for each name: no two names share a file, and the renames left none behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dataFolder), fs::directory_iterator()), long(names.size()));
}

TEST_F(CapitalRecordStore, RenameToTheSameNameDoesNothing)
{
    auto store = savedStore(u"Main");
    const std::string before = readFile(recordFile("Main"));
    // Writing the new file and then removing the old one would delete the record here, as both are
    // the same file.
    store->rename(u"Main");
    EXPECT_TRUE(fs::exists(recordFile("Main")));
    EXPECT_EQ(readFile(recordFile("Main")), before);
    EXPECT_FALSE(store->isDirty());
}

// ---------------------------------------------------------------- failed writes

TEST_F(CapitalRecordStore, FailedSaveThrowsKeepsTheOldFileAndRetriesLater)
{
    for (const WriteBreakage& breakage : writeBreakages()) {
        SCOPED_TRACE(breakage.what);
        // From the second breakage on, the file holds the five days saved last. Filling adds the
        // missing 6 to 10 June, so each round starts from ten days again.
        auto store = savedStore(u"Main");
        const std::string oldBytes = readFile(recordFile("Main"));
        store->removeDayCapsFrom(june(6)); // the change: five days fewer

        // False means that this breakage has no effect here, as when root ignores folder
        // permissions. It is mended all the same, since it may have been partly made.
        if (!breakage.breakWriting(dataFolder, asideFolder())) {
            breakage.mend(dataFolder, asideFolder());
            std::cout << "[ NOTE     ] " << breakage.what << ": cannot stop writes here (root)\n";
            store.reset();
            continue;
        }
        EXPECT_THROW(store->save(), Exception);
        EXPECT_TRUE(store->isDirty());
        // While broken, the old file may lie in the folder moved aside, so the breakage tells
        // where to look.
        EXPECT_EQ(readFile(breakage.oldFolder(dataFolder, asideFolder()) + "MainCapRecord.xml"), oldBytes);
        EXPECT_THROW(store->save(), Exception); // still changed: tried again, failing again
        breakage.mend(dataFolder, asideFolder());

        EXPECT_EQ(readFile(recordFile("Main")), oldBytes);
        // The same store saves without a new change: the failed attempts kept it marked as
        // changed.
        store->save();
        EXPECT_FALSE(store->isDirty());
        SharePortfolioCapitalRecordUser again(u"Main");
        again.load();
        EXPECT_EQ(again.record().dayCapCount(), 5u);
        // No temporary file is left behind.
        for (const auto& entry : fs::directory_iterator(dataFolder)) {
            // A leading "." marks the temporary files of the writer, which failed saves must clear
            // away too.
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        }
    }
}

TEST_F(CapitalRecordStore, FailedRenameKeepsTheOldFile)
{
    auto store = savedStore(u"Old");
    const std::string oldBytes = readFile(recordFile("Old"));
    // 0 lets not even the first write through, so the rename fails before the new file exists.
    SafeFileWriter::failWritesAfter(0);
    EXPECT_THROW(store->rename(u"New"), Exception);
    SafeFileWriter::failWritesAfter(-1);
    EXPECT_EQ(readFile(recordFile("Old")), oldBytes);
    EXPECT_FALSE(fs::exists(recordFile("New")));
    EXPECT_TRUE(store->isDirty());
    // The store already goes by the new name although rename() threw, so an ordinary save
    // completes the move to the new file.
    store->save();
    EXPECT_TRUE(fs::exists(recordFile("New")));
}
