// The price cache: its files, loading and saving, the cached-price queries and
// setters, the delisted mark, clearing, failed saves, and the record pool.
#include "PriceServiceFixture.h"

#include "foundation/Exception.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/xml/ElementPool.h"
#include "internet/prices/PriceRecords.h"
#include "internet/prices/XMLShareValue.h"
#include "internet/prices/XMLShareValues.h"
#include "support/FailureText.h"
#include "support/FileIdentity.h"
#include "support/TestEnvironment.h"
#include "support/WriteBreakage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

// The first days the tests use, 3 to 5 January 2006, are a Tuesday to a Thursday, so no weekend
// rule touches them.
Date january(int day)
{
    return Date(2006, 1, day);
}

class PriceCache : public PriceServiceFixture
{
protected:
    // Goes round the service, straight to the file. The text counts only if the service has not
    // yet loaded the code, so tests call this before first asking about the code, or after
    // restart().
    void writeCacheFile(const std::string& code, const std::string& text) { writeFile(cacheFile(code), text); }
};

} // namespace

// ---------------------------------------------------------------- the file format

TEST(PriceCacheFormat, OneDayIsWrittenWithFourDecimalsAndReadBack)
{
    struct Case
    {
        const char* what;
        Date day;
        PriceRecord record;
        std::string written;
    };
    // The figures have at most four decimals, so the written text loses nothing and the record
    // read back can equal the one set. 2147483647 is the largest 32-bit signed volume.
    const Case cases[] = {
        {"prices and a volume", january(3), {12.34, 12.5, 12.1, 950},
         shareValue("3/1/2006", "12.3400", "12.5000", "12.1000", "950")},
        {"below one, no volume", Date(2006, 12, 25), {0.5, 0.505, 0.4999, 0},
         shareValue("25/12/2006", "0.5000", "0.5050", "0.4999", "0")},
        {"a leap day, large figures", Date(2024, 2, 29), {10234.5, 10300, 10100.25, 2147483647},
         shareValue("29/2/2024", "10234.5000", "10300.0000", "10100.2500", "2147483647")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XMLShareValue* value = static_cast<XMLShareValue*>(XMLShareValue::create());
        value->setRecord(c.day, c.record);
        std::ostringstream out;
        value->writeElement(out);
        EXPECT_EQ(out.str(), c.written);

        // Read from the same element that was written, not from the text in out: this checks that
        // setRecord and priceRecord agree.
        const PriceRecord read = value->priceRecord();
        EXPECT_EQ(value->date()->dateValue(), c.day);
        EXPECT_DOUBLE_EQ(read.close, c.record.close);
        EXPECT_DOUBLE_EQ(read.high, c.record.high);
        EXPECT_DOUBLE_EQ(read.low, c.record.low);
        EXPECT_EQ(read.volume, c.record.volume);
        // These tests have no fixture to count elements, so each gives its own back. The checks
        // above are EXPECTs, which go on after a failure and so still reach this line.
        value->release();
    }
}

TEST(PriceCacheFormat, RecordElementsComeFromThePoolABlockAtATime)
{
    ElementPool<XMLShareValue>& pool = ElementPool<XMLShareValue>::instance();
    // Use up what earlier tests left free, so the next object needs a new block.
    std::vector<XMLElement*> taken;
    // Ends with no object free. On a pool without a block the first create() makes one and leaves
    // 99 free, so the loop runs 100 times.
    do {
        taken.push_back(XMLShareValue::create());
    } while (pool.freeCount() != 0);
    // Counted only now, with nothing free, so that the very next create() has to add a block.
    const size_t blocks = pool.blockCount();

    taken.push_back(XMLShareValue::create());
    EXPECT_EQ(pool.blockCount(), blocks + 1);
    // A block holds 100 objects: one is handed out and 99 stay free.
    EXPECT_EQ(pool.freeCount(), 99u);

    auto* released = static_cast<XMLShareValue*>(taken.back());
    // Leaves a text behind, so that an object handed out again without being emptied would show
    // it.
    released->close()->setValue(u"1.0000");
    released->release();
    // The object released last comes back first, although 99 others are free. It is still the last
    // pointer in taken, so it is not pushed again: the loop below would release it twice.
    auto* again = static_cast<XMLShareValue*>(XMLShareValue::create());
    EXPECT_EQ(again, released);
    EXPECT_TRUE(again->close()->value().empty()) << "handed out again emptied";
    for (XMLElement* value : taken) value->release();
    EXPECT_EQ(pool.blockCount(), blocks + 1) << "the pool never shrinks before freePool";
}

// ---------------------------------------------------------------- loading

TEST_F(PriceCache, LoadingAFile)
{
    const std::string twoDays = shareValue("3/1/2006", "12.3400", "12.5000", "12.1000", "950") +
                                shareValue("4/1/2006", "12.5000", "12.6000", "12.2000", "800");
    struct Case
    {
        const char* what;
        std::string file;
        std::vector<std::pair<Date, double>> closes; // every day the entry must hold
        std::vector<Date> absent;
        bool bad;
        bool rewrittenAtSave; // the load changed the entry
    };
    // A close of 0 marks a delisted code only when its day is the file's only one. 3 January alone
    // at 0.0000 gives a bad entry without days; beside 4 January at 1.0000 it remains a price of
    // 0.
    const Case cases[] = {
        {"two days", cacheFileText("BHP.AX", twoDays), {{january(3), 12.34}, {january(4), 12.5}}, {january(5)},
         false, false},
        {"a day listed twice keeps the later one",
         cacheFileText("BHP.AX", shareValue("3/1/2006", "1.0000", "0", "0", "0") +
                                     shareValue("3/1/2006", "2.0000", "0", "0", "0")),
         {{january(3), 2.0}}, {}, false, false},
        {"the older delisted mark: one day whose close is 0",
         cacheFileText("BHP.AX", shareValue("3/1/2006", "0.0000", "1.0000", "1.0000", "5")), {}, {january(3)}, true,
         true},
        {"a close of 0 among other days is a price",
         cacheFileText("BHP.AX", shareValue("3/1/2006", "0.0000", "0", "0", "0") +
                                     shareValue("4/1/2006", "1.0000", "0", "0", "0")),
         {{january(3), 0.0}, {january(4), 1.0}}, {}, false, false},
        {"IsBad=\"true\"", cacheFileText("BHP.AX", twoDays, " IsBad=\"true\""), {{january(3), 12.34}}, {}, true,
         false},
        {"IsBad=\"TRUE\" is not the mark", cacheFileText("BHP.AX", twoDays, " IsBad=\"TRUE\""),
         {{january(3), 12.34}}, {}, false, false},
        {"IsBad=\"1\" is not the mark", cacheFileText("BHP.AX", twoDays, " IsBad=\"1\""), {{january(3), 12.34}}, {},
         false, false},
        {"a file naming another code belongs to its file's code", cacheFileText("RIO.AX", twoDays),
         {{january(3), 12.34}, {january(4), 12.5}}, {}, false, false},
        {"a file that is not well-formed",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ShareValues><String>BHP.AX</String><ShareValue>", {},
         {january(3)}, false, false},
        {"a date that does not read ends the load after the days before it",
         cacheFileText("BHP.AX", shareValue("3/1/2006", "1.0000", "0", "0", "0") +
                                     shareValue("x", "2.0000", "0", "0", "0") +
                                     shareValue("5/1/2006", "3.0000", "0", "0", "0")),
         {{january(3), 1.0}}, {january(5)}, false, false},
        {"commas are dropped, an empty text is 0",
         cacheFileText("BHP.AX", shareValue("3/1/2006", "1,234.5000", "", "0", "1,000")),
         {{january(3), 1234.5}}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the service is asked anything: the first query below is what loads it.
        writeCacheFile("BHP.AX", c.file);
        // getCachedPrice throws for a day that is not held, so the absent days are asked for
        // through isCached instead.
        for (const auto& [day, close] : c.closes) EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, day, 0), close);
        for (const Date& day : c.absent) EXPECT_FALSE(service().isCached(bhp, day));
        EXPECT_EQ(service().isBad(bhp), c.bad);

        // Only queries came before this save, so whatever it writes was changed by the load
        // itself.
        service().saveCache();
        // The older mark is turned into the IsBad attribute and its day is dropped. In the other
        // cases the bytes must stay, even where a save would write them differently, such as 0 for
        // 0.0000 or a day listed twice.
        if (c.rewrittenAtSave)
            EXPECT_EQ(readFile(cacheFile("BHP.AX")), cacheFileText("BHP.AX", "", " IsBad=\"true\""));
        else
            EXPECT_EQ(readFile(cacheFile("BHP.AX")), c.file) << "a load that changed nothing writes nothing";
        // Drops the loaded entry; without this the next case would be answered from memory and its
        // file not read.
        restart();
    }
}

// Loading alone leaves a damaged file as it is, as LoadingAFile shows. Once a price is set the
// entry counts as changed, and the save writes the whole file anew from memory, so nothing of the
// damaged text remains.
TEST_F(PriceCache, ADamagedFileIsReplacedOnceTheEntryChanges)
{
    writeCacheFile("BHP.AX", "<ShareValues><String>BHP.AX");
    service().setCachedPrice(bhp, january(3), 12.34);
    service().saveCache();
    EXPECT_EQ(readFile(cacheFile("BHP.AX")),
              cacheFileText("BHP.AX", shareValue("3/1/2006", "12.3400", "0.0000", "0.0000", "0")));
}

TEST_F(PriceCache, KindsOfCachedPrice)
{
    writeCacheFile("BHP.AX", cacheFileText("BHP.AX", shareValue("3/1/2006", "12.3400", "12.5000", "12.1000", "950")));
    // Kind 1 is the high and 2 the low; other numbers, here 0, 3 and -1, give the close.
    const std::pair<int, double> kinds[] = {{0, 12.34}, {3, 12.34}, {-1, 12.34}, {1, 12.5}, {2, 12.1}};
    for (const auto& [kind, price] : kinds) {
        SCOPED_TRACE(kind);
        EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, january(3), kind), price);
    }
}

// Asking about an unknown code is not a change: the queries answer no or throw, and the save after
// them leaves the folder empty.
TEST_F(PriceCache, ACodeNeverSeen)
{
    const String code(u"NEW.AX");
    EXPECT_FALSE(service().isCached(code, january(3)));
    EXPECT_EQ(messageOf([&] { service().getCachedPrice(code, january(3), 0); }),
              u"KorvelInternet::getCachedPrice - dont have cached price for code NEW.AX at " +
                  january(3).toString(6));
    EXPECT_FALSE(service().isBad(code));
    service().saveCache();
    EXPECT_TRUE(cacheFolderNames().empty());
}

// ---------------------------------------------------------------- writing

TEST_F(PriceCache, ChangesReachTheFileAtTheNextSave)
{
    const std::string fullDay = shareValue("3/1/2006", "12.3400", "12.5000", "12.1000", "950");
    struct Case
    {
        const char* what;
        std::string code;
        std::string fileBefore; // none when empty
        // Gets the code as a parameter because the cases use different ones; it must be the code
        // whose file is written before and read after.
        std::function<void(KorvelInternet&, const String&)> change;
        std::string fileAfter;
    };
    const Case cases[] = {
        {"a manual price on a day without a record", "BHP.AX", "",
         [](KorvelInternet& s, const String& code) { s.setCachedPrice(code, january(3), 12.34); },
         cacheFileText("BHP.AX", shareValue("3/1/2006", "12.3400", "0.0000", "0.0000", "0"))},
        {"a manual price keeps the day's high and low, its volume becomes 0", "BHP.AX",
         cacheFileText("BHP.AX", fullDay),
         [](KorvelInternet& s, const String& code) { s.setCachedPrice(code, january(3), 12.4); },
         cacheFileText("BHP.AX", shareValue("3/1/2006", "12.4000", "12.5000", "12.1000", "0"))},
        {"days in ascending order, whatever order they were set in", "BHP.AX", "",
         [](KorvelInternet& s, const String& code) {
             // The later day goes in first, so ascending order in the file cannot come from the
             // order of the calls.
             s.setCachedPrice(code, january(5), 0.5);
             s.setCachedPrice(code, january(3), 950);
         },
         cacheFileText("BHP.AX", shareValue("3/1/2006", "950.0000", "0.0000", "0.0000", "0") +
                                     shareValue("5/1/2006", "0.5000", "0.0000", "0.0000", "0"))},
        {"markBad writes the mark", "BHP.AX", cacheFileText("BHP.AX", fullDay),
         [](KorvelInternet& s, const String& code) { s.markBad(code); },
         cacheFileText("BHP.AX", fullDay, " IsBad=\"true\"")},
        {"markGood removes it", "BHP.AX", cacheFileText("BHP.AX", fullDay, " IsBad=\"true\""),
         [](KorvelInternet& s, const String& code) { s.markGood(code); }, cacheFileText("BHP.AX", fullDay)},
        {"a delisted code without records: the root and the code only", "GONE.AX", "",
         [](KorvelInternet& s, const String& code) { s.markBad(code); },
         cacheFileText("GONE.AX", "", " IsBad=\"true\"")},
        {"the code is written escaped", "A&B<C>", "",
         [](KorvelInternet& s, const String& code) { s.setCachedPrice(code, january(3), 1); },
         cacheFileText("A&amp;B&lt;C&gt;", shareValue("3/1/2006", "1.0000", "0.0000", "0.0000", "0"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the change, which loads the entry from this file and then alters it.
        if (!c.fileBefore.empty()) writeCacheFile(c.code, c.fileBefore);
        c.change(service(), String(c.code));
        service().saveCache();
        EXPECT_EQ(readFile(cacheFile(c.code)), c.fileAfter);
        // Ending the service saves a last time, so the file is removed after that, when no entry
        // is left that could write it again.
        restart();
        fs::remove(cacheFile(c.code));
    }
}

// The updater announces the current price of every code at each pass, and
// fetches the recent days' page again: the entry changes, and its file is
// written again, only when a day is added or holds another record.
TEST_F(PriceCache, PricesTheEntryHoldsAlreadyAreNoChange)
{
    // The system's date, not the view date: a current price is stored under the real today. The
    // text has the form the cache file uses for a day.
    const String todayText = Date::systemToday().toString(0);
    // High, low and volume tell the two records of today apart. A current price of 12.4 replaces
    // the 12.34 of this one, which has zeros there, but leaves the 12.30 of the site's record
    // below alone.
    const std::string madeToday = shareValue(todayText.toUTF8(), "12.3400", "0.0000", "0.0000", "0");
    const std::string sitesToday = shareValue(todayText.toUTF8(), "12.3000", "12.5000", "12.1000", "950");
    const std::string fullDay = shareValue("3/1/2006", "12.3400", "12.5000", "12.1000", "950");
    // A fetched page listing 3 January only, with the high, low and volume of fullDay, so that the
    // close alone decides whether the record differs.
    auto page = [](double close) {
        PriceRecords fetched;
        fetched.insert_or_assign(january(3), PriceRecord(close, 12.5, 12.1, 950));
        return fetched;
    };
    struct Case
    {
        const char* what;
        std::string days;
        std::function<void(KorvelInternet&)> change;
        bool written;
    };
    // The last argument of mergeHistory is the window asked for, first and last day. In the last
    // case the page lists nothing for 4 January, yet the window covers that day, so the entry
    // changes although the one listed record is the same.
    const Case cases[] = {
        {"today's current price again", madeToday, [](KorvelInternet& s) { s.currentPriceChanged(bhp, 12.34); },
         false},
        {"a current price on a day the site listed", sitesToday,
         [](KorvelInternet& s) { s.currentPriceChanged(bhp, 12.4); }, false},
        {"another current price of today", madeToday, [](KorvelInternet& s) { s.currentPriceChanged(bhp, 12.4); },
         true},
        {"a first current price of today", fullDay, [](KorvelInternet& s) { s.currentPriceChanged(bhp, 12.4); },
         true},
        {"a page of the days held", fullDay,
         [&](KorvelInternet& s) { s.mergeHistory(bhp, page(12.34), {january(3), january(3)}); }, false},
        {"a page with another close", fullDay,
         [&](KorvelInternet& s) { s.mergeHistory(bhp, page(12.35), {january(3), january(3)}); }, true},
        {"a page whose window reaches a day not held", fullDay,
         [&](KorvelInternet& s) { s.mergeHistory(bhp, page(12.34), {january(3), january(4)}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCacheFile("BHP.AX", cacheFileText("BHP.AX", c.days));
        const FileIdentity before = fileIdentity(cacheFile("BHP.AX"));
        c.change(service());
        service().saveCache();
        // The file's identity is compared, not its text: a page of the days already held would be
        // written back with the same bytes, and the text could not tell that from no write.
        EXPECT_EQ(fileIdentity(cacheFile("BHP.AX")) != before, c.written);
        restart();
    }
}

TEST_F(PriceCache, TodaysManualPriceIsAlsoTheUpdatersPrice)
{
    struct Case
    {
        const char* what;
        bool watched;
        int daysBack;
        bool viewDateSet;
        double updaterPrice; // -1: the updater does not hold the code
    };
    // The manual price reaches the updater only for the system's today and a code it already
    // holds; setting a price does not add the code. A watched code without a current price gives
    // 0.
    const Case cases[] = {
        {"today, watched", true, 0, false, 7.5},
        {"today, not watched", false, 0, false, -1},
        {"yesterday", true, 1, false, 0},
        {"the view date", true, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.viewDateSet) Date::setViewDate(Date(2006, 6, 1));
        if (c.watched) service().updater.addCode(bhp);
        // Starts as the view date if one is set, else as today. With the view date at 1 June 2006
        // the price is therefore set on that day, and the updater's price stays 0.
        Date day;
        day.addDays(-c.daysBack);
        service().setCachedPrice(bhp, day, 7.5);
        // An unwatched code is checked with hasCode, since there is no price of it to compare.
        if (c.updaterPrice < 0)
            EXPECT_FALSE(service().updater.hasCode(bhp));
        else
            EXPECT_EQ(service().updater.getCurrentPrice(bhp), c.updaterPrice);
        // The view date outlives the service, so it is reset by hand; otherwise the next case
        // would take 1 June 2006 for its day.
        Date::resetViewDate();
        restart();
    }
}

TEST_F(PriceCache, BadCodesListsTheDelistedCodesTouchedSinceTheStart)
{
    // Marked on disk but not asked about below, so its file is not loaded and the list leaves it
    // out.
    writeCacheFile("A.AX", cacheFileText("A.AX", "", " IsBad=\"true\""));
    writeCacheFile("B.AX", cacheFileText("B.AX", "", " IsBad=\"true\""));
    writeCacheFile("C.AX", cacheFileText("C.AX", shareValue("3/1/2006", "1", "1", "1", "1")));
    // Any query loads the entry: isBad brings in B.AX with its mark, and isCached brings in C.AX,
    // which has none and is not listed.
    service().isBad(u"B.AX");
    service().isCached(u"C.AX", january(3));
    service().markBad(u"Z.AX");
    // A code with a slash gets no file, but its mark in memory is listed like the others.
    service().markBad(u"A/B");

    const auto codes = service().badCodes();
    std::vector<std::string> listed;
    for (const StockSearchResult& result : *codes) {
        listed.push_back(result.code.toUTF8());
        EXPECT_TRUE(result.name.empty());
        EXPECT_TRUE(result.market.empty());
    }
    // In ascending order of code, though A/B was touched last.
    EXPECT_EQ(listed, (std::vector<std::string>{"A/B", "B.AX", "Z.AX"})) << "A.AX was not touched";
}

TEST_F(PriceCache, ClearingForgetsEveryEntryAndDeletesEveryXMLFileOfTheCacheFolder)
{
    writeCacheFile("A.AX", cacheFileText("A.AX", shareValue("3/1/2006", "1", "1", "1", "1")));
    // Not a price file of the service, yet it matches *.xml and goes too.
    writeFile(cacheFolder + "Other.xml", "<x/>");
    writeFile(cacheFolder + "notes.txt", "kept");
    writeFile(cacheFolder + "UPPER.XML", "kept: the pattern is *.xml");
    // Matches the pattern as well, but is a folder and stays.
    fs::create_directory(cacheFolder + "folder.xml");
    EXPECT_TRUE(service().isCached(u"A.AX", january(3)));
    // Held in memory only, as no save has run; clearing must drop it, or the save below would
    // create its file.
    service().setCachedPrice(u"B.AX", january(3), 2.0);

    service().clearCache();
    EXPECT_EQ(cacheFolderNames(), (std::vector<std::string>{"UPPER.XML", "folder.xml", "notes.txt"}));
    // No means that both the entry and its file are gone: with the file left, this query would
    // load it again.
    EXPECT_FALSE(service().isCached(u"A.AX", january(3)));
    EXPECT_FALSE(service().isCached(u"B.AX", january(3)));
    service().saveCache();
    EXPECT_FALSE(fs::exists(cacheFile("B.AX"))) << "an unsaved change is forgotten";
}

// ---------------------------------------------------------------- codes and file names

TEST_F(PriceCache, CodesBecomeFileNamesInsideTheCacheFolderOrStayInMemory)
{
    struct Case
    {
        std::string code;
        std::string fileName; // empty: memory only
    };
    // A code with a slash, a backslash or a colon gets no file, which keeps paths such as
    // ../../../escape inside the folder. Elsewhere single characters are escaped as % and two hex
    // digits: a leading dot becomes %2E, so ".." gives %2E. and a tab gives %09. The percent sign
    // itself becomes %25, which keeps a literal one apart from an escape.
    const Case cases[] = {
        {"BHP.AX", "PriceCache.BHP.AX.xml"},
        {"A/B", ""},
        {"A\\B", ""},
        {"C:D", ""},
        {"../../../escape", ""},
        {"..", "PriceCache.%2E..xml"},
        {"50%", "PriceCache.50%25.xml"},
        {"TAB\tX", "PriceCache.TAB%09X.xml"},
        {"^AORD", "PriceCache.^AORD.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const String code(c.code);
        service().setCachedPrice(code, january(3), 1.5);
        // A code without a file name still works in memory, and the save below passes over it
        // without throwing.
        EXPECT_TRUE(service().isCached(code, january(3)));
        service().saveCache();
        const std::vector<std::string> expected =
            c.fileName.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.fileName};
        EXPECT_EQ(cacheFolderNames(), expected);

        restart();
        EXPECT_EQ(service().isCached(code, january(3)), !c.fileName.empty()) << "read back after a restart";
        // The query above made a new entry for the code; it is dropped before the files are
        // removed and the next case begins.
        restart();
        for (const auto& entry : fs::directory_iterator(cacheFolder)) fs::remove(entry.path());
    }
}

// ---------------------------------------------------------------- failed saves

TEST_F(PriceCache, AFailedSaveKeepsTheOldFileAndEveryChangeForTheNextSave)
{
    // The folder's path ends in a separator, which is cut off first: "x/Cache/" gives
    // "x/Cache.aside", a neighbour of the folder and not something inside it.
    const std::string aside = cacheFolder.substr(0, cacheFolder.size() - 1) + ".aside";
    for (const WriteBreakage& breakage : writeBreakages()) {
        SCOPED_TRACE(breakage.what);
        // Saved while writing still works, so there is an old file for the failed save to leave
        // untouched.
        service().setCachedPrice(bhp, january(3), 1.0);
        service().saveCache();
        const std::string oldBytes = readFile(cacheFile("BHP.AX"));
        service().setCachedPrice(bhp, january(4), 2.0); // a manual price
        service().markBad(u"GONE.AX");                  // a delisted mark

        // False means writes still succeed, as they do for root. The folder is mended before
        // restart(), because ending the service saves the pending changes, and emptied only after
        // it, because that save creates files.
        if (!breakage.breakWriting(cacheFolder, aside)) {
            breakage.mend(cacheFolder, aside);
            std::cout << "[ NOTE     ] " << breakage.what << ": cannot stop writes here (root)\n";
            restart();
            for (const auto& entry : fs::directory_iterator(cacheFolder)) fs::remove(entry.path());
            continue;
        }
        EXPECT_THROW(service().saveCache(), Exception);
        // A breakage may have moved the real folder aside, so the old file is looked for where the
        // breakage says it is.
        EXPECT_EQ(readFile(breakage.oldFolder(cacheFolder, aside) + "PriceCache.BHP.AX.xml"), oldBytes);
        EXPECT_FALSE(fs::exists(breakage.oldFolder(cacheFolder, aside) + "PriceCache.GONE.AX.xml"));
        // Throws again only if the first failure left the entries marked as changed; had it
        // cleared the mark, this save would have nothing to write.
        EXPECT_THROW(service().saveCache(), Exception) << "still changed: tried again";
        breakage.mend(cacheFolder, aside);

        // Checked before the next save: mending alone must bring back the old bytes, without 4
        // January.
        EXPECT_EQ(readFile(cacheFile("BHP.AX")), oldBytes);
        service().saveCache();
        EXPECT_EQ(cacheFolderNames(), (std::vector<std::string>{"PriceCache.BHP.AX.xml", "PriceCache.GONE.AX.xml"}))
            << "no temporary file left behind";
        // A new service has only the files to go by, so these two answers show that the price and
        // the mark were really written.
        restart();
        EXPECT_EQ(service().getCachedPrice(bhp, january(4), 0), 2.0);
        EXPECT_TRUE(service().isBad(u"GONE.AX"));
        restart();
        for (const auto& entry : fs::directory_iterator(cacheFolder)) fs::remove(entry.path());
    }
}

TEST_F(PriceCache, OneFileThatCannotBeWrittenKeepsNoOtherFromBeingWritten)
{
    const String unwritable(std::string(300, 'A')); // longer than a file name may be
    service().setCachedPrice(unwritable, january(3), 1.0);
    service().setCachedPrice(bhp, january(3), 2.0);
    const String message = messageOf([&] { service().saveCache(); });
    // Position 0 means the message starts with this text; the reason for the failure follows and
    // is left open.
    EXPECT_EQ(message.find(u"KorvelInternet::saveCache - cannot write the prices of " + unwritable + u" : "), 0u)
        << message.toUTF8();
    EXPECT_TRUE(fs::exists(cacheFile("BHP.AX")));
    EXPECT_THROW(service().saveCache(), Exception) << "the failed entry stays changed";
    // Called here and not left to TearDown, which swallows this exception. Since the service is
    // gone afterwards, TearDown finds no instance to end.
    EXPECT_THROW(KorvelInternet::reset(), Exception) << "the last save at the end reports it too";
    EXPECT_FALSE(KorvelInternet::hasInstance()) << "and the service has ended all the same";
}
