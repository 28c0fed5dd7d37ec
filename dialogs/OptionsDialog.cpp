/*
 * Edits the program's options on three tabbed pages and offers commands that act at once, such as
 * cleaning the price cache. The constructor copies the options in force into the dialog's own
 * variables, which data targets tie to the fields. On acceptance validate checks those variables,
 * takes one snapshot of all entries, writes it to the settings and then puts it in force.
 * loadSettings goes the other way, from the stored settings to the options in force. The command
 * work comes from the static commands table, and a command whose work is missing throws before it
 * changes anything.
 */
#include "dialogs/OptionsDialog.h"

#include "gui/Handler.h"
#include "gui/MainWindow.h"
#include "dialogs/DialogServices.h"
#include "gui/ListChoiceDialog.h"
#include "dialogs/entry/EntryChecks.h"
#include "foundation/Constants.h"
#include "foundation/OperationOptions.h"
#include "foundation/Settings.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/SharePortfolioUser.h"
#include "records/country/CountryOptions.h"

namespace Korvel {

// ID_HIDE has no entry here: the check box keeps its own state, which enteredValues reads on
// acceptance.
FXDEFMAP(OptionsDialog) OptionsDialogMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, OptionsDialog::ID_RESET, OptionsDialog::onResetDefaults),
    FXMAPFUNC(FX::SEL_COMMAND, OptionsDialog::ID_CLEAN_CACHE, OptionsDialog::onBlastCache),
    FXMAPFUNC(FX::SEL_COMMAND, OptionsDialog::ID_REFRESH_CAPITAL, OptionsDialog::onRefreshCapitalRecords),
    FXMAPFUNC(FX::SEL_COMMAND, OptionsDialog::ID_CHANGE_COUNTRY, OptionsDialog::onChangeCountry),
    FXMAPFUNC(FX::SEL_COMMAND, OptionsDialog::ID_PRICES_AUTO, OptionsDialog::onPricesAuto),
    FXMAPFUNC(FX::SEL_COMMAND, OptionsDialog::ID_PRICES_MANUAL, OptionsDialog::onPricesManual),
    FXMAPFUNC(FX::SEL_COMMAND, OptionsDialog::ID_FORGET_DELISTED, OptionsDialog::onForgetDelisted),
};

FXIMPLEMENT(OptionsDialog, Dialog, OptionsDialogMap, ARRAYNUMBER(OptionsDialogMap))

std::atomic<std::uint32_t>& OptionsDialog::CurrentPriceUpdateMins = OperationOptions::CurrentPriceUpdateMins;
// These names are references to the variables in OperationOptions, not copies, so an assignment
// made through the dialog is at once what readers of OperationOptions see.
std::atomic<std::uint32_t>& OptionsDialog::HistoricalPriceUpdateHours = OperationOptions::HistoricalPriceUpdateHours;
double& OptionsDialog::SplitRatioDetect = OperationOptions::SplitRatioDetect;
double& OptionsDialog::ReverseSplitRatioDetect = OperationOptions::ReverseSplitRatioDetect;
double& OptionsDialog::IndexTrendShort = OperationOptions::IndexTrendShort;
double& OptionsDialog::IndexTrendLong = OperationOptions::IndexTrendLong;
// Unlike its neighbours this option is stored here. It is false until loadSettings or an accepted
// dialog sets it.
bool OptionsDialog::AutoMinMaxPrices = false;
String& OptionsDialog::TrayFormat = trayFormat;
bool& OptionsDialog::HideLastFYTransactions = hideLastFYTransactions;

// One table for the whole process, shared by every OptionsDialog. The handlers fetch each entry
// through DialogServices::required, so an empty one ends in an Exception that names the handler.
OptionsDialog::Commands OptionsDialog::commands;

namespace {

// Both the caption of the tray list's first entry and the text that is stored as the tray choice
// when that entry is selected.
const String totalCapitalEntry(u"Total Capital");

const char16_t* const zeroCurrentMinsText =
    u"You cannot set the current price updater to run continuously.\nPlease select a value great than zero.";
const char16_t* const negativeCurrentMinsText =
    u"You cannot set the current price updater to a negative period.\nPlease select a value greater than zero.";
const char16_t* const zeroHistoricalHoursText =
    u"You cannot set the historical price updater to run continuously.\nPlease select a value greater than zero.";
const char16_t* const negativeHistoricalHoursText =
    u"You cannot set the historical price updater to a negative period.\nPlease select a value greater than zero.";
// The 1.1 is typed into this text and the next one, while validate compares with minSplitRatio.
// Change them together.
const char16_t* const splitRatioText = u"You should set a split ratio detection \nvalue greater than 1.1";
const char16_t* const reverseSplitRatioText =
    u"You should set a reverse split ratio \ndetection value greater than 1.1";
const char16_t* const trendText = u"The short Index Trend Exp. MA but be less than the long Index Trend Exp. MA.";

const int textColumns = 10;
const FX::FXuint rowStyle = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y;
// A fixed x takes the field out of the row's left-to-right packing, so that fields in different
// rows line up whatever the length of their labels.
const FX::FXuint fieldStyle = FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FIX_X;
const FX::FXuint commandButtonStyle = FX::BUTTON_NORMAL | FX::LAYOUT_FIX_X | FX::LAYOUT_FIX_WIDTH;

// FXTabBook pairs its children by order, a tab item and then its page. Nothing else may be added
// to the book between these two lines.
FX::FXVerticalFrame* addPage(FX::FXTabBook* book, const char* title)
{
    new FX::FXTabItem(book, title, nullptr, FX::TAB_TOP_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    return new FX::FXVerticalFrame(book, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                   0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

} // namespace

// The measures every row lines up on: the x of the value fields, the common
// right edge of every value control, the width of a value field and of a
// command button.
struct OptionsDialog::Measures
{
    int fieldX = 0;
    // This and fieldWidth stay 0 until buildChoicesPage has measured the country field.
    int rightEdge = 0;
    int fieldWidth = 0;
    int buttonWidth = 0;
};

// One snapshot of all the options, already in the types in which they are stored. enteredValues
// fills it by position, so the order of the members is part of its contract: two doubles swapped
// here would still compile and would exchange their options.
struct OptionsDialog::Values
{
    std::uint32_t currentPriceUpdateMins;
    std::uint32_t historicalPriceUpdateHours;
    double splitRatioDetect;
    double reverseSplitRatioDetect;
    double indexTrendShort;
    double indexTrendLong;
    bool autoMinMaxPrices;
    bool hideLastFYTransactions;
    String trayFormat;
};

// FXIMPLEMENT needs a way to make an empty object. Pointing at m_noPortfolios keeps m_portfolios
// from being null, so the loops over it need no check.
OptionsDialog::OptionsDialog() : m_portfolios(&m_noPortfolios) {}

// Each data target refers to a member variable of the dialog, so typing in a field changes that
// variable and a change of the variable shows in the field. The portfolios are kept by pointer and
// not copied; the caller's map must outlive the dialog.
OptionsDialog::OptionsDialog(FX::FXWindow* owner, const Portfolios* portfolios)
    : Dialog(owner, String(u"Korvel Options")),
      currentMinsTarget(currentMins, nullptr, FX::FXDataTarget::ID_VALUE),
      historicalHoursTarget(historicalHours, nullptr, FX::FXDataTarget::ID_VALUE),
      splitRatioTarget(splitRatio, nullptr, FX::FXDataTarget::ID_VALUE),
      reverseSplitRatioTarget(reverseSplitRatio, nullptr, FX::FXDataTarget::ID_VALUE),
      trendShortTarget(trendShort, nullptr, FX::FXDataTarget::ID_VALUE),
      trendLongTarget(trendLong, nullptr, FX::FXDataTarget::ID_VALUE),
      countryTarget(countryText, nullptr, FX::FXDataTarget::ID_VALUE),
      m_portfolios(portfolios ? portfolios : &m_noPortfolios)
{
    takeOptionValues();
    FX::FXFont* font = MainWindow::Instance()->normalFont;
    // Text can be measured only once the font has been created, and every position below rests on
    // these widths.
    font->create();
    Measures measures;
    // The text measured is one of the first page's own labels. A label that is wider than it by
    // more than 20 pixels would run into the value column.
    measures.fieldX = font->getTextWidth("Longer Exp. Moving Average for Index Trend (days)") + 20;
    measures.buttonWidth = font->getTextWidth("Clean ALL") + 30;

    tabBook = new FX::FXTabBook(contentFrame, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0,
                                4, 4, 4, 4);
    // The order of these calls sets the order of the tabs. It also carries the measures: the
    // choices page fills in rightEdge, which the commands page and the loop below need.
    buildPeriodsPage(measures);
    buildChoicesPage(measures);
    buildCommandsPage(measures);
    // Every value field of the first page ends on the common right edge.
    for (FX::FXTextField* field : {currentMinsField, historicalHoursField, splitRatioField, reverseSplitRatioField,
                                   trendShortField, trendLongField})
        field->setX(measures.rightEdge - field->getDefaultWidth());
}

OptionsDialog::~OptionsDialog() = default;

// From here on the fields work on these copies. The options in force do not change until validate
// has accepted every entry, so a cancelled dialog leaves them alone.
void OptionsDialog::takeOptionValues()
{
    currentMins = CurrentPriceUpdateMins.load();
    historicalHours = HistoricalPriceUpdateHours.load();
    splitRatio = SplitRatioDetect;
    reverseSplitRatio = ReverseSplitRatioDetect;
    trendShort = IndexTrendShort;
    trendLong = IndexTrendLong;
}

// The label is the row's first child; the caller adds the value control to the row that is
// returned.
FX::FXHorizontalFrame* OptionsDialog::addRow(FX::FXComposite* page, const char* label)
{
    FX::FXHorizontalFrame* row = new FX::FXHorizontalFrame(page, rowStyle, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FX::FXLabel(row, label, nullptr, FX::JUSTIFY_LEFT, 0, 0, 0, 0, 2, 2, 2, 2);
    return row;
}

FX::FXTextField* OptionsDialog::addValueField(FX::FXComposite* row, FX::FXDataTarget& target, FX::FXuint style,
                                              const Measures& measures)
{
    // The width argument is 0, so the field's width follows from textColumns and the font, not
    // from a number of pixels. That is why the callers ask for getDefaultWidth afterwards.
    return new FX::FXTextField(row, textColumns, &target, FX::FXDataTarget::ID_VALUE, fieldStyle | style,
                               measures.fieldX, 0, 0, 0, 2, 2, 2, 2);
}

// The whole-number fields take digits and a sign only.
void OptionsDialog::buildPeriodsPage(const Measures& measures)
{
    FX::FXVerticalFrame* page = addPage(tabBook, "  Page 1  ");
    const FX::FXuint whole = FX::TEXTFIELD_INTEGER;
    currentMinsField = addValueField(addRow(page, "Current Prices Update Period (minutes)"), currentMinsTarget, whole,
                                     measures);
    historicalHoursField = addValueField(addRow(page, "Historical Prices Update Period (hours)"),
                                         historicalHoursTarget, whole, measures);
    // Style 0 puts no limit on the characters, so a decimal such as 2.5 can be typed; the same
    // holds for the three fields that follow.
    splitRatioField = addValueField(addRow(page, "Detection of Stock Splits, (day multiple)"), splitRatioTarget, 0,
                                    measures);
    reverseSplitRatioField = addValueField(addRow(page, "Detection of Reverse Stock Splits, (day multiple)"),
                                           reverseSplitRatioTarget, 0, measures);
    trendShortField = addValueField(addRow(page, "Shorter Exp. Moving Average for Index Trend (days)"),
                                    trendShortTarget, 0, measures);
    trendLongField = addValueField(addRow(page, "Longer Exp. Moving Average for Index Trend (days)"), trendLongTarget,
                                   0, measures);
}

void OptionsDialog::buildChoicesPage(Measures& measures)
{
    FX::FXVerticalFrame* page = addPage(tabBook, "  Page 2  ");

    FX::FXHorizontalFrame* countryRow = addRow(page, "Country of Residence for Tax Purposes");
    countryText = CountryOptions::Instance()->countryName.toUTF8().c_str();
    changeCountryButton = new FX::FXButton(countryRow, "change", nullptr, this, ID_CHANGE_COUNTRY, FX::BUTTON_NORMAL);
    countryField = addValueField(countryRow, countryTarget, 0, measures);
    // The country can be read here but not typed. It changes through the button beside it, whose
    // handler updates countryText.
    countryField->disable();
    measures.fieldWidth = countryField->getDefaultWidth();
    // With fieldX 300 and a field 80 wide the right edge is 380 and wideX is 220. The tray list,
    // two fields wide, then runs from 220 to 380 and ends where the single fields end.
    measures.rightEdge = measures.fieldX + measures.fieldWidth;
    const int wideX = measures.rightEdge - 2 * measures.fieldWidth;

    FX::FXHorizontalFrame* trayRow = addRow(page, "Task Tray Popup Summary");
    trayList = new FX::FXListBox(trayRow, &trayTarget, 0,
                                 FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FIX_X | FX::LAYOUT_FIX_WIDTH, wideX,
                                 0, 2 * measures.fieldWidth, 0);
    trayList->setNumVisible(5);
    fillTrayList();

    // "Auto" and "Manual" side by side, "Manual" ending on the right edge.
    FX::FXHorizontalFrame* pricesRow = addRow(page, "Upper and Lower Price Warnings");
    const FX::FXuint radioStyle = FX::RADIOBUTTON_NORMAL | FX::LAYOUT_FIX_X;
    autoPricesRadio = new FX::FXRadioButton(pricesRow, "Auto", this, ID_PRICES_AUTO, radioStyle, wideX);
    manualPricesRadio = new FX::FXRadioButton(pricesRow, "Manual", this, ID_PRICES_MANUAL, radioStyle,
                                              wideX + 20 + autoPricesRadio->getDefaultWidth());
    // The pair is first placed from wideX and then moved as one. With wideX 220, "Auto" 50 wide
    // and "Manual" 60 wide, "Manual" starts at 290 and ends at 350; against a right edge of 380
    // the shift is -30, and both buttons move 30 to the right.
    const int shift = manualPricesRadio->getX() + manualPricesRadio->getDefaultWidth() - measures.rightEdge;
    autoPricesRadio->setX(autoPricesRadio->getX() - shift);
    manualPricesRadio->setX(manualPricesRadio->getX() - shift);
    autoPricesRadio->setCheck(AutoMinMaxPrices);
    // The two buttons must start as opposites; after that onPricesAuto and onPricesManual keep
    // them so.
    manualPricesRadio->setCheck(!AutoMinMaxPrices);

    FX::FXHorizontalFrame* hideRow = addRow(page, "Hide transactions from last FY");
    hideCheck = new FX::FXCheckButton(hideRow, "Hide", this, ID_HIDE, FX::CHECKBUTTON_NORMAL | FX::LAYOUT_FIX_X,
                                      wideX);
    hideCheck->setCheck(HideLastFYTransactions);
}

// "Total Capital" first, then the portfolios in name order; the stored choice
// is preselected when it names one of them, "Total Capital" otherwise.
void OptionsDialog::fillTrayList()
{
    trayList->appendItem(totalCapitalEntry.toUTF8().c_str());
    // This selection stands unless a portfolio's name matches below. If the stored portfolio no
    // longer exists, accepting the dialog therefore stores "Total Capital" in its place.
    trayList->setCurrentItem(0);
    for (const auto& [name, portfolio] : *m_portfolios) {
        const FX::FXint index = trayList->appendItem(name.toUTF8().c_str());
        if (name == TrayFormat) trayList->setCurrentItem(index);
    }
}

void OptionsDialog::buildCommandsPage(const Measures& measures)
{
    FX::FXVerticalFrame* page = addPage(tabBook, "  Page 3  ");
    // With a right edge of 380 and buttons 100 wide, each button starts at 280 and ends level with
    // the value fields.
    const int x = measures.rightEdge - measures.buttonWidth;
    auto addCommand = [&](const char* label, const char* button, FX::FXSelector id, const char* help) {
        FX::FXButton* made = new FX::FXButton(addRow(page, label), button, nullptr, this, id, commandButtonStyle, x, 0,
                                              measures.buttonWidth, 0);
        made->setHelpText(help);
        return made;
    };
    // The width of all four buttons was measured from this "Clean ALL" caption plus 30 pixels, so
    // a longer caption on any of them needs a new measurement in the constructor.
    cleanCacheButton = addCommand("Clean ALL Cached Stock Prices", "Clean ALL", ID_CLEAN_CACHE,
                                  "Removes ALL cached share prices. WARNING! This data can take a long time to "
                                  "recover!");
    refreshButton = addCommand("Refresh Capital Records", "Refresh", ID_REFRESH_CAPITAL,
                               "Recalculates your total capital from records and historical prices for every day "
                               "since your records began.");
    forgetButton = addCommand("Forget Bad/Delisted Stock Codes", "Forget...", ID_FORGET_DELISTED,
                              "Lets you choose stock codes that are marked as delisted, to be re-accessed for "
                              "financial data");
    resetButton = addCommand("Reset Options to Defaults", "Reset", ID_RESET, "");
}

// The checks run from the first field to the last, and the first failure ends the call. Nothing is
// stored or put in force until all of them have passed.
bool OptionsDialog::validate()
{
    if (currentMins == 0) return refuse(zeroCurrentMinsText, this);
    if (currentMins < 0) return refuse(negativeCurrentMinsText, this);
    // A period that is too long is lowered to the limit without a message, unlike zero or a
    // negative one, which is refused. The lowered value is what gets stored.
    if (currentMins > maxCurrentPriceUpdateMins) currentMins = maxCurrentPriceUpdateMins;
    if (historicalHours == 0) return refuse(zeroHistoricalHoursText, this);
    if (historicalHours < 0) return refuse(negativeHistoricalHoursText, this);
    if (historicalHours > maxHistoricalPriceUpdateHours) historicalHours = maxHistoricalPriceUpdateHours;
    if (splitRatio < minSplitRatio) return refuse(splitRatioText, this);
    if (reverseSplitRatio < minSplitRatio) return refuse(reverseSplitRatioText, this);
    // Written as a negation so that equal periods are refused too: 30 and 30 fail, 10 and 30 pass.
    // A value that is not a number also fails, as any comparison with it is false.
    if (!(trendShort < trendLong)) return refuse(trendText, this);
    const Values entered = enteredValues();
    // The settings come first: if writing them throws, putInForce is not reached and the running
    // program keeps its old options.
    writeSettings(Settings::application(), entered);
    putInForce(entered);
    return true;
}

OptionsDialog::Values OptionsDialog::enteredValues() const
{
    // The casts to unsigned rely on validate having refused zero and negative periods; a -1 would
    // turn into a huge number. The values must stay in the order of the members of Values.
    return Values{static_cast<std::uint32_t>(currentMins),
                  static_cast<std::uint32_t>(historicalHours),
                  splitRatio,
                  reverseSplitRatio,
                  trendShort,
                  trendLong,
                  autoPricesRadio->getCheck() == TRUE,
                  hideCheck->getCheck() == TRUE,
                  String(trayList->getItemText(trayList->getCurrentItem()).text())};
}

// The tray's text is the one value the settings may refuse (a portfolio name
// beyond their limit): written first, a refusal leaves every entry as it was.
void OptionsDialog::writeSettings(Settings settings, const Values& values)
{
    // The tray choice is the text of the selected entry and not its index, so it still finds its
    // portfolio after others have been added or removed.
    settings.write(Settings::trayFormat, values.trayFormat);
    settings.write(Settings::currentPriceUpdateMins, values.currentPriceUpdateMins);
    settings.write(Settings::historicalPriceUpdateHours, values.historicalPriceUpdateHours);
    settings.write(Settings::splitRatioDetect, values.splitRatioDetect);
    settings.write(Settings::reverseSplitRatioDetect, values.reverseSplitRatioDetect);
    settings.write(Settings::indexTrendShort, values.indexTrendShort);
    settings.write(Settings::indexTrendLong, values.indexTrendLong);
    // The two flags are stored as the numbers 1 and 0; loadSettings turns them back by comparing
    // with 0.
    settings.write(Settings::autoMinMaxPrices, values.autoMinMaxPrices ? 1u : 0u);
    settings.write(Settings::hideLastFYTransactions, values.hideLastFYTransactions ? 1u : 0u);
}

// Each update period is atomic on its own but the two are not changed together, so another thread
// may briefly see the new minutes with the old hours. The remaining options are plain variables
// without that protection.
void OptionsDialog::putInForce(const Values& values)
{
    CurrentPriceUpdateMins = values.currentPriceUpdateMins;
    HistoricalPriceUpdateHours = values.historicalPriceUpdateHours;
    SplitRatioDetect = values.splitRatioDetect;
    ReverseSplitRatioDetect = values.reverseSplitRatioDetect;
    IndexTrendShort = values.indexTrendShort;
    IndexTrendLong = values.indexTrendLong;
    AutoMinMaxPrices = values.autoMinMaxPrices;
    HideLastFYTransactions = values.hideLastFYTransactions;
    TrayFormat = values.trayFormat;
}

void OptionsDialog::loadSettings()
{
    loadSettings(Settings::application());
}

// Reads back the same nine options that writeSettings stores. A new option has to be added in step
// to Values, enteredValues, writeSettings, putInForce and this function.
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

// The fields show the defaults at the next GUI update; the country, the tray
// choice, the caches and the stored settings stay as they are.
long OptionsDialog::onResetDefaults(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("OptionsDialog", "onResetDefaults", this, [&] {
        // Only the dialog's copies change, so the defaults take effect when the user accepts the
        // dialog and are dropped on Cancel.
        currentMins = Settings::currentPriceUpdateMins.fallback;
        historicalHours = Settings::historicalPriceUpdateHours.fallback;
        splitRatio = Settings::splitRatioDetect.fallback;
        reverseSplitRatio = Settings::reverseSplitRatioDetect.fallback;
        trendShort = Settings::indexTrendShort.fallback;
        trendLong = Settings::indexTrendLong.fallback;
        // The check box and the radio buttons have no data target to refresh them, so they are set
        // directly. setCheck sends no command, hence both radio buttons are set by hand.
        hideCheck->setCheck(FALSE);
        autoPricesRadio->setCheck(FALSE);
        manualPricesRadio->setCheck(TRUE);
    });
}

long OptionsDialog::onBlastCache(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("OptionsDialog", "onBlastCache", this, [&] {
        // Looked up before the question, so that the user is not asked to confirm something that
        // cannot be done.
        const auto& clearPriceCache = DialogServices::required(commands.clearPriceCache,
                                                               "OptionsDialog::onBlastCache", "the price cache is");
        if (MainWindow::question(String(u"Are you sure you want to remove ALL cached prices?\n"
                                        u"WARNING! These could take a long time to recover."),
                                 this))
            clearPriceCache();
    });
}

// Every daily record goes and is built again, portfolio by portfolio in name
// order; a failure ends the command, leaving the later portfolios as they were.
// The rebuild is what the user asked for and waits for: it may ask the site
// for every close the cache lacks.
long OptionsDialog::onRefreshCapitalRecords(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("OptionsDialog", "onRefreshCapitalRecords", this, [&] {
        // Declared outside the loop, so the permission to ask the site covers the rebuild of every
        // portfolio and ends with the handler's work.
        const SiteAskingScope askingSite;
        // This lookup has to stay ahead of the loop: when the rebuild is missing it throws before
        // any daily record has been removed.
        const auto& refresh = DialogServices::required(commands.refreshCapitalRecords,
                                                       "OptionsDialog::onRefreshCapitalRecords",
                                                       "the rebuild of the daily capital records is");
        for (const auto& [name, portfolio] : *m_portfolios) {
            SharePortfolioCapitalRecordUser& record = portfolio->capitalRecord();
            // Removing from the first recorded day onwards takes out the whole series, so the
            // rebuild keeps no old daily figure.
            record.removeDayCapsFrom(record.firstDayCapDate());
            refresh(*portfolio);
        }
    });
}

long OptionsDialog::onChangeCountry(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("OptionsDialog", "onChangeCountry", this, [&] {
        CountryOptions* options = CountryOptions::Instance();
        // The country is handled by CountryOptions here and now. It is not part of Values, so
        // neither validate nor Cancel has a say in it; the dialog only takes over the name for
        // display.
        options->load(false);
        countryText = options->countryName.toUTF8().c_str();
    });
}

long OptionsDialog::onPricesAuto(FX::FXObject*, FX::FXSelector, void*)
{
    // FOX has already checked the button that was pressed, so just the other one is cleared.
    // setCheck sends no command, so the two handlers do not set each other off.
    return runHandler("OptionsDialog", "onPricesAuto", this, [&] { manualPricesRadio->setCheck(FALSE); });
}

long OptionsDialog::onPricesManual(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("OptionsDialog", "onPricesManual", this, [&] { autoPricesRadio->setCheck(FALSE); });
}

long OptionsDialog::onForgetDelisted(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("OptionsDialog", "onForgetDelisted", this, [&] {
        // Both pieces of work are fetched before the list opens, so a missing one is reported
        // before the user has chosen anything.
        const auto& delistedCodes = DialogServices::required(commands.delistedCodes, "OptionsDialog::onForgetDelisted",
                                                             "the list of delisted codes is");
        const auto& markCodeGood = DialogServices::required(commands.markCodeGood, "OptionsDialog::onForgetDelisted",
                                                            "the price cache is");
        const String prompt(u"Choose the stock codes to uncache so \nthey are no longer marked as delisted.");
        ListChoiceDialog dialog(this, String(u"Remove delisted stock codes"), prompt, true);
        for (const String& code : delistedCodes()) dialog.addListEntry(code, 0, false);
        // This return leaves only the lambda. On Cancel no code is marked and the closing message
        // is not shown.
        if (!dialog.execute(FX::PLACEMENT_CURSOR)) return;
        // The entries were added with the code as their text, so the text of a choice can be
        // passed straight on as the code.
        for (const ListChoiceDialog::Choice& choice : dialog.choices()) markCodeGood(choice.text);
        MainWindow::information(String(u"The stock codes chosen are no \nlonger marked as delisted."), this);
    });
}

} // namespace Korvel
