#pragma once

#include "foundation/String.h"

namespace Korvel {

class HTMLTag;
class XMLTagLocator;
class XMLTagMove;
class XMLTagSearch;

// Follows a tag locator's path of search and move steps through a parsed page
// and gives the tag it ends on. The locator and the page belong to the caller.
class HTMLTagLocator
{
public:
    // Both throw HTMLException "HTMLTagLocator::HTMLTagLocator - bad param" for null.
    explicit HTMLTagLocator(const XMLTagLocator* locator);
    // The path recorder adds its steps to this locator.
    explicit HTMLTagLocator(XMLTagLocator* locator);

    // The tag the path from start ends on, never null; start itself for a path
    // without steps. Throws HTMLException when a step finds nothing, and the
    // element model's XMLException when a step lacks what it needs.
    HTMLTag* operator()(HTMLTag* start) const;

    static HTMLTag* FindTagForTagMove(const XMLTagMove* move, HTMLTag* from);
    static HTMLTag* FindTagForTagSearch(const XMLTagSearch* search, HTMLTag* from);
    // Depth first, in document order, beginning with tag itself: the first tag
    // named tagname whose text is val (when val is given), or that carries the
    // attribute attr with the value attrVal (any value when attrVal is empty).
    static HTMLTag* SearchTag(HTMLTag* tag, const String& tagname, const String& val, const String& attr,
                              const String& attrVal);

    // Appends to the locator the steps into children that lead from root (or
    // from the top of the tree, when root is not above target) down to target.
    // Adds nothing when it throws.
    void fillTagMovesFor(HTMLTag* target, HTMLTag* root);

private:
    const XMLTagLocator* m_locator;
    XMLTagLocator* m_writableLocator = nullptr;
};

} // namespace Korvel
