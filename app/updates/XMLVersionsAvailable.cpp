/*
 * Holds the offered components as child elements, which callers walk by index from 0 to
 * componentCount() - 1.
 */
#include "app/updates/XMLVersionsAvailable.h"

#include "app/updates/XMLComponent.h"
#include "foundation/xml/ElementSlots.h"

namespace Korvel {

XMLVersionsAvailable::XMLVersionsAvailable() : XMLElement(versionsAvailableTag)
{
    registerChildList(*this, componentTag, u"Components", XMLComponent::create, false);
}

XMLElement* XMLVersionsAvailable::create()
{
    return new XMLVersionsAvailable;
}

unsigned XMLVersionsAvailable::componentCount() const
{
    return subElementCount(u"Components");
}

const XMLComponent* XMLVersionsAvailable::component(unsigned index) const
{
    // The list creates its children with XMLComponent::create, so they can be read as that type.
    return childAs<XMLComponent>(*this, u"Components", index);
}

} // namespace Korvel
