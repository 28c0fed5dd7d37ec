/*
 * Holds one day of the capital record as an XML element: its date, its cash total, a list of share
 * values and, on some days, the cash injected. The constructor registers these children under
 * reference names, and the accessors find them again by the same names. Objects come from a shared
 * pool through create and go back to it through release.
 */
#include "records/capital/XMLDayCap.h"

#include "foundation/xml/ElementPool.h"
#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "records/capital/XMLShareVal.h"

namespace Korvel {

namespace {

const ElementName cashTotalRef(u"CashTotal");
const ElementName shareValsRef(u"ShareVals");
const ElementName cashInjectedRef(u"CashInjected");

} // namespace

XMLDayCap::XMLDayCap() : XMLElement(dayCapTag)
{
    // CashTotal and CashInjected share one tag and one factory, so only the reference name tells
    // them apart.
    registerRequiredChild(*this, dateTag, dateRef, XMLDate::create);
    registerRequiredChild(*this, constantTag, cashTotalRef, XMLConstant::create);
    registerChildList(*this, shareValTag, shareValsRef, XMLShareVal::create, false);
    registerOptionalChild(*this, constantTag, cashInjectedRef, XMLConstant::create);
}

XMLDayCap::~XMLDayCap() = default;

XMLElement* XMLDayCap::create()
{
    return ElementPool<XMLDayCap>::instance().create();
}

void XMLDayCap::release()
{
    // The pool may hand this object out again, so no pointer to it may be used afterwards.
    ElementPool<XMLDayCap>::instance().recycle(this);
}

void XMLDayCap::freePool()
{
    ElementPool<XMLDayCap>::instance().freePool();
}

XMLElement* XMLDayCap::date()
{
    return subElement(dateRef, 0);
}

const XMLElement* XMLDayCap::date() const
{
    return subElement(dateRef, 0);
}

XMLElement* XMLDayCap::cashTotal()
{
    return subElement(cashTotalRef, 0);
}

const XMLElement* XMLDayCap::cashTotal() const
{
    return subElement(cashTotalRef, 0);
}

unsigned XMLDayCap::shareValCount() const
{
    return subElementCount(shareValsRef);
}

XMLShareVal* XMLDayCap::shareVal(unsigned index)
{
    return childAs<XMLShareVal>(*this, shareValsRef, index);
}

const XMLShareVal* XMLDayCap::shareVal(unsigned index) const
{
    return childAs<XMLShareVal>(*this, shareValsRef, index);
}

XMLShareVal* XMLDayCap::addShareVal()
{
    // Nothing here looks for a share value with the same code; the caller fills in code, number
    // and price.
    return appendChild<XMLShareVal>(*this, shareValsRef);
}

bool XMLDayCap::hasCashInjected() const
{
    // The build adds this child only for a nonzero amount, so ask here before reading it.
    return subElementCount(cashInjectedRef) != 0;
}

XMLElement* XMLDayCap::cashInjected()
{
    return subElement(cashInjectedRef, 0);
}

const XMLElement* XMLDayCap::cashInjected() const
{
    return subElement(cashInjectedRef, 0);
}

} // namespace Korvel
