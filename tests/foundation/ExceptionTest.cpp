/*
 * Checks the texts, runtime types and codes of the exception classes, and the start and stop of
 * the Xerces library. The exception tests work through the base class, as a general handler would.
 * The library test shares one process-wide state, so its calls must keep their order: start, stop,
 * start, stop.
 */
#include "foundation/Exception.h"
#include "foundation/xml/XercesLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>

using namespace Korvel;

TEST(ExceptionFamily, DescribesItsKind)
{
    const String x(u"x");
    // Each object is held by a pointer to the base, so describe() has to find the kind from the
    // object itself.
    const struct { std::unique_ptr<Exception> e; const char16_t* expected; } cases[] = {
        {std::make_unique<Exception>(x), u"Exception : x"},
        {std::make_unique<XMLException>(x), u"XMLException : x"},
        {std::make_unique<HTTPException>(x, 404), u"HTTPException : x"},
        {std::make_unique<HTTPException>(x, 0), u"HTTPException : x"},
        {std::make_unique<HTMLException>(x), u"HTMLException : x"},
        {std::make_unique<C_Exception>(x), u"C Exception : x"},
        {std::make_unique<Exception>(String()), u"Exception : "},
        {std::make_unique<XMLException>(String()), u"XMLException : "},
    };
    for (const auto& c : cases) EXPECT_EQ(c.e->describe(), String(c.expected));
}

TEST(ExceptionFamily, KeepsKindAndCodeThroughCatchAndCopy)
{
    try {
        throw HTTPException(String(u"not found"), 404);
    } catch (Exception& e) {
        // Catching by reference keeps the thrown type; a catch by value would cut it down to
        // Exception.
        EXPECT_EQ(e.describe(), String(u"HTTPException : not found"));
        HTTPException* http = dynamic_cast<HTTPException*>(&e);
        ASSERT_NE(http, nullptr);
        HTTPException copy(*http);
        EXPECT_EQ(copy.code, 404);
    }
}

TEST(ExceptionFamily, FaultMessagePadsUpperCaseHex)
{
    // The address has six digits and is padded to eight: 0x401a2b becomes 0x00401A2B.
    EXPECT_EQ(C_Exception::faultMessage(0xC0000094u, 0x401a2bUL),
              String(u"C Exception number 0xC0000094 was thrown from 0x00401A2B"));
}

TEST(XercesLibrary, StartsOnceAndAgainAfterTermination)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([] { InitXerces(); });
    for (auto& t : threads) t.join();
    EXPECT_TRUE(XercesInitialised());
    // Nine starts are undone by a single stop, so starts are not counted.
    InitXerces();
    TerminateXerces();
    EXPECT_FALSE(XercesInitialised());
    InitXerces();
    EXPECT_TRUE(XercesInitialised());
    // The library really works after the restart.
    EXPECT_NE(xercesc::XMLPlatformUtils::fgTransService, nullptr);
    TerminateXerces();
}
