#pragma once

#include "foundation/xml/XMLElement.h"

#include <functional>
#include <vector>

namespace Korvel {

class XMLShareValue;

// The root of one code's price cache file ("PriceCache.<code>.xml"): the code
// as text, then one ShareValue per day in ascending order. The attribute
// IsBad="true" marks a code treated as delisted; any other value is not.
class XMLShareValues : public XMLElement
{
public:
    XMLShareValues();
    ~XMLShareValues() override;

    XMLElement* code();
    const XMLElement* code() const;

    unsigned valueCount() const;
    const XMLShareValue* value(unsigned index) const;
    // A new day from the pool, appended after the others.
    XMLShareValue* addValue();

    bool isBad() const;
    void setBad(bool bad);

    // Reads a cache file, handing each day to dayRead as soon as it has been
    // read and then giving it back to the pool, so that the days of a file never
    // stand in memory all at once and one pooled element serves them all.
    // Throws what decodeFile throws; what dayRead throws ends the read too.
    // Afterwards the root holds the code and the attributes, and no days.
    void decodeDays(const String& path, const std::function<void(const XMLShareValue&)>& dayRead);

    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;

private:
    void handOverDays();

    // While decodeDays runs: whom to hand the days to, and the list they come in.
    const std::function<void(const XMLShareValue&)>* m_dayRead = nullptr;
    ChildList* m_days = nullptr;
};

} // namespace Korvel
