#pragma once

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace Korvel::Test {

// The message of the exception of kind E that the call throws. A call that
// throws nothing fails the test and answers "(no failure)".
template <class E = Exception>
String messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const E& e) {
        return e.message;
    }
    ADD_FAILURE() << "no exception of the expected kind";
    return String(u"(no failure)");
}

} // namespace Korvel::Test
