// The capital records file and the pools its day and share records come from.
#include "support/RecordsBuilders.h"

#include "foundation/xml/ElementPool.h"
#include "foundation/Exception.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/capital/XMLSharePortfolioCapitalRecord.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The bytes every written file begins with, up to the root element. The root follows the second
// line break directly, so a change of blanks or line ends here shows up in the byte-for-byte
// comparison.
const std::string capitalRecordHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE SharePortfolioCapitalRecord SYSTEM \"Korvel Records.dtd\">\n";

ElementPool<XMLDayCap>& dayCapPool()
{
    return ElementPool<XMLDayCap>::instance();
}

ElementPool<XMLShareVal>& shareValPool()
{
    return ElementPool<XMLShareVal>::instance();
}

// The cast is unchecked and relies on XMLDayCap::create() handing out day caps. The caller owns
// the element until it calls release(); one forgotten leaves the in-use count one too high, and
// TearDown fails the test.
XMLDayCap* newDayCap()
{
    return static_cast<XMLDayCap*>(XMLDayCap::create());
}

// Every test gives back what it took from the pools.
class CapitalRecordsFile : public ::testing::Test
{
protected:
    // The pools are shared by the whole test program, so the counts found at the start serve as
    // the baseline rather than zero.
    void SetUp() override
    {
        dayCapsInUse = dayCapPool().inUseCount();
        shareValsInUse = shareValPool().inUseCount();
    }
    // Runs after the test body has returned, when the records local to it are already destroyed.
    // What they held must be back in the pools by then without any further call.
    void TearDown() override
    {
        EXPECT_EQ(dayCapPool().inUseCount(), dayCapsInUse);
        EXPECT_EQ(shareValPool().inUseCount(), shareValsInUse);
    }

    size_t dayCapsInUse = 0;
    size_t shareValsInUse = 0;
};

} // namespace

TEST_F(CapitalRecordsFile, WorkedExampleByteForByte)
{
    XMLSharePortfolioCapitalRecord record;
    record.name()->setValue(u"Main");
    XMLDayCap* first = record.addDayCap();
    first->date()->setValue(Date(2006, 6, 30).toString(0));
    // 1000 x 1.2345 is 1234.50, and 5000 - 1234.50 - 29.95 leaves the 3735.55 expected below.
    setDayCash(first, 3735.55, 5000); // 5000 deposited - 1000 x 1.2345 - 29.95 brokerage
    addShareValue(first, u"ABC.AX", 1000, 1.25);
    XMLDayCap* second = record.addDayCap();
    second->date()->setValue(Date(2006, 7, 1).toString(0));
    // Nothing is deposited on the second day, so its element ends after the share value: a zero is
    // left out, not written as 0.00.
    setDayCash(second, 3735.55, 0);
    addShareValue(second, u"ABC.AX", 1000, 1.25);

    const std::string document = encoded(record);
    // Cash total and cash injected are both written as "Constant", so only their order tells them
    // apart: the total stands before the share values, the injected cash after them. Numbers carry
    // two decimals, and the date has no leading zeros.
    EXPECT_EQ(document, capitalRecordHead + "<SharePortfolioCapitalRecord><String>Main</String><DayCap><Date>30/6/2006</Date>"
                               "<Constant>3735.55</Constant><ShareVal><String>ABC.AX</String>"
                               "<Constant>1000.00</Constant><Constant>1.25</Constant></ShareVal>"
                               "<Constant>5000.00</Constant></DayCap><DayCap><Date>1/7/2006</Date>"
                               "<Constant>3735.55</Constant><ShareVal><String>ABC.AX</String>"
                               "<Constant>1000.00</Constant><Constant>1.25</Constant></ShareVal></DayCap>"
                               "</SharePortfolioCapitalRecord>");
    EXPECT_TRUE(xmllintAccepts(document));
}

TEST_F(CapitalRecordsFile, DaysWithoutShareValuesReadBackIntoTheRightFields)
{
    struct Case
    {
        double cashInjected;
        const char* written;
    };
    // Without share values between them the two "Constant" elements are neighbours, which is the
    // hardest case for reading each into its own field.
    const Case cases[] = {
        {0, "<DayCap><Date>2/1/2006</Date><Constant>10.00</Constant></DayCap>"},
        // CashInjected goes to its own registration, the first open "Constant" after CashTotal.
        {-7.5, "<DayCap><Date>2/1/2006</Date><Constant>10.00</Constant><Constant>-7.50</Constant></DayCap>"},
    };
    for (const Case& c : cases) {
        XMLSharePortfolioCapitalRecord record;
        record.name()->setValue(u"P");
        XMLDayCap* day = record.addDayCap();
        day->date()->setValue(u"2/1/2006");
        setDayCash(day, 10, c.cashInjected);
        const std::string document = encoded(record);
        EXPECT_NE(document.find(c.written), std::string::npos) << document;

        XMLSharePortfolioCapitalRecord read;
        read.decodeBuffer(document.c_str());
        const XMLDayCap* again = read.dayCap(0);
        EXPECT_EQ(again->cashTotal()->value(), String(u"10.00"));
        EXPECT_EQ(again->hasCashInjected(), c.cashInjected != 0);
        // cashInjected() throws when the child is absent, so it may be asked for only after
        // hasCashInjected(). The value -7.5 is exact in binary, which lets the doubles be compared
        // for equality.
        if (again->hasCashInjected()) {
            EXPECT_EQ(again->cashInjected()->doubleValue(), c.cashInjected);
        }
        // Writing again what was read must give the same bytes, which also catches a value that
        // went into the wrong field.
        EXPECT_EQ(encoded(read), document);
    }
}

// A trade standing in for a close is told by the "standIn" attribute, which
// the days valued at the market, and every file written before, do not carry.
TEST_F(CapitalRecordsFile, AShareValueStandingInForACloseReadsBackAsOne)
{
    XMLSharePortfolioCapitalRecord record;
    record.name()->setValue(u"P");
    XMLDayCap* day = record.addDayCap();
    day->date()->setValue(u"2/1/2006");
    setDayCash(day, 10, 0);
    addShareValue(day, u"IBM", 100, 80);
    addShareValue(day, u"BHP.AX", 10, 12.5);
    // Only the first of two share values is marked, so the second shows that the mark belongs to
    // one share value and not to the day.
    day->shareVal(0)->setStandsIn(true);
    const std::string document = encoded(record);
    EXPECT_NE(document.find("<ShareVal standIn=\"trade\"><String>IBM</String>"), std::string::npos) << document;
    EXPECT_NE(document.find("<ShareVal><String>BHP.AX</String>"), std::string::npos) << document;
    EXPECT_TRUE(xmllintAccepts(document));

    XMLSharePortfolioCapitalRecord read;
    read.decodeBuffer(document.c_str());
    EXPECT_TRUE(read.dayCap(0)->shareVal(0)->standsIn());
    EXPECT_FALSE(read.dayCap(0)->shareVal(1)->standsIn());
    EXPECT_EQ(encoded(read), document);

    // Priced at the market again, and handed out again from the pool, it stands in for nothing.
    read.dayCap(0)->shareVal(0)->setStandsIn(false);
    EXPECT_FALSE(read.dayCap(0)->shareVal(0)->standsIn());
    day->shareVal(0)->setStandsIn(true);
    // Removing the day gives its share values back as well, and the pool hands out what was
    // released last. The share value added next is therefore one of the two just returned, and
    // release must have cleared a mark it carried.
    record.removeDayCap(day);
    XMLDayCap* reused = record.addDayCap();
    addShareValue(reused, u"IBM", 100, 80);
    EXPECT_FALSE(reused->shareVal(0)->standsIn());
}

TEST_F(CapitalRecordsFile, NameWithMarkupIsEscaped)
{
    XMLSharePortfolioCapitalRecord record;
    // The ampersand and the angle brackets would be read as markup if they were written as they
    // are. The name must come back from the file exactly as it was set.
    record.name()->setValue(u"R&D <fund>");
    const std::string document = encoded(record);
    EXPECT_NE(document.find("<String>R&amp;D &lt;fund&gt;</String>"), std::string::npos);
    XMLSharePortfolioCapitalRecord read;
    read.decodeBuffer(document.c_str());
    EXPECT_EQ(read.name()->value(), String(u"R&D <fund>"));
}

TEST_F(CapitalRecordsFile, MissingChildOrIndexThrows)
{
    XMLSharePortfolioCapitalRecord record;
    XMLDayCap* day = record.addDayCap();
    EXPECT_FALSE(day->hasCashInjected());
    EXPECT_THROW(day->cashInjected(), XMLException);
    EXPECT_THROW(day->shareVal(0), XMLException);
    // The record holds one day, so index 1 is the first one past the end.
    EXPECT_THROW(record.dayCap(1), XMLException);
}

TEST_F(CapitalRecordsFile, RemovingADayGivesItAndItsShareValuesBack)
{
    XMLSharePortfolioCapitalRecord record;
    XMLDayCap* first = record.addDayCap();
    XMLDayCap* second = record.addDayCap();
    addShareValue(second, u"ABC", 1, 1);
    addShareValue(second, u"XYZ", 1, 1);
    EXPECT_EQ(dayCapPool().inUseCount(), dayCapsInUse + 2);
    EXPECT_EQ(shareValPool().inUseCount(), shareValsInUse + 2);

    // It lives on the stack and was not taken from the pool, so it changes no count and must not
    // be released into it.
    XMLDayCap stranger; // never in the list: ignored
    record.removeDayCap(&stranger);
    EXPECT_EQ(record.dayCapCount(), 2u);
    record.removeDayCap(second);
    EXPECT_EQ(record.dayCapCount(), 1u);
    EXPECT_EQ(record.dayCap(0), first);
    // Both share values went back with their day, although nothing removed them one by one.
    EXPECT_EQ(shareValPool().inUseCount(), shareValsInUse);
    record.removeDayCapAt(0);
    EXPECT_EQ(dayCapPool().inUseCount(), dayCapsInUse);
}

// ---------------------------------------------------------------- pools

TEST_F(CapitalRecordsFile, PoolAllocatesASecondBlockOnlyWhenTheFirstIsUsedUp)
{
    // Empty the free list first, whatever earlier tests left in it.
    std::vector<XMLElement*> taken;
    while (dayCapPool().freeCount() > 0) taken.push_back(XMLDayCap::create());
    // Read only once the free list is empty, so that the next create() has to allocate.
    const size_t blocks = dayCapPool().blockCount();
    for (int i = 0; i < 100; ++i) taken.push_back(XMLDayCap::create());
    EXPECT_EQ(dayCapPool().blockCount(), blocks + 1); // the 100 came from one new block
    EXPECT_EQ(dayCapPool().freeCount(), 0u);
    // The free list is empty again, so this one allocates another block of 100 and leaves 99 of it
    // free.
    taken.push_back(XMLDayCap::create()); // the 101st
    EXPECT_EQ(dayCapPool().blockCount(), blocks + 2);
    EXPECT_EQ(dayCapPool().freeCount(), 99u);

    XMLElement* released = taken[50];
    released->release();
    taken[50] = XMLDayCap::create();
    EXPECT_EQ(taken[50], released); // the one released last is handed out next
    // Gives back everything taken, including what was drained at the start, as TearDown counts
    // those too.
    for (XMLElement* element : taken) element->release();
}

TEST_F(CapitalRecordsFile, ReleasedDayComesBackEmptyWithItsDefaultChildren)
{
    XMLDayCap* day = newDayCap();
    day->date()->setValue(u"1/1/2006");
    setDayCash(day, 5, 6);
    addShareValue(day, u"ABC", 1, 2);
    day->release();
    EXPECT_EQ(shareValPool().inUseCount(), shareValsInUse);

    XMLDayCap* again = newDayCap();
    // The pool hands out the element released last, so this is the same object. The test stops
    // here if it is not, since the checks below say something only about a day that was used
    // before.
    ASSERT_EQ(again, day);
    EXPECT_TRUE(again->date()->value().empty());
    EXPECT_TRUE(again->cashTotal()->value().empty());
    EXPECT_EQ(again->shareValCount(), 0u);
    EXPECT_FALSE(again->hasCashInjected());
    EXPECT_EQ(again->name(), dayCapTag.text());
    again->release();
}

TEST_F(CapitalRecordsFile, ReleasingTwiceOrAStrangerLeavesThePoolAlone)
{
    XMLDayCap* day = newDayCap();
    // Counted while the day is in use, so its release adds exactly one and the second release must
    // add nothing. An element listed twice would be handed out to two owners.
    const size_t freeBefore = dayCapPool().freeCount();
    day->release();
    day->release();
    EXPECT_EQ(dayCapPool().freeCount(), freeBefore + 1);

    // A stack object: deleting it, or listing it as free, would leave the pool with memory that
    // ends with this function.
    XMLDayCap stranger;
    stranger.date()->setValue(u"1/1/2006");
    stranger.release(); // emptied, but neither deleted nor listed
    EXPECT_TRUE(stranger.date()->value().empty());
    EXPECT_EQ(dayCapPool().freeCount(), freeBefore + 1);
    EXPECT_FALSE(dayCapPool().isInUse(&stranger));
}

TEST_F(CapitalRecordsFile, CopiesOfPooledRecordsComeFromThePools)
{
    XMLSharePortfolioCapitalRecord record;
    XMLDayCap* day = record.addDayCap();
    addShareValue(day, u"ABC", 1, 2);
    {
        XMLSharePortfolioCapitalRecord copy;
        // The assignment copies the children too. One day and one share value were in use before
        // it, and two of each are afterwards.
        copy = record;
        EXPECT_EQ(dayCapPool().inUseCount(), dayCapsInUse + 2);
        EXPECT_EQ(shareValPool().inUseCount(), shareValsInUse + 2);
        EXPECT_EQ(copy.dayCap(0)->shareVal(0)->code()->value(), String(u"ABC"));
    }
    // The copy gave its day back when the block ended, while the source still holds its own.
    EXPECT_EQ(dayCapPool().inUseCount(), dayCapsInUse + 1);
}
