#include "foundation/Settings.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Constants.h"

#include <fx.h>
#include <gtest/gtest.h>

using namespace Korvel;

namespace {

// A registry of its own per test, never written to disk.
class OptionValues : public ::testing::Test
{
protected:
    FX::FXRegistry registry{"OptionValuesTest", "Brindlemoor"};
    Settings settings{registry};
};

} // namespace

TEST_F(OptionValues, AnEmptyStoreLoadsTheDefaults)
{
    OptionsDialog::CurrentPriceUpdateMins = 99;
    OptionsDialog::AutoMinMaxPrices = true;
    OptionsDialog::HideLastFYTransactions = true;
    trayFormat = String(u"stale");
    OptionsDialog::loadSettings(settings);
    EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 10u);
    EXPECT_EQ(OptionsDialog::HistoricalPriceUpdateHours.load(), 8u);
    EXPECT_EQ(OptionsDialog::SplitRatioDetect, 2.0);
    EXPECT_EQ(OptionsDialog::ReverseSplitRatioDetect, 2.0);
    EXPECT_EQ(OptionsDialog::IndexTrendShort, 10.0);
    EXPECT_EQ(OptionsDialog::IndexTrendLong, 30.0);
    EXPECT_FALSE(OptionsDialog::AutoMinMaxPrices);
    EXPECT_FALSE(OptionsDialog::HideLastFYTransactions);
    EXPECT_EQ(OptionsDialog::TrayFormat, String());
    EXPECT_EQ(trayFormat, String()) << "TrayFormat is the process-wide trayFormat";
}

TEST_F(OptionValues, StoredValuesAreTakenAsTheyAre)
{
    settings.write(Settings::currentPriceUpdateMins, 0u);
    settings.write(Settings::historicalPriceUpdateHours, 5000u);
    settings.write(Settings::splitRatioDetect, 1.05);
    settings.write(Settings::reverseSplitRatioDetect, 3.5);
    settings.write(Settings::indexTrendShort, 40.0);
    settings.write(Settings::indexTrendLong, 20.0);
    settings.write(Settings::autoMinMaxPrices, 2u);
    settings.write(Settings::hideLastFYTransactions, 1u);
    settings.write(Settings::trayFormat, String(u"Kiwi \u00e9pargne"));
    OptionsDialog::loadSettings(settings);
    EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 0u);
    EXPECT_EQ(OptionsDialog::HistoricalPriceUpdateHours.load(), 5000u);
    EXPECT_EQ(OptionsDialog::SplitRatioDetect, 1.05);
    EXPECT_EQ(OptionsDialog::ReverseSplitRatioDetect, 3.5);
    EXPECT_EQ(OptionsDialog::IndexTrendShort, 40.0);
    EXPECT_EQ(OptionsDialog::IndexTrendLong, 20.0);
    EXPECT_TRUE(OptionsDialog::AutoMinMaxPrices) << "any value but 0 is on";
    EXPECT_TRUE(OptionsDialog::HideLastFYTransactions);
    EXPECT_EQ(trayFormat, String(u"Kiwi \u00e9pargne"));
}
