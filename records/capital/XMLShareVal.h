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

    // Whether Price is the portfolio's own trade standing in for a close the
    // quote site could not give when the day was valued (its request failed,
    // or the program was offline): no measure of the market, and a day to
    // value again once the close can be had. Kept in the "standIn" attribute,
    // which a day valued at a market price, and every file written before it,
    // does not carry.
    bool standsIn() const;
    void setStandsIn(bool standsIn);
};

} // namespace Korvel
