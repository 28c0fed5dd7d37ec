/*
 * Records a dividend as a set of child elements: the code, the day received, the holding and
 * rates, and the figures for shares taken under DRP. The constructor decides which children are
 * required and which optional, and the methods fetch the required ones by the same reference
 * names. Nothing is calculated or checked here; callers get the elements and read or set the
 * values through them.
 */
#include "records/elements/XMLDividendEvent.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"

namespace Korvel {

namespace {

const ElementName receiveDateRef(u"ReceiveDate");
const ElementName rateRef(u"Rate");
const ElementName percentFrankedRef(u"PercentFranked");
const ElementName dRPSharesRef(u"DRPShares");
const ElementName dRPRateRef(u"DRPRate");

} // namespace

XMLDividendEvent::XMLDividendEvent() : XMLElement(dividendEventTag)
{
    registerRequiredText(*this, codeRef);
    registerRequiredChild(*this, dateTag, receiveDateRef, XMLDate::create);
    // The figures from here on share one tag and one factory, so the reference name is all that
    // separates them, in the tree as in the methods below.
    registerRequiredChild(*this, constantTag, numHeldRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, rateRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, percentFrankedRef, XMLConstant::create);
    // Both DRP figures are required, so drpShares and drpRate can be called without first testing
    // whether the children exist.
    registerRequiredChild(*this, constantTag, dRPSharesRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, dRPRateRef, XMLConstant::create);
    // This child and the withholding tax may be absent, so code that wants them must test first.
    // The class has no methods of its own for either.
    registerOptionalText(*this, foreignDividendRef);
    registerOptionalChild(*this, constantTag, withholdingTaxRef, XMLConstant::create);
}

XMLDividendEvent::~XMLDividendEvent() = default;

XMLElement* XMLDividendEvent::create()
{
    // Made with plain new rather than taken from a pool, unlike the share values of the capital
    // records.
    return new XMLDividendEvent;
}

XMLElement* XMLDividendEvent::code()
{
    return subElement(codeRef, 0);
}

const XMLElement* XMLDividendEvent::code() const
{
    return subElement(codeRef, 0);
}

XMLElement* XMLDividendEvent::receiveDate()
{
    return subElement(receiveDateRef, 0);
}

const XMLElement* XMLDividendEvent::receiveDate() const
{
    return subElement(receiveDateRef, 0);
}

XMLElement* XMLDividendEvent::numHeld()
{
    return subElement(numHeldRef, 0);
}

const XMLElement* XMLDividendEvent::numHeld() const
{
    return subElement(numHeldRef, 0);
}

XMLElement* XMLDividendEvent::rate()
{
    return subElement(rateRef, 0);
}

const XMLElement* XMLDividendEvent::rate() const
{
    return subElement(rateRef, 0);
}

XMLElement* XMLDividendEvent::percentFranked()
{
    return subElement(percentFrankedRef, 0);
}

const XMLElement* XMLDividendEvent::percentFranked() const
{
    return subElement(percentFrankedRef, 0);
}

XMLElement* XMLDividendEvent::drpShares()
{
    return subElement(dRPSharesRef, 0);
}

const XMLElement* XMLDividendEvent::drpShares() const
{
    return subElement(dRPSharesRef, 0);
}

XMLElement* XMLDividendEvent::drpRate()
{
    return subElement(dRPRateRef, 0);
}

const XMLElement* XMLDividendEvent::drpRate() const
{
    return subElement(dRPRateRef, 0);
}

} // namespace Korvel
