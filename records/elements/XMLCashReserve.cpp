/*
 * Wraps a single list of cash events, with access by index, appending at the end and removal. It
 * keeps no running balance, so a total has to be worked out from the events.
 */
#include "records/elements/XMLCashReserve.h"

#include "foundation/xml/ElementSlots.h"
#include "records/elements/XMLCashEvent.h"

namespace Korvel {

namespace {

const ElementName cashEventsRef(u"CashEvents");

} // namespace

XMLCashReserve::XMLCashReserve() : XMLElement(cashReserveTag)
{
    registerChildList(*this, cashEventTag, cashEventsRef, XMLCashEvent::create, false);
}

XMLCashReserve::~XMLCashReserve() = default;

XMLElement* XMLCashReserve::create()
{
    return new XMLCashReserve;
}

unsigned XMLCashReserve::cashEventCount() const
{
    return subElementCount(cashEventsRef);
}

XMLCashEvent* XMLCashReserve::cashEvent(unsigned index)
{
    return childAs<XMLCashEvent>(*this, cashEventsRef, index);
}

const XMLCashEvent* XMLCashReserve::cashEvent(unsigned index) const
{
    return childAs<XMLCashEvent>(*this, cashEventsRef, index);
}

void XMLCashReserve::removeCashEvent(unsigned index)
{
    // The event is released here, so pointers to it end with the call. A caller removing several
    // should work from the highest index down.
    removeSubElement(cashEventsRef, index);
}

XMLCashEvent* XMLCashReserve::addCashEvent()
{
    return appendChild<XMLCashEvent>(*this, cashEventsRef);
}

} // namespace Korvel
