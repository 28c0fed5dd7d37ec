#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLTagSearch;
class XMLTagMove;

// One step of a tag path: exactly one of a search (TagSearch) or a move
// (TagMove). The rule is checked at the step's end tag while a file is read,
// and again whenever the step is written.
class XMLTagFind : public XMLElement
{
public:
    XMLTagFind();
    static XMLElement* create();

    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    // Replaces the element model's check: throws XMLException unless exactly one
    // of the two children is present.
    void checkSubElements() const override;

    bool hasSearch() const;
    bool hasMove() const;
    // Throw the element model's XMLException when the step holds no such child.
    const XMLTagSearch* search() const;
    const XMLTagMove* move() const;
};

} // namespace Korvel
