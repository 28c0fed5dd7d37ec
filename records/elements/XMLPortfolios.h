#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLSharePortfolio;

// The root of "Portfolios.xml": every share portfolio of the user, in the
// order they were created or imported. The application makes the one root of
// the records (and a temporary one to import a file), so it has no factory.
class XMLPortfolios : public XMLElement
{
public:
    XMLPortfolios();
    ~XMLPortfolios() override;

    unsigned portfolioCount() const;
    XMLSharePortfolio* portfolio(unsigned index);
    const XMLSharePortfolio* portfolio(unsigned index) const;
    // Releases the child and takes it out of the list.
    void removePortfolio(unsigned index);
    // A new, empty child appended at the end of the list.
    XMLSharePortfolio* addPortfolio();
};

} // namespace Korvel
