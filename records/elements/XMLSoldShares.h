#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLSoldShare;

// The shares a portfolio sold: one entry per stock code.
class XMLSoldShares : public XMLElement
{
public:
    XMLSoldShares();
    ~XMLSoldShares() override;

    static XMLElement* create();

    unsigned soldShareCount() const;
    XMLSoldShare* soldShare(unsigned index);
    const XMLSoldShare* soldShare(unsigned index) const;
    // Releases the child and takes it out of the list.
    void removeSoldShare(unsigned index);
    // A new, empty child appended at the end of the list.
    XMLSoldShare* addSoldShare();
};

} // namespace Korvel
