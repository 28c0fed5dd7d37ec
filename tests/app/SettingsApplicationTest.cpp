/*
 * Stores a country through Settings::application() and reads it back from the running
 * application's registry, showing that both use one store.
 */
#include "foundation/Settings.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

TEST_F(GuiTest, TheApplicationRegistryIsTheOneOfTheMainWindowsApplication)
{
    Settings settings = Settings::application();
    settings.write(Settings::country, String(u"New Zealand"));
    EXPECT_STREQ(app->reg().readStringEntry("Config", "Country", ""), "New Zealand");
    EXPECT_EQ(app->reg().getAppKey(), "Korvel");
    EXPECT_EQ(app->reg().getVendorKey(), "Brindlemoor");
    // Takes the entry out of the shared registry again.
    settings.remove(Settings::country);
}
