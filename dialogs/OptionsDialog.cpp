#include "dialogs/OptionsDialog.h"

#include "app/Settings.h"
#include "foundation/Constants.h"
#include "foundation/OperationOptions.h"

namespace Korvel {

std::atomic<std::uint32_t>& OptionsDialog::CurrentPriceUpdateMins = OperationOptions::CurrentPriceUpdateMins;
std::atomic<std::uint32_t>& OptionsDialog::HistoricalPriceUpdateHours = OperationOptions::HistoricalPriceUpdateHours;
double OptionsDialog::SplitRatioDetect = 2.0;
double OptionsDialog::ReverseSplitRatioDetect = 2.0;
double OptionsDialog::IndexTrendShort = 10.0;
double OptionsDialog::IndexTrendLong = 30.0;
bool OptionsDialog::AutoMinMaxPrices = false;
String& OptionsDialog::TrayFormat = trayFormat;
bool OptionsDialog::HideLastFYTransactions = false;

void OptionsDialog::loadSettings()
{
    loadSettings(Settings::application());
}

void OptionsDialog::loadSettings(const Settings& settings)
{
    CurrentPriceUpdateMins = settings.read(Settings::currentPriceUpdateMins);
    HistoricalPriceUpdateHours = settings.read(Settings::historicalPriceUpdateHours);
    SplitRatioDetect = settings.read(Settings::splitRatioDetect);
    ReverseSplitRatioDetect = settings.read(Settings::reverseSplitRatioDetect);
    IndexTrendShort = settings.read(Settings::indexTrendShort);
    IndexTrendLong = settings.read(Settings::indexTrendLong);
    HideLastFYTransactions = settings.read(Settings::hideLastFYTransactions) != 0;
    AutoMinMaxPrices = settings.read(Settings::autoMinMaxPrices) != 0;
    TrayFormat = settings.read(Settings::trayFormat);
}

} // namespace Korvel
