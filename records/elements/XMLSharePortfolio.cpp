/*
 * Builds the element for one portfolio, joining its name, holdings, sales, dividends and cash
 * reserve with an optional comparison index. The required parts are registered in the constructor
 * as single children, and the accessors return them as their own types so that callers can go on
 * into their lists. The comparison index differs: its presence is itself the setting, so it is
 * tested for, created and removed on demand.
 */
#include "records/elements/XMLSharePortfolio.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSoldShares.h"

namespace Korvel {

namespace {

const ElementName dividendsRef(u"Dividends");
const ElementName cashReserveRef(u"CashReserve");
const ElementName comparisonIndexRef(u"ComparisonIndex");

} // namespace

XMLSharePortfolio::XMLSharePortfolio() : XMLElement(sharePortfolioTag)
{
    registerRequiredText(*this, nameRef);
    // Each factory must make the type that the matching accessor names in childAs, here
    // XMLHeldShares for heldShares().
    registerRequiredChild(*this, heldSharesTag, heldSharesRef, XMLHeldShares::create);
    registerRequiredChild(*this, soldSharesTag, soldSharesRef, XMLSoldShares::create);
    registerRequiredChild(*this, dividendsTag, dividendsRef, XMLDividends::create);
    registerRequiredChild(*this, cashReserveTag, cashReserveRef, XMLCashReserve::create);
    // Optional, because a missing child is how a portfolio says that it is compared with no index.
    registerOptionalText(*this, comparisonIndexRef);
}

XMLSharePortfolio::~XMLSharePortfolio() = default;

XMLElement* XMLSharePortfolio::create()
{
    return new XMLSharePortfolio;
}

XMLElement* XMLSharePortfolio::name()
{
    return subElement(nameRef, 0);
}

const XMLElement* XMLSharePortfolio::name() const
{
    return subElement(nameRef, 0);
}

XMLHeldShares* XMLSharePortfolio::heldShares()
{
    return childAs<XMLHeldShares>(*this, heldSharesRef);
}

const XMLHeldShares* XMLSharePortfolio::heldShares() const
{
    return childAs<XMLHeldShares>(*this, heldSharesRef);
}

XMLSoldShares* XMLSharePortfolio::soldShares()
{
    return childAs<XMLSoldShares>(*this, soldSharesRef);
}

const XMLSoldShares* XMLSharePortfolio::soldShares() const
{
    return childAs<XMLSoldShares>(*this, soldSharesRef);
}

XMLDividends* XMLSharePortfolio::dividends()
{
    return childAs<XMLDividends>(*this, dividendsRef);
}

const XMLDividends* XMLSharePortfolio::dividends() const
{
    return childAs<XMLDividends>(*this, dividendsRef);
}

XMLCashReserve* XMLSharePortfolio::cashReserve()
{
    return childAs<XMLCashReserve>(*this, cashReserveRef);
}

const XMLCashReserve* XMLSharePortfolio::cashReserve() const
{
    return childAs<XMLCashReserve>(*this, cashReserveRef);
}

// The portfolio report tests this before it reads the code, and leaves out index prices when it is
// false.
bool XMLSharePortfolio::hasComparisonIndex() const
{
    return subElementCount(comparisonIndexRef) != 0;
}

const XMLElement* XMLSharePortfolio::comparisonIndex() const
{
    return subElement(comparisonIndexRef, 0);
}

// Creates the child on first use and reuses it later: setting one code and then another leaves a
// single child with the second code.
void XMLSharePortfolio::setComparisonIndex(const String& code)
{
    // Returning here keeps an empty child from being stored, which hasComparisonIndex would count
    // as an index that is set.
    if (code.empty()) {
        removeSubElements(comparisonIndexRef);
        return;
    }
    // The child must exist before the next line asks for index 0, and the test keeps a second one
    // from being added.
    if (!hasComparisonIndex()) addSubElement(XMLString::create(), comparisonIndexRef);
    subElement(comparisonIndexRef, 0)->setValue(code);
}

} // namespace Korvel
