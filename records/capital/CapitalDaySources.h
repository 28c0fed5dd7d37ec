#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/Decimal.h"

#include <set>
#include <vector>

namespace Korvel {

class SharePortfolioUser;
class XMLBuyEvent;
class XMLSellEvent;

// What the daily records of a portfolio are built from, read once for a run
// of days instead of once a day, and swept through in date order: the cash
// events with the running cash total, and every parcel, held or sold, with
// the days it starts and stops counting and the days its splits take effect.
// A day costs its own changes and the codes it holds, never a walk over every
// parcel the records have ever held: a history of thirty years and tens of
// thousands of parcels is built in a few seconds.
//
// The days must be asked for in order, each at most once, as the build walks
// them. A date or value that cannot be read throws when the sources are made,
// before any day is built, or on the day the parcel it belongs to is first
// counted, as a walk over the parcels would.
class CapitalDaySources
{
public:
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
    // Every code of a parcel, once, in the order of the parcels: held parcels
    // first, holding by holding, then sold parcels, each in recorded order.
    const std::vector<String>& codes() const { return m_codes; }

    // Moves to the day: a held parcel counts from its BuyDate on, a sold one
    // from its BuyDate up to the day before its SellDate.
    void advanceTo(const Date& day);
    // The codes (their places in codes()) with a parcel counting on the day,
    // in the order in which the day values them: by their first such parcel.
    std::vector<unsigned> codesHeld() const;
    // The number of the code's parcels counting on the day, each with the
    // splits then in effect, at 2 decimals. splitsAnswered: a split answer was
    // just recorded for the code, so each of its parcels is read again.
    Decimal numberHeld(unsigned codeIndex, const Date& day, bool splitsAnswered);

private:
    struct CashMovement
    {
        Date day;
        Decimal amount; // signed: what it does to the cash balance
        bool external;
    };

    struct Position
    {
        unsigned codeIndex = 0;
        const XMLBuyEvent* held = nullptr; // exactly one of held and sold is set
        const XMLSellEvent* sold = nullptr;
        Date bought;
        Date soldOn; // sold parcels only
        bool counting = false;
        bool toRead = false;    // its number is read before the code's number is next given
        bool readDaily = false; // a split's StartDate cannot be read: read every day, to fail as the walk did
        Decimal number;         // while counting, the number last read
    };

    struct Code
    {
        std::set<unsigned> counting; // the places of its counting parcels
        std::vector<unsigned> toRead;
        Decimal number;
    };

    // A day on which a parcel's number may change: one of its splits starts.
    struct SplitDay
    {
        Date day;
        unsigned position;
    };

    void readCash();
    void readPositions();
    void addPosition(const String& code, const XMLBuyEvent* held, const XMLSellEvent* sold, const Date& bought,
                     const Date& soldOn);
    void readSplitDays(unsigned position);
    void orderChanges();
    bool countsOn(const Position& position, const Date& day) const;
    void startCounting(unsigned position);
    void stopCounting(unsigned position);
    void markToRead(unsigned position);
    Decimal numberOn(const Position& position, const Date& day) const;

    SharePortfolioUser* m_portfolio;
    std::vector<CashMovement> m_cash;
    size_t m_nextCash = 0;
    Decimal m_cashTotal;
    std::vector<Position> m_positions;
    std::vector<String> m_codes;
    std::vector<Code> m_codeStates;
    // The parcels by BuyDate, the sold ones by SellDate, the split days by day; each walked once.
    std::vector<unsigned> m_byPurchase;
    std::vector<unsigned> m_bySale;
    std::vector<SplitDay> m_splitDays;
    std::vector<unsigned> m_readDaily;
    size_t m_nextPurchase = 0;
    size_t m_nextSale = 0;
    size_t m_nextSplitDay = 0;
};

} // namespace Korvel
