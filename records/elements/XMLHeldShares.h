#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLHeldShare;

// The shares a portfolio holds: one holding per stock code.
class XMLHeldShares : public XMLElement
{
public:
    XMLHeldShares();
    ~XMLHeldShares() override;

    static XMLElement* create();

    unsigned heldShareCount() const;
    XMLHeldShare* heldShare(unsigned index);
    const XMLHeldShare* heldShare(unsigned index) const;
    // Releases the child and takes it out of the list.
    void removeHeldShare(unsigned index);
    // A new, empty child appended at the end of the list.
    XMLHeldShare* addHeldShare();
};

} // namespace Korvel
