#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLCashReserve;
class XMLDividends;
class XMLHeldShares;
class XMLSoldShares;

// One portfolio: its name, the shares held and sold, the dividends, the cash
// movements and, while the user has set one, the code of the index it is
// compared with.
class XMLSharePortfolio : public XMLElement
{
public:
    XMLSharePortfolio();
    ~XMLSharePortfolio() override;

    static XMLElement* create();

    XMLElement* name();
    const XMLElement* name() const;
    XMLHeldShares* heldShares();
    const XMLHeldShares* heldShares() const;
    XMLSoldShares* soldShares();
    const XMLSoldShares* soldShares() const;
    XMLDividends* dividends();
    const XMLDividends* dividends() const;
    XMLCashReserve* cashReserve();
    const XMLCashReserve* cashReserve() const;
    bool hasComparisonIndex() const;
    // The "ComparisonIndex" child; test hasComparisonIndex first.
    const XMLElement* comparisonIndex() const;
    // Stores the code; an empty code removes the child, so none is written.
    void setComparisonIndex(const String& code);
};

} // namespace Korvel
