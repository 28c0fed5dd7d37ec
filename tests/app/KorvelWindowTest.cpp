#include "app/KorvelWindow.h"
#include "foundation/Settings.h"
#include "dialogs/OptionsDialog.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

TEST(KorvelWindow, IsTitledKorvelAndReadsTheOptionsWhenBuilt)
{
    FX::FXApp* app = application();
    RecordingMessageBoxes boxes;
    Settings stored(app->reg());
    stored.write(Settings::currentPriceUpdateMins, 3u);
    stored.write(Settings::trayFormat, String(u"Super"));
    auto* window = new KorvelWindow(app);
    EXPECT_EQ(window->getTitle(), "Korvel");
    EXPECT_EQ(window->windowTitle(), String(u"Korvel"));
    EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 3u);
    EXPECT_EQ(OptionsDialog::TrayFormat, String(u"Super"));
    EXPECT_EQ(OptionsDialog::HistoricalPriceUpdateHours.load(), 8u);
    delete window;
    app->reg().deleteSection(Settings::operationSection);
}
