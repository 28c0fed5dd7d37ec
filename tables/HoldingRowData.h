#pragma once

namespace Korvel {

class SharePortfolioUser;
class TableModel;
class XMLBuyEvent;
class XMLHeldShare;

// The record behind one row of the holdings, purchases and watchlist tables.
// The cell functions of the holdings table tell the kinds of row apart by it:
//
//   row kind    valuedByDayRecord  heldShare        buyEvent       user
//   holding     true               the holding      null           the portfolio
//   purchase    false              the holding      the purchase   the portfolio
//   watchlist   false              null             null           null
//
// A holding row takes its number from the day record of Date() by its code,
// as the record stands when the row is filled, never through a pointer kept
// with the row: any command may erase and rebuild the daily records. Its
// other figures come from the parcels held on Date(). Only holding rows have
// a price band. None of the pointers is owned.
struct HoldingRowData
{
    bool valuedByDayRecord = false;
    XMLHeldShare* heldShare = nullptr;
    XMLBuyEvent* buyEvent = nullptr;
    SharePortfolioUser* user = nullptr;
    // The table of the row, whose cached cells the cell functions read.
    TableModel* table = nullptr;
    // While a view date is set, the parcels held on it as one holding outside
    // the records (the table keeps it); null when heldShare's own purchases
    // are those of the day shown.
    const XMLHeldShare* parcelsOnViewDate = nullptr;
    // Whether the row's cells were last filled while a price they reckon
    // from was not known: until the row is filled again, its empty cells are
    // those of a price not known, whatever prices have come since.
    bool filledWithPriceNotKnown = false;

    // The holding whose purchases the row's figures are made of.
    const XMLHeldShare* parcels() const { return parcelsOnViewDate ? parcelsOnViewDate : heldShare; }
    // A holding of the view date that the records no longer hold: it was sold
    // whole since, and the row stands on the view date's parcels alone.
    bool soldOutSince() const { return parcelsOnViewDate && heldShare == parcelsOnViewDate; }
};

} // namespace Korvel
