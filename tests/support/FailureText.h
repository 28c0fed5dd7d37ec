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

// The HTTPException the call throws. A call that throws none fails the test
// and answers one with code -1.
inline HTTPException httpFailureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const HTTPException& e) {
        return e;
    }
    ADD_FAILURE() << "no HTTPException";
    return HTTPException(String(), -1);
}

} // namespace Korvel::Test
