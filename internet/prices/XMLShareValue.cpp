/*
 * Maps one day of prices onto required child elements, registered in the constructor and looked up
 * by reference name. Each accessor fetches the first instance of its child, and priceRecord and
 * setRecord go through the accessors to turn the texts into numbers and back. Elements are taken
 * from a pool by create and return to the same pool through release.
 */
#include "internet/prices/XMLShareValue.h"

#include "foundation/xml/ElementPool.h"
#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLReferenceNames.h"

namespace Korvel {

namespace {

const ElementName closeRef(u"Close");
const ElementName highRef(u"High");
const ElementName lowRef(u"Low");
const ElementName volumeRef(u"Volume");

const int priceDecimals = 4;

} // namespace

XMLShareValue::XMLShareValue() : XMLElement(shareValueTag)
{
    registerRequiredChild(*this, dateTag, dateRef, XMLDate::create);
    // The four numbers share constantTag, so only the reference name tells a close from a high;
    // the accessors must look up the names registered here.
    registerRequiredChild(*this, constantTag, closeRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, highRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, lowRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, volumeRef, XMLConstant::create);
}

XMLShareValue::~XMLShareValue() = default;

XMLElement* XMLShareValue::create()
{
    return ElementPool<XMLShareValue>::instance().create();
}

void XMLShareValue::release()
{
    // Emptied before it goes back, so that the next create does not hand out this day's texts.
    reset();
    ElementPool<XMLShareValue>::instance().giveBack(this);
}

void XMLShareValue::freePool()
{
    ElementPool<XMLShareValue>::instance().freePool();
}

XMLElement* XMLShareValue::date()
{
    return subElement(dateRef, 0);
}

const XMLElement* XMLShareValue::date() const
{
    return subElement(dateRef, 0);
}

XMLElement* XMLShareValue::close()
{
    return subElement(closeRef, 0);
}

const XMLElement* XMLShareValue::close() const
{
    return subElement(closeRef, 0);
}

XMLElement* XMLShareValue::high()
{
    return subElement(highRef, 0);
}

const XMLElement* XMLShareValue::high() const
{
    return subElement(highRef, 0);
}

XMLElement* XMLShareValue::low()
{
    return subElement(lowRef, 0);
}

const XMLElement* XMLShareValue::low() const
{
    return subElement(lowRef, 0);
}

XMLElement* XMLShareValue::volume()
{
    return subElement(volumeRef, 0);
}

const XMLElement* XMLShareValue::volume() const
{
    return subElement(volumeRef, 0);
}

PriceRecord XMLShareValue::priceRecord() const
{
    // The record takes the volume as 32 bits, so it has to fit within 2147483647.
    return PriceRecord(close()->doubleValue(), high()->doubleValue(), low()->doubleValue(),
                       std::int32_t(volume()->longValue()));
}

void XMLShareValue::setRecord(const Date& day, const PriceRecord& record)
{
    date()->setValue(day.toString(0));
    // Only four decimals are kept: 12.34567 is written as 12.3457 and reads back as that, not as
    // the double passed in.
    close()->setValue(String::fromDouble(record.close, priceDecimals));
    high()->setValue(String::fromDouble(record.high, priceDecimals));
    low()->setValue(String::fromDouble(record.low, priceDecimals));
    volume()->setValue(String::fromLong(record.volume));
}

} // namespace Korvel
