#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLCashEvent;

// Every movement of a portfolio's cash, in the order recorded.
class XMLCashReserve : public XMLElement
{
public:
    XMLCashReserve();
    ~XMLCashReserve() override;

    static XMLElement* create();

    unsigned cashEventCount() const;
    XMLCashEvent* cashEvent(unsigned index);
    const XMLCashEvent* cashEvent(unsigned index) const;
    // Releases the child and takes it out of the list.
    void removeCashEvent(unsigned index);
    // A new, empty child appended at the end of the list.
    XMLCashEvent* addCashEvent();
};

} // namespace Korvel
