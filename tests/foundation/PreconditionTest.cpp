// A test whose precondition is missing is skipped on a developer's machine and
// fails, saying why, where CI is set: a CI run never passes by skipping.
#include "support/Precondition.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using Korvel::Test::ScopedVariable;

namespace {

void needsAMissingTool()
{
    REQUIRE_PRECONDITION(1 + 1 == 3) << "the tool is not installed";
    ADD_FAILURE() << "the test went on without its precondition";
}

// The one result the test reports where CI holds the value given (none: unset).
testing::TestPartResult resultWithCI(const char* ci)
{
    ScopedVariable variable("CI", ci);
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        needsAMissingTool();
    }
    EXPECT_EQ(results.size(), 1);
    return results.GetTestPartResult(0);
}

} // namespace

TEST(Precondition, AMissingOneFailsTheTestWhereCIIsSetSayingWhy)
{
    for (const char* ci : {"true", "1"}) {
        SCOPED_TRACE(ci);
        const testing::TestPartResult result = resultWithCI(ci);
        EXPECT_TRUE(result.fatally_failed());
        EXPECT_NE(std::string(result.message()).find("the tool is not installed"), std::string::npos) << result;
        EXPECT_NE(std::string(result.message()).find("1 + 1 == 3"), std::string::npos) << result;
    }
}

TEST(Precondition, AMissingOneSkipsTheTestWhereCIIsUnsetOrEmpty)
{
    for (const char* ci : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(ci ? "empty" : "unset");
        const testing::TestPartResult result = resultWithCI(ci);
        EXPECT_TRUE(result.skipped()) << result;
        EXPECT_NE(std::string(result.message()).find("the tool is not installed"), std::string::npos) << result;
    }
}

TEST(Precondition, OneThatHoldsLetsTheTestGoOn)
{
    ScopedVariable variable("CI", "true");
    bool wentOn = false;
    [&] {
        REQUIRE_PRECONDITION(1 + 1 == 2) << "arithmetic";
        wentOn = true;
    }();
    EXPECT_TRUE(wentOn);
}
