#pragma once

#include "tables/SharesHeldTable.h"

#include <map>
#include <set>
#include <string>

namespace Korvel {

// The purchases of one holding: one row per purchase record, keyed by its
// buy date in the locale's short form (in text order until the user sorts
// otherwise), with the holdings table's figures computed for that parcel.
// The reference prices of the moves and the days held are the holding's,
// the same on every row. It shares the holdings table's name, so a column
// hidden in one is hidden in the other where the names agree.
//
// The row menu sells or buys the holding's code through the portfolio's
// item, edits a purchase (its cash debit with it when the cost changed) or
// deletes exactly the purchase of the row with its cash debit; the item then
// rebuilds every view of the portfolio. No cell is editable. A command knows
// the purchase of its row by what survives a change of the records, its date
// as the records hold it and its order among the holding's purchases of that
// date, and finds it in the records again after each dialog or question.
class ShareHeldTable : public SharesHeldTable
{
    FXDECLARE(ShareHeldTable)

public:
    enum {
        ID_EDIT = 95,
        ID_DELETE = 96,
        ID_LAST
    };

    // Nothing given is owned. The table shows the portfolio's holding of the
    // code as the records hold it at each reload. Fills the table at once.
    ShareHeldTable(SharePortfolioUser* user, PortfolioCommands* portfolioItem, const String& code,
                   FX::FXComposite* parent, Table::Watcher* watcher);

    void refresh() override;
    void showRowMenu(const TableClick& click) override;

    long onEdit(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onDelete(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The holding's code.
    const String code;

protected:
    void addRowsReading(const String& priceCode, std::set<Row*>& rows) const override;

private:
    struct Parcel
    {
        String date;
        unsigned order = 0;
    };
    // The purchase of the chosen row; throws Exception
    // "ShareHeldTable::<handler> - no row was chosen" without one.
    Parcel chosenParcel(const char* handler) const;
    // The parcel's purchase as the records hold it now; throws Exception
    // "ShareHeldTable::<handler> - ..." when it is gone.
    XMLBuyEvent* purchaseOf(const Parcel& parcel, const char* handler) const;

    std::map<const Row*, Parcel> m_parcels;
};

} // namespace Korvel
