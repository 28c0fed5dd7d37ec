#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Korvel::Test {

// Whether the tests run in continuous integration, which sets CI. There a test
// whose precondition is missing fails: a run that passed by skipping would
// prove nothing, and the machine is meant to hold every tool and locale.
inline bool inContinuousIntegration()
{
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

inline testing::TestPartResult::Type missingPreconditionResult()
{
    return inContinuousIntegration() ? testing::TestPartResult::kFatalFailure : testing::TestPartResult::kSkip;
}

inline std::string missingPreconditionText(const char* condition)
{
    return std::string(inContinuousIntegration() ? "Failed, for CI is set and a CI run must not skip: "
                                                 : "Skipped: ") +
           "the test needs " + condition + ", which does not hold here";
}

} // namespace Korvel::Test

// Ends the test when the condition does not hold here: skipped on a
// developer's machine, failed where CI is set. The reason streams after it, as
// after GTEST_SKIP():
//     REQUIRE_PRECONDITION(locale.active()) << "de_DE.UTF-8 is not installed";
#define REQUIRE_PRECONDITION(condition)                                                                             \
    switch (0)                                                                                                      \
    case 0:                                                                                                         \
    default:                                                                                                        \
        if (condition) {                                                                                            \
        } else                                                                                                      \
            return ::testing::internal::AssertHelper(::Korvel::Test::missingPreconditionResult(), __FILE__,        \
                                                     __LINE__,                                                      \
                                                     ::Korvel::Test::missingPreconditionText(#condition).c_str()) = \
                       ::testing::Message()
