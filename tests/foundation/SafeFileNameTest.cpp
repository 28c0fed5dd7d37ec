// Names from outside made fit to be part of a file name.
#include "foundation/SafeFileName.h"

#include <gtest/gtest.h>

using namespace Korvel;

TEST(SafeFileNameTest, EncodesOnlyWhatCouldLeaveOrHide)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* safe;
    };
    const Case cases[] = {
        {u"Main", u"Main"},
        {u"My Shares & R&D <2006>", u"My Shares & R&D <2006>"},
        {u"caf\u00e9 \u6f22", u"caf\u00e9 \u6f22"},
        {u"a/b", u"a%2Fb"},
        {u"../x", u"%2E.%2Fx"},
        {u"..", u"%2E."},
        {u".hidden", u"%2Ehidden"},
        {u"a.b.", u"a.b."}, // only a leading point hides a file
        {u"C:\\dir", u"C%3A%5Cdir"},
        {u"100%", u"100%25"},
        {u"tab\there\nnew\x7f", u"tab%09here%0Anew%7F"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(safeFileName(c.name), String(c.safe)) << String(c.name).toUTF8();
}

TEST(SafeFileNameTest, DifferentNamesNeverShareAFile)
{
    // "%" is encoded too, so a name that looks encoded stays apart from the name it resembles.
    EXPECT_NE(safeFileName(u"a/b"), safeFileName(u"a%2Fb"));
    EXPECT_NE(safeFileName(u".x"), safeFileName(u"%2Ex"));
}
