/*
 * Registers the two attributes by which an answer is judged complete and read.
 */
#include "app/adverts/XMLAdvertisement.h"

namespace Korvel {

XMLAdvertisement::XMLAdvertisement() : XMLElement(advertisementTag)
{
    registerAttribute(u"url");
    registerAttribute(u"image");
}

XMLElement* XMLAdvertisement::create()
{
    return new XMLAdvertisement;
}

} // namespace Korvel
