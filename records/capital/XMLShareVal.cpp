/*
 * Stores a code, a number and a price as child elements, plus an optional mark on the element
 * itself saying where the price came from. Creation and release both go through one shared pool
 * rather than new and delete. The constructor sets up the children that the methods later fetch by
 * reference name.
 */
#include "records/capital/XMLShareVal.h"

#include "foundation/xml/ElementPool.h"
#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"

namespace Korvel {

namespace {

const ElementName numberRef(u"Number");
const ElementName priceRef(u"Price");
const String standInAttribute(u"standIn");
const String standInTrade(u"trade");

} // namespace

XMLShareVal::XMLShareVal() : XMLElement(shareValTag)
{
    registerRequiredText(*this, codeRef);
    // Number and Price share one tag and one factory; the reference name alone tells them apart.
    registerRequiredChild(*this, constantTag, numberRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, priceRef, XMLConstant::create);
}

XMLShareVal::~XMLShareVal() = default;

XMLElement* XMLShareVal::create()
{
    return ElementPool<XMLShareVal>::instance().create();
}

void XMLShareVal::release()
{
    // The pool may hand this same object out again from create, so no pointer to it may be used
    // after the call.
    ElementPool<XMLShareVal>::instance().recycle(this);
}

void XMLShareVal::freePool()
{
    ElementPool<XMLShareVal>::instance().freePool();
}

XMLElement* XMLShareVal::code()
{
    return subElement(codeRef, 0);
}

const XMLElement* XMLShareVal::code() const
{
    return subElement(codeRef, 0);
}

XMLElement* XMLShareVal::number()
{
    return subElement(numberRef, 0);
}

const XMLElement* XMLShareVal::number() const
{
    return subElement(numberRef, 0);
}

XMLElement* XMLShareVal::price()
{
    return subElement(priceRef, 0);
}

const XMLElement* XMLShareVal::price() const
{
    return subElement(priceRef, 0);
}

bool XMLShareVal::standsIn() const
{
    // Presence is tested first so that the value is read only when there is one. A value other
    // than "trade" counts as false.
    return hasAttribute(standInAttribute) && attribute(standInAttribute) == standInTrade;
}

void XMLShareVal::setStandsIn(bool standsIn)
{
    // False removes the attribute instead of writing a second value, which leaves the element just
    // like one that was never marked.
    if (standsIn) setAttribute(standInAttribute, standInTrade);
    else removeAttribute(standInAttribute);
}

} // namespace Korvel
