/*
 * Builds the record of one share split, a start date and a factor, both registered as required
 * children and read back by reference name.
 */
#include "records/elements/XMLSplitAdjustment.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"

namespace Korvel {

namespace {

const ElementName startDateRef(u"StartDate");
const ElementName factorRef(u"Factor");

} // namespace

XMLSplitAdjustment::XMLSplitAdjustment() : XMLElement(splitAdjustmentTag)
{
    registerRequiredChild(*this, dateTag, startDateRef, XMLDate::create);
    // The sign selects the direction, so readers must test it before calculating: 2 turns 100
    // shares into 200, -10 turns 100 into 10, and 1 or -1 leaves 100.
    registerRequiredChild(*this, constantTag, factorRef, XMLConstant::create);
}

XMLSplitAdjustment::~XMLSplitAdjustment() = default;

XMLElement* XMLSplitAdjustment::create()
{
    return new XMLSplitAdjustment;
}

XMLElement* XMLSplitAdjustment::startDate()
{
    return subElement(startDateRef, 0);
}

const XMLElement* XMLSplitAdjustment::startDate() const
{
    return subElement(startDateRef, 0);
}

XMLElement* XMLSplitAdjustment::factor()
{
    return subElement(factorRef, 0);
}

const XMLElement* XMLSplitAdjustment::factor() const
{
    return subElement(factorRef, 0);
}

} // namespace Korvel
