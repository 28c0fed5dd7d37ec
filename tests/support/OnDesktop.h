#pragma once

#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Korvel::Test {

// The fixture Base under a window manager, as a user has it: it gives each
// window the server's focus when it opens, and keys sent through the server
// go to whichever window has it. The desktop stands before Base's set-up and
// ends after its tear-down.
template <class Base>
class OnDesktop : public Base
{
protected:
    void SetUp() override
    {
        desktop = std::make_unique<TestDesktop>(false, std::string(), applicationRules());
        ASSERT_TRUE(desktop->ready()) << desktop->failure();
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        desktop.reset();
    }

    // The window manager's rules for the windows it manages (TestDesktop);
    // none by default.
    virtual std::string applicationRules() const { return std::string(); }

    std::unique_ptr<TestDesktop> desktop;
};

} // namespace Korvel::Test
