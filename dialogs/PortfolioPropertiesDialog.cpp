/*
 * Lets the user set the index code a portfolio is compared with, by typing it, picking a common
 * index or searching. The constructor copies the portfolio's stored code into a member and binds
 * both fields to members through data targets. The search button first offers the fixed list and
 * goes on to the stock search only when that yields no pick. Both routes end in the same step,
 * which sets code and name together. Nothing here writes back to the portfolio; the caller reads
 * the member afterwards.
 */
#include "dialogs/PortfolioPropertiesDialog.h"

#include "gui/Handler.h"
#include "dialogs/DialogServices.h"
#include "gui/ListChoiceDialog.h"
#include "dialogs/entry/EntryFields.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"

namespace Korvel {

FXDEFMAP(PortfolioPropertiesDialog) PortfolioPropertiesDialogMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, PortfolioPropertiesDialog::ID_SEARCH_CODE, PortfolioPropertiesDialog::onSearchCode),
};

FXIMPLEMENT(PortfolioPropertiesDialog, Dialog, PortfolioPropertiesDialogMap, ARRAYNUMBER(PortfolioPropertiesDialogMap))

const PortfolioPropertiesDialog::CommonIndex PortfolioPropertiesDialog::commonIndexes[10] = {
    {"^GSPC", "S&P 500 INDEX (USA) ^GSPC"},
    {"^DJI", "Dow Jones (USA) ^DJI"},
    {"^IXIC", "NASDAQ (USA) ^IXIC"},
    {"^GSPTSE", "S&P TSX Composite (Canada) ^GSPTSE"},
    {"^AORD", "All Ordinaries (Australia) ^AORD"},
    {"^AXJO", "S&P ASX 200 (Australia) ^AXJO"},
    {"^NZ50", "NZSE 50 (New Zealand) ^NZ50"},
    {"^GDAXI", "DAX (Germany) ^GDAXI"},
    {"^FTSE", "FTSE (UK) ^FTSE"},
    {"^FCHI", "CAC 40 (France) ^FCHI"},
};

// The user must not be null: its portfolio's name becomes the title before the body runs. The
// index name starts empty, since only the code is read from the portfolio.
PortfolioPropertiesDialog::PortfolioPropertiesDialog(FX::FXWindow* owner, SharePortfolioUser* user)
    : Dialog(owner, user->portfolio()->name()->value()), comparisonIndexTarget(comparisonIndex),
      indexNameTarget(indexName)
{
    // Measured from the longer of the two captions and used for both rows.
    const int labelWidth = normalTextWidth("Comparison Index") + 10;
    const XMLSharePortfolio* portfolio = user->portfolio();
    if (portfolio->hasComparisonIndex()) comparisonIndex = portfolio->comparisonIndex()->valueUTF8().c_str();

    FX::FXHorizontalFrame* row = entryRow(contentFrame);
    rowLabel(row, "Comparison Index");
    comparisonIndexField = entryField(row, comparisonIndexTarget, FX::FRAME_SUNKEN | FX::FRAME_THICK, labelWidth);
    // Shown at once, not at the toolkit's next update: an edit made before
    // that update (clearing the code) must reach the member.
    showMember(comparisonIndexTarget, comparisonIndexField);
    searchButton = iconButton(row, "Search for a comparison index", "Search", this, ID_SEARCH_CODE,
                              FX::BUTTON_TOOLBAR | FX::FRAME_SUNKEN,
                              labelWidth + comparisonIndexField->getDefaultWidth() + 5);

    row = entryRow(contentFrame);
    rowLabel(row, "Index Name");
    indexNameField = entryField(row, indexNameTarget,
                                FX::TEXTFIELD_READONLY | FX::FRAME_SUNKEN | FX::FRAME_RAISED, labelWidth);
}

long PortfolioPropertiesDialog::onSearchCode(FX::FXObject*, FX::FXSelector, void*)
{
    // The typed code matters only once the list gives no pick, so an empty field still allows a
    // common index to be chosen.
    return runHandler("PortfolioPropertiesDialog", "onSearchCode", this, [this] {
        if (pickCommonIndex()) return;
        if (comparisonIndex.empty()) {
            MainWindow::error(String(u"You must enter an index name to search for"));
            return;
        }
        searchIndexCodes();
    });
}

bool PortfolioPropertiesDialog::pickCommonIndex()
{
    ListChoiceDialog list(this, String(u"Common Stock Indexes"),
                          String(u"You can choose a common Stock Index,\nor continue on to a search."), false);
    const size_t count = sizeof commonIndexes / sizeof commonIndexes[0];
    // Values are positions plus one, which keeps 0 free for the search entry: "^AORD" at position
    // 4 is listed with 5, and 5 - 1 finds it again below.
    for (size_t i = 0; i < count; ++i) list.addListEntry(String(commonIndexes[i].text), i + 1, false);
    list.addListEntry(String(u"continue on to a search..."), 0, false);
    if (!list.execute(FX::PLACEMENT_CURSOR)) return false;
    const ListChoiceDialog::Choice* choice = list.firstChoice();
    // False covers no choice as well as the search entry, and the caller treats both alike.
    if (!choice || choice->value == 0) return false;
    takeIndex(String(commonIndexes[choice->value - 1].code), choice->text);
    return true;
}

void PortfolioPropertiesDialog::searchIndexCodes()
{
    const auto& search = DialogServices::required(DialogServices::installed().searchStockCode,
                                                  "PortfolioPropertiesDialog::onSearchCode", "the stock search is");
    String code, description;
    // When the search reports false, the code and name already in the fields stay.
    if (search(this, String(comparisonIndex.text()), false, code, description)) takeIndex(code, description);
}

void PortfolioPropertiesDialog::takeIndex(const String& code, const String& name)
{
    // The members change first, because the fields are then refreshed from them.
    comparisonIndex = code.toUTF8().c_str();
    indexName = name.toUTF8().c_str();
    showMember(comparisonIndexTarget, comparisonIndexField);
    showMember(indexNameTarget, indexNameField);
}

} // namespace Korvel
