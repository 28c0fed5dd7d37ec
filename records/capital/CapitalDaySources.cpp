/*
 * Sweeps a portfolio's cash and parcels forward through the days, carrying running sums instead of
 * adding everything up again. The constructor reads the records into lists and sorts them by day;
 * cursors then move through those lists and never back, which is why the days must come in order.
 * advanceTo starts and stops parcels and queues those whose number may have changed, codesHeld
 * names the codes that then have a counting parcel, and numberHeld reads the queued parcels and
 * corrects the code's sum. cashOn has its own cursor and doesn't depend on advanceTo.
 */
#include "records/capital/CapitalDaySources.h"

#include "foundation/Exception.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <algorithm>

namespace Korvel {

using namespace PortfolioRules;

CapitalDaySources::CapitalDaySources(SharePortfolioUser* portfolio)
    : m_portfolio(portfolio), m_cashTotal(0, MoneyDecimals)
{
    readCash();
    readPositions();
    // Comes last because it sorts places in m_positions, so every parcel must already be there.
    orderChanges();
}

void CapitalDaySources::readCash()
{
    const XMLCashReserve* reserve = m_portfolio->portfolio()->cashReserve();
    m_cash.reserve(reserve->cashEventCount());
    for (unsigned i = 0; i < reserve->cashEventCount(); ++i) {
        const XMLCashEvent* event = reserve->cashEvent(i);
        const Decimal value = cashValue(event);
        // The sign is settled here so that cashOn can simply add: a movement of 200 that is no
        // credit is kept as -200.
        m_cash.push_back({event->date()->dateValue(), event->isCredit() ? value : Decimal() - value,
                          event->isExternalFlow()});
    }
    std::stable_sort(m_cash.begin(), m_cash.end(),
                     [](const CashMovement& a, const CashMovement& b) { return a.day < b.day; });
}

void CapitalDaySources::readPositions()
{
    const XMLSharePortfolio* records = m_portfolio->portfolio();
    const XMLHeldShares* held = records->heldShares();
    for (unsigned h = 0; h < held->heldShareCount(); ++h) {
        const XMLHeldShare* holding = held->heldShare(h);
        for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
            const XMLBuyEvent* parcel = holding->buyEvent(i);
            // The empty sale date is never compared: countsOn looks at held first, and only sold
            // parcels enter m_bySale.
            addPosition(holding->code()->value(), parcel, nullptr, parcel->buyDate()->dateValue(), Date());
        }
    }
    const XMLSoldShares* sold = records->soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s) {
        const XMLSoldShare* sales = sold->soldShare(s);
        for (unsigned i = 0; i < sales->sellEventCount(); ++i) {
            const XMLSellEvent* sale = sales->sellEvent(i);
            addPosition(sales->code()->value(), nullptr, sale, sale->buyDate()->dateValue(),
                        sale->sellDate()->dateValue());
        }
    }
}

void CapitalDaySources::addPosition(const String& code, const XMLBuyEvent* held, const XMLSellEvent* sold,
                                    const Date& bought, const Date& soldOn)
{
    const auto known = std::find(m_codes.begin(), m_codes.end(), code);
    // When the code is new, this is the size of the list and so the place the code is about to
    // get. m_codes and m_codeStates must grow together, since one index serves both.
    const unsigned codeIndex = unsigned(known - m_codes.begin());
    if (known == m_codes.end()) {
        m_codes.push_back(code);
        m_codeStates.push_back({{}, {}, Decimal(0, NumberDecimals)});
    }
    Position position;
    position.codeIndex = codeIndex;
    position.held = held;
    position.sold = sold;
    position.bought = bought;
    position.soldOn = soldOn;
    m_positions.push_back(position);
    readSplitDays(unsigned(m_positions.size() - 1));
}

// A parcel's number changes only on the StartDate of one of its splits: a
// held parcel takes a split on from that day, a sold one stops undoing it.
void CapitalDaySources::readSplitDays(unsigned position)
{
    const Position& p = m_positions[position];
    const unsigned count = p.held ? p.held->adjustmentCount() : p.sold->adjustmentCount();
    for (unsigned a = 0; a < count; ++a) {
        const XMLSplitAdjustment* split = p.held ? p.held->adjustment(a) : p.sold->adjustment(a);
        try {
            m_splitDays.push_back({split->startDate()->dateValue(), position});
        } catch (const Exception&) {
            m_positions[position].readDaily = true;
        }
    }
    // p refers to the element flagged in the catch above, so the flag is seen here. Testing after
    // the loop enters the parcel once, however many of its dates failed.
    if (p.readDaily) m_readDaily.push_back(position);
}

// Sorts places rather than the parcels themselves: a parcel's place is its identity in the split
// days and code states, and also gives codesHeld its order, so m_positions must not be rearranged.
void CapitalDaySources::orderChanges()
{
    for (unsigned p = 0; p < m_positions.size(); ++p) {
        m_byPurchase.push_back(p);
        if (m_positions[p].sold) m_bySale.push_back(p);
    }
    std::stable_sort(m_byPurchase.begin(), m_byPurchase.end(),
                     [this](unsigned a, unsigned b) { return m_positions[a].bought < m_positions[b].bought; });
    std::stable_sort(m_bySale.begin(), m_bySale.end(),
                     [this](unsigned a, unsigned b) { return m_positions[a].soldOn < m_positions[b].soldOn; });
    std::stable_sort(m_splitDays.begin(), m_splitDays.end(),
                     [](const SplitDay& a, const SplitDay& b) { return a.day < b.day; });
}

CapitalDaySources::DayCash CapitalDaySources::cashOn(const Date& day)
{
    Decimal injected(0, MoneyDecimals);
    // Takes up every movement since the last call, but only those of the day itself count as
    // injected. With external credits of 100 on the 1st and 50 on the 3rd, asking for the 1st, 2nd
    // and 3rd gives totals of 100, 100 and 150, and injected 100, 0 and 50.
    for (; m_nextCash < m_cash.size() && m_cash[m_nextCash].day <= day; ++m_nextCash) {
        const CashMovement& movement = m_cash[m_nextCash];
        m_cashTotal = m_cashTotal + movement.amount;
        if (movement.external && movement.day == day) injected = injected + movement.amount;
    }
    return {m_cashTotal, injected};
}

bool CapitalDaySources::countsOn(const Position& position, const Date& day) const
{
    // A parcel bought on the 1st and sold on the 5th counts from the 1st to the 4th; one bought
    // and sold on the same day never counts.
    if (day < position.bought) return false;
    return position.held || day < position.soldOn;
}

void CapitalDaySources::advanceTo(const Date& day)
{
    for (; m_nextPurchase < m_byPurchase.size() && m_positions[m_byPurchase[m_nextPurchase]].bought <= day;
         ++m_nextPurchase) {
        const unsigned position = m_byPurchase[m_nextPurchase];
        // A step of several days can pass both ends of a parcel. Going from the 1st to the 6th,
        // one bought on the 2nd and sold on the 4th is not started, and stopCounting below then
        // leaves it alone.
        if (countsOn(m_positions[position], day)) startCounting(position);
    }
    for (; m_nextSale < m_bySale.size() && m_positions[m_bySale[m_nextSale]].soldOn <= day; ++m_nextSale)
        stopCounting(m_bySale[m_nextSale]);
    for (; m_nextSplitDay < m_splitDays.size() && m_splitDays[m_nextSplitDay].day <= day; ++m_nextSplitDay)
        markToRead(m_splitDays[m_nextSplitDay].position);
    for (unsigned position : m_readDaily) markToRead(position);
}

void CapitalDaySources::startCounting(unsigned position)
{
    Position& p = m_positions[position];
    p.counting = true;
    // Zero until first read, so that numberHeld, which takes the old number off and adds the new
    // one, adds the whole parcel.
    p.number = Decimal(0, NumberDecimals);
    m_codeStates[p.codeIndex].counting.insert(position);
    markToRead(position);
}

void CapitalDaySources::stopCounting(unsigned position)
{
    Position& p = m_positions[position];
    if (!p.counting) return;
    Code& code = m_codeStates[p.codeIndex];
    // Takes off exactly what the parcel last put into the sum, which is zero if it was never read.
    code.number = code.number - p.number;
    code.counting.erase(position);
    p.counting = false;
    // A parcel still waiting to be read is passed over when its code is next read.
}

void CapitalDaySources::markToRead(unsigned position)
{
    Position& p = m_positions[position];
    // The flag keeps a parcel from being queued twice, for instance when two of its splits are
    // passed in one step.
    if (!p.counting || p.toRead) return;
    p.toRead = true;
    m_codeStates[p.codeIndex].toRead.push_back(position);
}

std::vector<unsigned> CapitalDaySources::codesHeld() const
{
    std::vector<std::pair<unsigned, unsigned>> firstParcels; // the first counting parcel's place, the code
    // The set is ordered, so its first element is the code's earliest counting parcel. If code 0
    // has parcels 3 and 7 counting and code 1 has parcel 2, the pairs (3, 0) and (2, 1) sort to
    // give the codes 1, 0.
    for (unsigned c = 0; c < m_codeStates.size(); ++c)
        if (!m_codeStates[c].counting.empty()) firstParcels.emplace_back(*m_codeStates[c].counting.begin(), c);
    std::sort(firstParcels.begin(), firstParcels.end());
    std::vector<unsigned> codes;
    codes.reserve(firstParcels.size());
    for (const auto& first : firstParcels) codes.push_back(first.second);
    return codes;
}

Decimal CapitalDaySources::numberHeld(unsigned codeIndex, const Date& day, bool splitsAnswered)
{
    Code& code = m_codeStates[codeIndex];
    // m_splitDays was filled by the constructor and doesn't hold a split recorded since, so the
    // code's counting parcels are queued here instead.
    if (splitsAnswered)
        for (unsigned position : code.counting) markToRead(position);
    for (unsigned position : code.toRead) {
        Position& p = m_positions[position];
        if (!p.toRead) continue;
        p.toRead = false;
        // A parcel that stopped while waiting has already been taken off the sum; reading it now
        // would add it back.
        if (!p.counting) continue;
        const Decimal number = numberOn(p, day);
        // Only the difference reaches the sum: with parcels of 100 and 50 the code stands at 150,
        // and if the second now reads 100, 150 - 50 + 100 gives 200.
        code.number = code.number - p.number + number;
        p.number = number;
    }
    code.toRead.clear();
    return code.number;
}

Decimal CapitalDaySources::numberOn(const Position& position, const Date& day) const
{
    return position.held ? heldNumber(position.held, day) : soldNumber(position.sold, day);
}

} // namespace Korvel
