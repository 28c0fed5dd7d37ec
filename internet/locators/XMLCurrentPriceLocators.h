#pragma once

#include "internet/locators/XMLLocatorFile.h"

namespace Korvel {

class XMLCurrentPrice;

// The root of "CurrentPriceLocators.xml": the descriptions of the page that
// shows a code's current price, one per domain.
class XMLCurrentPriceLocators : public XMLLocatorFile<XMLCurrentPrice>
{
public:
    XMLCurrentPriceLocators();
    static XMLElement* create();
};

} // namespace Korvel
