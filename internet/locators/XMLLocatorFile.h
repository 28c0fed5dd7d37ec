#pragma once

#include "foundation/xml/ElementSlots.h"

namespace Korvel {

// The root of a locator file: its descriptions (Entry), one per domain, in
// file order. The root names the domain in use ("active") and the file's
// "version".
template <class Entry>
class XMLLocatorFile : public XMLElement
{
public:
    unsigned entryCount() const { return subElementCount(m_entriesRef); }
    const Entry* entry(unsigned index) const { return childAs<Entry>(*this, m_entriesRef, index); }
    // The first entry of the domain (as the root's "active" names the one in
    // use); null when none is.
    const Entry* entryOfDomain(const String& domain) const
    {
        for (unsigned i = 0; i < entryCount(); ++i)
            if (entry(i)->attribute(u"domain") == domain) return entry(i);
        return nullptr;
    }

protected:
    XMLLocatorFile(const String& rootTag, const String& entryTag, const String& entriesRef)
        : XMLElement(rootTag), m_entriesRef(entriesRef)
    {
        registerChildList(*this, entryTag, entriesRef, Entry::create, false);
        registerAttribute(u"active");
        registerAttribute(u"version");
    }

private:
    String m_entriesRef;
};

} // namespace Korvel
