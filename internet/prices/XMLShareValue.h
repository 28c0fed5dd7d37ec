#pragma once

#include "foundation/xml/XMLElement.h"
#include "internet/prices/PriceRecord.h"

namespace Korvel {

// One day of a price cache file: its date, then close, high, low and volume.
// Objects come from a pool (see ElementPool), as a file holds thousands.
class XMLShareValue : public XMLElement
{
public:
    XMLShareValue();
    ~XMLShareValue() override;

    static XMLElement* create();
    // Back to the pool, emptied, instead of deleted.
    void release() override;
    // Destroys the pool at the end of the process, once every element is back in it.
    static void freePool();

    XMLElement* date();
    const XMLElement* date() const;
    XMLElement* close();
    const XMLElement* close() const;
    XMLElement* high();
    const XMLElement* high() const;
    XMLElement* low();
    const XMLElement* low() const;
    XMLElement* volume();
    const XMLElement* volume() const;

    // The day's prices as the texts read (commas dropped, an empty text 0).
    PriceRecord priceRecord() const;
    // Writes the day and its prices: the prices with four decimals ("12.3400"),
    // the volume as a whole number, the date in format 0 ("3/1/2006").
    void setRecord(const Date& day, const PriceRecord& record);
};

} // namespace Korvel
