#include "records/capital/CapitalDaySources.h"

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

#include <algorithm>

namespace Korvel {

using namespace PortfolioRules;

CapitalDaySources::CapitalDaySources(SharePortfolioUser* portfolio)
    : m_portfolio(portfolio), m_cashTotal(0, MoneyDecimals)
{
    readCash();
    readPositions();
}

void CapitalDaySources::readCash()
{
    const XMLCashReserve* reserve = m_portfolio->portfolio()->cashReserve();
    m_cash.reserve(reserve->cashEventCount());
    for (unsigned i = 0; i < reserve->cashEventCount(); ++i) {
        const XMLCashEvent* event = reserve->cashEvent(i);
        const Decimal value = cashValue(event);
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
    const unsigned codeIndex = unsigned(known - m_codes.begin());
    if (known == m_codes.end()) m_codes.push_back(code);
    m_positions.push_back({code, codeIndex, held, sold, bought, soldOn});
}

CapitalDaySources::DayCash CapitalDaySources::cashOn(const Date& day)
{
    Decimal injected(0, MoneyDecimals);
    for (; m_nextCash < m_cash.size() && m_cash[m_nextCash].day <= day; ++m_nextCash) {
        const CashMovement& movement = m_cash[m_nextCash];
        m_cashTotal = m_cashTotal + movement.amount;
        if (movement.external && movement.day == day) injected = injected + movement.amount;
    }
    return {m_cashTotal, injected};
}

bool CapitalDaySources::countsOn(const Position& position, const Date& day)
{
    if (day < position.bought) return false;
    return position.held || day < position.soldOn;
}

Decimal CapitalDaySources::numberOn(const Position& position, const Date& day)
{
    return position.held ? heldNumber(position.held, day) : soldNumber(position.sold, day);
}

} // namespace Korvel
