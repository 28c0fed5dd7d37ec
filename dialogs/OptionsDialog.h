#pragma once

#include "gui/Dialog.h"
#include "foundation/String.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Korvel {

class Settings;
class SharePortfolioUser;

// The options of the system and the dialog that changes them ("Korvel
// Options", the Tools menu's options command).
//
// The option values are process-wide, read from the settings section
// "Operation" while the window is built and replaced, and written back, when
// the user confirms the dialog. The dialog edits copies of them on three
// pages: the update periods, split detection and index trend; the country, the
// tray summary, the price warnings and the hiding of last financial year's
// transactions; and four commands that act at once and stay done whatever the
// user answers later (change the country, clean the whole price cache,
// recalculate the daily capital records, forget delisted codes), with Reset,
// which puts the defaults into the fields only.
class OptionsDialog : public Dialog
{
    FXDECLARE(OptionsDialog)

public:
    // ---- The option values
    // The price update periods and the split detection multiples, kept where
    // the engine reads them (OperationOptions).
    static std::atomic<std::uint32_t>& CurrentPriceUpdateMins;
    static std::atomic<std::uint32_t>& HistoricalPriceUpdateHours;
    // Day multiples that raise the possible-split and reverse-split questions.
    static double& SplitRatioDetect;
    static double& ReverseSplitRatioDetect;
    // Days of the shorter and longer moving averages of the index trend.
    static double& IndexTrendShort;
    static double& IndexTrendLong;
    // True: price warnings use the automatic bounds; false: the user's bounds.
    static bool AutoMinMaxPrices;
    // "Total Capital" or the portfolio the notification-area tip summarises;
    // the same text as trayFormat of the constants.
    static String& TrayFormat;
    // True: transactions before the current financial year are not listed;
    // the same flag as hideLastFYTransactions of the constants, which the
    // records read.
    static bool& HideLastFYTransactions;

    // The largest periods whose milliseconds fit in 32 bits.
    static constexpr std::uint32_t maxCurrentPriceUpdateMins = 71582;
    static constexpr std::uint32_t maxHistoricalPriceUpdateHours = 1193;
    static constexpr double minSplitRatio = 1.1;

    // Reads the "Operation" section of the application's settings into the
    // option values, once, while the window is built. Stored values are taken
    // as they are; a missing entry gives its default.
    static void loadSettings();
    static void loadSettings(const Settings& settings);

    // The work of three immediate commands belongs to the price service and to
    // the daily capital records; the program supplies it here once. A command
    // whose work is missing fails with a message and changes nothing.
    struct Commands
    {
        // Removes every cached price, in memory and in the Cache folder.
        std::function<void()> clearPriceCache;
        // The codes marked as delisted, in the price service's order.
        std::function<std::vector<String>()> delistedCodes;
        // Takes the delisted mark off a code, so its prices are fetched again.
        std::function<void(const String& code)> markCodeGood;
        // Builds a portfolio's daily capital records again, day by day, from
        // its records and historical prices.
        std::function<void(SharePortfolioUser& portfolio)> refreshCapitalRecords;
    };
    static Commands commands;

    enum {
        ID_RESET = 63,
        ID_CLEAN_CACHE = 64,
        ID_REFRESH_CAPITAL = 65,
        ID_CHANGE_COUNTRY = 66,
        ID_PRICES_AUTO = 67,
        ID_PRICES_MANUAL = 68,
        ID_FORGET_DELISTED = 72,
        ID_HIDE = 74,
        ID_LAST
    };
    static_assert(int(ID_RESET) > int(Dialog::ID_LAST), "the dialog's ids must follow the toolkit's");

    using Portfolios = std::map<String, SharePortfolioUser*>;

    // Builds the dialog from the current option values, the country of
    // residence and the portfolios' names (the caller's map, not owned).
    OptionsDialog(FX::FXWindow* owner, const Portfolios* portfolios);
    ~OptionsDialog() override;

    // Refuses a period of 0 or below, a split ratio below 1.1 and a short trend
    // not below the long one; clamps the periods to their largest values; then
    // writes the new values to the settings and puts them in force. A write the
    // settings refuse throws and leaves both as they were.
    bool validate() override;

    long onResetDefaults(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onBlastCache(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRefreshCapitalRecords(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onChangeCountry(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onPricesAuto(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onPricesManual(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onForgetDelisted(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // ---- The editing copies, each bound to its field. The two periods are
    // whole numbers held as reals, so that whatever is typed (negative, or
    // beyond 32 bits) reads as it stands and is refused or clamped, never
    // wrapped.
    double currentMins = 0;
    double historicalHours = 0;
    double splitRatio = 0;
    double reverseSplitRatio = 0;
    double trendShort = 0;
    double trendLong = 0;
    FX::FXString countryText;

    FX::FXDataTarget currentMinsTarget;
    FX::FXDataTarget historicalHoursTarget;
    FX::FXDataTarget splitRatioTarget;
    FX::FXDataTarget reverseSplitRatioTarget;
    FX::FXDataTarget trendShortTarget;
    FX::FXDataTarget trendLongTarget;
    FX::FXDataTarget countryTarget;
    FX::FXDataTarget trayTarget; // bound to nothing: the tray list is read at OK

    FX::FXTabBook* tabBook = nullptr;
    FX::FXTextField* currentMinsField = nullptr;
    FX::FXTextField* historicalHoursField = nullptr;
    FX::FXTextField* splitRatioField = nullptr;
    FX::FXTextField* reverseSplitRatioField = nullptr;
    FX::FXTextField* trendShortField = nullptr;
    FX::FXTextField* trendLongField = nullptr;
    FX::FXTextField* countryField = nullptr;
    FX::FXButton* changeCountryButton = nullptr;
    FX::FXListBox* trayList = nullptr;
    FX::FXRadioButton* autoPricesRadio = nullptr;
    FX::FXRadioButton* manualPricesRadio = nullptr;
    FX::FXCheckButton* hideCheck = nullptr;
    FX::FXButton* cleanCacheButton = nullptr;
    FX::FXButton* refreshButton = nullptr;
    FX::FXButton* forgetButton = nullptr;
    FX::FXButton* resetButton = nullptr;

protected:
    // For the toolkit's class registry only; it owns an empty portfolio map.
    OptionsDialog();

private:
    struct Measures;

    void takeOptionValues();
    void buildPeriodsPage(const Measures& measures);
    void buildChoicesPage(Measures& measures);
    void buildCommandsPage(const Measures& measures);
    FX::FXHorizontalFrame* addRow(FX::FXComposite* page, const char* label);
    FX::FXTextField* addValueField(FX::FXComposite* row, FX::FXDataTarget& target, FX::FXuint style,
                                   const Measures& measures);
    void fillTrayList();
    // The values OK puts in force: the fields' and the choices'.
    struct Values;
    Values enteredValues() const;
    static void writeSettings(Settings settings, const Values& values);
    static void putInForce(const Values& values);

    const Portfolios* m_portfolios;
    Portfolios m_noPortfolios;
};

} // namespace Korvel
