#pragma once

#include "dialogs/GUIPanel.h"
#include "dialogs/entry/NumberTarget.h"
#include "foundation/Date.h"

namespace Korvel {

// The entry form of one share purchase: code (with a search of the quote
// site), the name found, number, price, brokerage, date (on a calendar) and a
// free comment. Its hosts are the purchase dialog, the purchase-editing
// dialog and the purchase page of the start-up wizard; the host reads the
// members after validate() accepted and books them, the form books nothing.
//
// The search fills in the code, the name (name, " in " and market) and the
// current price; a search or price lookup that fails stays silent, as the
// price service has already asked the user what to do. A code typed without a
// search is taken only after the user confirms it.
class BuySharesPanel : public GUIPanel
{
    FXDECLARE(BuySharesPanel)

public:
    enum {
        ID_CHOOSE_DATE = 54,
        ID_SEARCH_CODE = 55,
        ID_LAST
    };
    static_assert(int(ID_CHOOSE_DATE) >= int(GUIPanel::ID_LAST), "the panel's ids must follow the toolkit's");

    explicit BuySharesPanel(FX::FXComposite* parent);

    // Prepares the form for a new purchase of the code (empty for any): a
    // preset code counts as searched; the brokerage is the stored default,
    // the date Date() (the view date while one is set).
    void setDefaults(const String& presetCode);

    bool validate() override;
    void create() override;

    long onChooseDate(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onSearchCode(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Read by the hosts after validate() accepted; text members are UTF-8.
    FX::FXString code;
    double number = 0.0;
    double price = 0.0;
    double brokerage = 0.0;
    FX::FXString name;
    FX::FXString comment;
    Date date;
    FX::FXString dateText;

    FX::FXDataTarget codeTarget;
    FX::FXDataTarget nameTarget;
    NumberTarget numberTarget;
    NumberTarget priceTarget;
    NumberTarget brokerageTarget;
    FX::FXDataTarget commentTarget;
    FX::FXDataTarget dateTextTarget;

    FX::FXTextField* numberField = nullptr;
    FX::FXTextField* codeField = nullptr;
    FX::FXTextField* priceField = nullptr;
    FX::FXTextField* brokerageField = nullptr;
    FX::FXTextField* nameField = nullptr;
    FX::FXLabel* nameLabel = nullptr;
    FX::FXHorizontalFrame* nameRow = nullptr;
    FX::FXButton* searchButton = nullptr;
    FX::FXTextField* dateField = nullptr;
    FX::FXButton* dateButton = nullptr;
    FX::FXText* commentText = nullptr;

protected:
    BuySharesPanel() = default;

private:
    // The search and the price lookup of onSearchCode; throws what they throw.
    void searchCodeAndPrice();
};

} // namespace Korvel
