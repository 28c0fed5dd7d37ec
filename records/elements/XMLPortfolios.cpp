/*
 * Builds the root element of the portfolio records, whose single child list is registered in the
 * constructor and reached by the same reference name in the other methods.
 */
#include "records/elements/XMLPortfolios.h"

#include "foundation/xml/ElementSlots.h"
#include "records/elements/XMLSharePortfolio.h"

namespace Korvel {

namespace {

const ElementName sharePortfoliosRef(u"SharePortfolios");

} // namespace

XMLPortfolios::XMLPortfolios() : XMLElement(portfoliosTag)
{
    // The factory given here makes XMLSharePortfolio children, the type that childAs asks for
    // below; the two must change together.
    registerChildList(*this, sharePortfolioTag, sharePortfoliosRef, XMLSharePortfolio::create, false);
}

XMLPortfolios::~XMLPortfolios() = default;

unsigned XMLPortfolios::portfolioCount() const
{
    return subElementCount(sharePortfoliosRef);
}

XMLSharePortfolio* XMLPortfolios::portfolio(unsigned index)
{
    return childAs<XMLSharePortfolio>(*this, sharePortfoliosRef, index);
}

const XMLSharePortfolio* XMLPortfolios::portfolio(unsigned index) const
{
    return childAs<XMLSharePortfolio>(*this, sharePortfoliosRef, index);
}

// Pointers to this portfolio, or to elements inside it, must not be used afterwards.
void XMLPortfolios::removePortfolio(unsigned index)
{
    removeSubElement(sharePortfoliosRef, index);
}

XMLSharePortfolio* XMLPortfolios::addPortfolio()
{
    return appendChild<XMLSharePortfolio>(*this, sharePortfoliosRef);
}

} // namespace Korvel
