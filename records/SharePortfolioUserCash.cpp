// Cash events of SharePortfolioUser: appending them, finding the one paired
// with a purchase, sale or dividend again, and deleting or correcting plain ones.
#include "records/SharePortfolioUser.h"

#include "foundation/Exception.h"
#include "foundation/UserInteraction.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLSharePortfolio.h"

#include <optional>

namespace Korvel {

using namespace PortfolioRules;

namespace {

bool isPairedEvent(const XMLCashEvent* event, const Date& date, const String& valueText, long type,
                   const String& code)
{
    return isOnDate(event->date(), date) && cashValueText(event) == valueText &&
           event->type() == type && descriptionNamesCode(event->description()->value(), code);
}

} // namespace

void SharePortfolioUser::addCashCredit(const Date& date, double value, long type, const String& description)
{
    recordCashEvent(date, Decimal::of(value, MoneyDecimals), type, description);
}

void SharePortfolioUser::addCashDebit(const Date& date, double value, long type, const String& description)
{
    addCashCredit(date, value, type, description);
}

void SharePortfolioUser::recordCashEvent(const Date& date, const Decimal& value, long type,
                                         const String& description)
{
    XMLCashEvent* event = m_portfolio->cashReserve()->addCashEvent();
    writeCashEvent(event, date, value, description);
    event->setType(type);
    m_capitalRecord.removeDayCapsFrom(date);
    requestSave();
}

// Every cash change is saved at once; the main window writes the records, the
// changed daily records, the price cache and the settings, and shows a failure itself.
void SharePortfolioUser::requestSave()
{
    UserInteraction::current().requestSave();
}

XMLCashEvent* SharePortfolioUser::findCashEvent(const Date& date, double value, long type, const String& code)
{
    return findCashEvent(date, Decimal::of(value, MoneyDecimals), type, code);
}

XMLCashEvent* SharePortfolioUser::findCashEvent(const Date& date, const Decimal& value, long type,
                                                const String& code)
{
    // Compared as texts: an event whose Value cannot be read matches nothing
    // and stops no search.
    const String valueText = value.roundedTo(MoneyDecimals).text();
    XMLCashReserve* cash = m_portfolio->cashReserve();
    for (unsigned i = 0; i < cash->cashEventCount(); ++i) {
        XMLCashEvent* event = cash->cashEvent(i);
        if (isPairedEvent(event, date, valueText, type, code)) return event;
    }
    return nullptr;
}

bool SharePortfolioUser::removeCashEvent(const XMLCashEvent* event)
{
    XMLCashReserve* cash = m_portfolio->cashReserve();
    const std::optional<unsigned> position = cash->positionOf(event);
    if (!position) return false;
    cash->removeCashEvent(*position);
    return true;
}

void SharePortfolioUser::checkOwnCashEvent(const XMLCashEvent* event, const char* operation) const
{
    if (m_portfolio->cashReserve()->positionOf(event)) return;
    throw Exception(String("SharePortfolioUser::") + operation + " - the cash event is not one of this portfolio's");
}

void SharePortfolioUser::deleteCashEvent(XMLCashEvent* event)
{
    XMLCashReserve* cash = m_portfolio->cashReserve();
    const std::optional<unsigned> position = cash->positionOf(event);
    if (!position) return;
    // A date that cannot be read erases the daily records whole.
    m_capitalRecord.removeDayCapsFrom(readableDateOr(event->date(), m_capitalRecord.firstDayCapDate()));
    cash->removeCashEvent(*position);
    requestSave();
}

void SharePortfolioUser::editCashEvent(XMLCashEvent* event, const Date& oldDate, const Date& newDate, double value,
                                       const String& description)
{
    checkOwnCashEvent(event, "editCashEvent");
    writeCashEvent(event, newDate, Decimal::of(value, MoneyDecimals), description);
    m_capitalRecord.removeDayCapsFrom(earlier(oldDate, newDate));
    requestSave();
}

} // namespace Korvel
