/*
 * Joins shared constants into whole names, which pins the parts that carry their own separator:
 * the watchlist prefix ends in a space, the price cache prefix has no dot.
 */
#include "foundation/Constants.h"

#include <gtest/gtest.h>

using namespace Korvel;

TEST(Constants, ComposeTheSystemsFileNames)
{
    EXPECT_EQ(watchlistSectionPrefix + u"Tech", String(u"Watchlist Tech"));
    EXPECT_EQ(priceCacheFilePrefix + u"." + u"BHP.AX" + u".xml", String(u"PriceCache.BHP.AX.xml"));
    EXPECT_EQ(String(u"Super") + capitalRecordFileSuffix, String(u"SuperCapRecord.xml"));
    EXPECT_EQ(productName + u".exe", programFileName);
    EXPECT_EQ(reportDirPlaceholder, "$REPORTDIR$");
}
