#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLDividendEvent;

// Every dividend of a portfolio, for all codes, in the order recorded.
class XMLDividends : public XMLElement
{
public:
    XMLDividends();
    ~XMLDividends() override;

    static XMLElement* create();

    unsigned dividendEventCount() const;
    XMLDividendEvent* dividendEvent(unsigned index);
    const XMLDividendEvent* dividendEvent(unsigned index) const;
    // Releases the child and takes it out of the list.
    void removeDividendEvent(unsigned index);
    // A new, empty child appended at the end of the list.
    XMLDividendEvent* addDividendEvent();
};

} // namespace Korvel
