/*
 * Represents a cash movement as three typed children and a description. The kind is kept only as
 * the text of the "Type" child, and the questions about direction and boundary are answered from
 * it through CashEventType, so no second copy can fall out of step.
 */
#include "records/elements/XMLCashEvent.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"
#include "records/CashEventType.h"

namespace Korvel {

namespace {

const ElementName typeRef(u"Type");
const ElementName descriptionRef(u"Description");

} // namespace

XMLCashEvent::XMLCashEvent() : XMLElement(cashEventTag)
{
    registerRequiredChild(*this, dateTag, dateRef, XMLDate::create);
    // The amount has no method of its own in this class; it is filed under valueRef.
    registerRequiredChild(*this, constantTag, valueRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, typeRef, XMLConstant::create);
    registerRequiredText(*this, descriptionRef);
}

XMLCashEvent::~XMLCashEvent() = default;

XMLElement* XMLCashEvent::create()
{
    return new XMLCashEvent;
}

XMLElement* XMLCashEvent::date()
{
    return subElement(dateRef, 0);
}

const XMLElement* XMLCashEvent::date() const
{
    return subElement(dateRef, 0);
}

XMLElement* XMLCashEvent::description()
{
    return subElement(descriptionRef, 0);
}

const XMLElement* XMLCashEvent::description() const
{
    return subElement(descriptionRef, 0);
}

XMLElement* XMLCashEvent::typeElement()
{
    return subElement(typeRef, 0);
}

const XMLElement* XMLCashEvent::typeElement() const
{
    return subElement(typeRef, 0);
}

long XMLCashEvent::type() const
{
    return typeElement()->longValue();
}

void XMLCashEvent::setType(long value)
{
    // The number is stored as text without a check that it is a known kind. After setType(4) both
    // isCredit and isExternalFlow are true; after setType(5) only isExternalFlow is.
    typeElement()->setValue(String::fromLong(value));
}

bool XMLCashEvent::isCredit() const
{
    return CashEventType::isCredit(type());
}

bool XMLCashEvent::isExternalFlow() const
{
    return CashEventType::isExternalFlow(type());
}

} // namespace Korvel
