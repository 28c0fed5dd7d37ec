#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLShareVal;

// The capital of one portfolio on one day: the cash balance at the end of the
// day, one share value per code held, and the cash paid in or taken out that
// day when that was not 0. Objects come from a pool (see ElementPool).
class XMLDayCap : public XMLElement
{
public:
    XMLDayCap();
    ~XMLDayCap() override;

    static XMLElement* create();
    // Back to the pool, emptied, instead of deleted; at the program's end
    // left as it is, with the process.
    void release() override;
    // Destroys the pool at the end of the process, once every element is back in it.
    static void freePool();

    XMLElement* date();
    const XMLElement* date() const;
    XMLElement* cashTotal();
    const XMLElement* cashTotal() const;
    unsigned shareValCount() const;
    XMLShareVal* shareVal(unsigned index);
    const XMLShareVal* shareVal(unsigned index) const;
    // A new, empty child appended at the end of the list.
    XMLShareVal* addShareVal();
    bool hasCashInjected() const;
    // The "CashInjected" child; test hasCashInjected first.
    XMLElement* cashInjected();
    const XMLElement* cashInjected() const;
};

} // namespace Korvel
