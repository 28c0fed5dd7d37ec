#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// One stock code on one day: the number of its shares held, summed over the
// parcels, and the price used for the day. Objects come from a pool (see
// ElementPool).
class XMLShareVal : public XMLElement
{
public:
    XMLShareVal();
    ~XMLShareVal() override;

    static XMLElement* create();
    // Back to the pool, emptied, instead of deleted; at the program's end
    // left as it is, with the process.
    void release() override;
    // Destroys the pool at the end of the process, once every element is back in it.
    static void freePool();

    XMLElement* code();
    const XMLElement* code() const;
    XMLElement* number();
    const XMLElement* number() const;
    XMLElement* price();
    const XMLElement* price() const;
};

} // namespace Korvel
