/*
 * Builds the element that holds a portfolio's dividend events as one child list. The constructor
 * registers the list under a reference name with the event's factory, and the count, lookup,
 * append and remove methods reach it by that same name.
 */
#include "records/elements/XMLDividends.h"

#include "foundation/xml/ElementSlots.h"
#include "records/elements/XMLDividendEvent.h"

namespace Korvel {

namespace {

const ElementName dividendEventsRef(u"DividendEvents");

} // namespace

XMLDividends::XMLDividends() : XMLElement(dividendsTag)
{
    registerChildList(*this, dividendEventTag, dividendEventsRef, XMLDividendEvent::create, false);
}

XMLDividends::~XMLDividends() = default;

XMLElement* XMLDividends::create()
{
    return new XMLDividends;
}

unsigned XMLDividends::dividendEventCount() const
{
    return subElementCount(dividendEventsRef);
}

XMLDividendEvent* XMLDividends::dividendEvent(unsigned index)
{
    return childAs<XMLDividendEvent>(*this, dividendEventsRef, index);
}

const XMLDividendEvent* XMLDividends::dividendEvent(unsigned index) const
{
    return childAs<XMLDividendEvent>(*this, dividendEventsRef, index);
}

// Later events move down one place: after removing index 1 of three, the former index 2 is found
// at 1.
void XMLDividends::removeDividendEvent(unsigned index)
{
    removeSubElement(dividendEventsRef, index);
}

XMLDividendEvent* XMLDividends::addDividendEvent()
{
    return appendChild<XMLDividendEvent>(*this, dividendEventsRef);
}

} // namespace Korvel
