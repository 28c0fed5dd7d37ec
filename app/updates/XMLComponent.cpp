/*
 * Ties one offered file to its XML children: the constructor registers each under a reference
 * name, and the getters look the same names up again.
 */
#include "app/updates/XMLComponent.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"

namespace Korvel {

XMLComponent::XMLComponent() : XMLElement(componentTag)
{
    registerRequiredText(*this, u"FileName");
    // All three share one tag, so position alone tells them apart.
    registerRequiredChild(*this, constantTag, u"Major", XMLConstant::create);
    registerRequiredChild(*this, constantTag, u"Minor", XMLConstant::create);
    registerRequiredChild(*this, constantTag, u"Patch", XMLConstant::create);
}

XMLElement* XMLComponent::create()
{
    return new XMLComponent;
}

String XMLComponent::fileName() const
{
    return subElement(u"FileName", 0)->value();
}

unsigned XMLComponent::major() const
{
    return number(u"Major");
}

unsigned XMLComponent::minor() const
{
    return number(u"Minor");
}

unsigned XMLComponent::patch() const
{
    return number(u"Patch");
}

unsigned XMLComponent::number(const char16_t* referenceName) const
{
    const long value = subElement(referenceName, 0)->value().toLong();
    // Without this test -1 would wrap to a huge unsigned number and pass for a very new version.
    return value < 0 ? 0u : unsigned(value);
}

} // namespace Korvel
