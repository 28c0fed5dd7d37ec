#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/Decimal.h"

#include <vector>

namespace Korvel {

class SharePortfolioUser;
class XMLBuyEvent;
class XMLSellEvent;

// What the daily records of a portfolio are built from, read once for a run
// of days instead of once a day: the cash events in date order, with the
// running cash total, and every parcel, held or sold, with its dates. A run of
// ten years over thousands of cash events would otherwise read every event's
// date and value again for each of its days.
//
// The days must be asked for in order, each at most once, as the build walks
// them. A date or value that cannot be read throws when the sources are made,
// before any day is built.
class CapitalDaySources
{
public:
    // One parcel as the day records count it: a held parcel from its BuyDate
    // on, a sold one from its BuyDate up to the day before its SellDate.
    struct Position
    {
        String code;
        unsigned codeIndex = 0; // the code's place in codes()
        const XMLBuyEvent* held = nullptr; // exactly one of held and sold is set
        const XMLSellEvent* sold = nullptr;
        Date bought;
        Date soldOn; // sold parcels only
    };

    // The cash of one day: every event dated on or before it, credits adding
    // and the rest taking away; and the deposits less the withdrawals dated on
    // the day itself.
    struct DayCash
    {
        Decimal total;
        Decimal injected;
    };

    explicit CapitalDaySources(SharePortfolioUser* portfolio);

    SharePortfolioUser* portfolio() const { return m_portfolio; }
    DayCash cashOn(const Date& day);
    // Held parcels first, holding by holding, then sold parcels, each in the
    // order the records list them: the order in which a day's codes are valued.
    const std::vector<Position>& positions() const { return m_positions; }
    // Every code of a position, once, in the order of the positions.
    const std::vector<String>& codes() const { return m_codes; }
    static bool countsOn(const Position& position, const Date& day);
    // The parcel's number on the day, its splits then in effect applied, at 2 decimals.
    static Decimal numberOn(const Position& position, const Date& day);

private:
    struct CashMovement
    {
        Date day;
        Decimal amount; // signed: what it does to the cash balance
        bool external;
    };

    void readCash();
    void readPositions();
    void addPosition(const String& code, const XMLBuyEvent* held, const XMLSellEvent* sold, const Date& bought,
                     const Date& soldOn);

    SharePortfolioUser* m_portfolio;
    std::vector<CashMovement> m_cash;
    size_t m_nextCash = 0;
    Decimal m_cashTotal;
    std::vector<Position> m_positions;
    std::vector<String> m_codes;
};

} // namespace Korvel
