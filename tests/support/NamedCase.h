#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Korvel::Test {

// The first member of a parameterised test's row: its name, by which the row
// is printed in a failure and the test instantiated from it is named.
//
//     struct SaleCase : NamedCase { std::vector<Lot> before; ... };
//     INSTANTIATE_TEST_SUITE_P(FirstRecordedFirst, Sales, ::testing::Values(SaleCase{"Whole", ...}), caseName);
struct NamedCase
{
    const char* name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& row)
{
    return out << row.name;
}

// The test-name generator of rows derived from NamedCase.
struct CaseName
{
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

inline constexpr CaseName caseName{};

} // namespace Korvel::Test
