// The leaf elements every XML file of the system holds: "String", "Date" and "Constant".
#include "foundation/Exception.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLString.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvel;

// Runs the same checks on each leaf class through its factory, so a new leaf class needs only
// another row.
TEST(LeafElements, EachCarriesItsTypeTagAndNothingElse)
{
    struct Case
    {
        ElementFactory create;
        const char16_t* tag;
    };
    for (const Case& c : {Case{XMLString::create, u"String"}, Case{XMLDate::create, u"Date"},
                          Case{XMLConstant::create, u"Constant"}}) {
        std::unique_ptr<XMLElement> leaf(c.create());
        EXPECT_EQ(leaf->name(), String(c.tag));
        EXPECT_TRUE(leaf->value().empty());
        // A leaf takes any text, and keeps it exactly: nothing is normalised.
        leaf->setValue(u" 007.50 ");
        EXPECT_EQ(leaf->value(), String(u" 007.50 "));
    }
}

TEST(LeafElements, EmptyConstantReadsAsZero)
{
    // No text was ever set, and both readings give zero rather than throw.
    XMLConstant never;
    EXPECT_EQ(never.longValue(), 0);
    EXPECT_EQ(never.doubleValue(), 0.0);
}

TEST(LeafElements, DateReadsFormatZeroAndRefusesOthers)
{
    XMLDate date;
    // Format 0 writes the day first and pads nothing, so 3 July 2006 becomes "3/7/2006", the form
    // dateValue() reads back.
    date.setValue(Date(2006, 7, 3).toString(0));
    EXPECT_EQ(date.value(), String(u"3/7/2006"));
    EXPECT_EQ(date.dateValue(), Date(2006, 7, 3));
    // An empty date throws, where an empty constant reads as zero. The others have the wrong order
    // and separator, or no year.
    for (const char16_t* bad : {u"", u"2006-07-03", u"3/7"}) {
        date.setValue(bad);
        EXPECT_THROW(date.dateValue(), Exception) << String(bad).toUTF8();
    }
}
