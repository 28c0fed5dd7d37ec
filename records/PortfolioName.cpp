/*
 * Defines the one shared text that refuses a portfolio name.
 */
#include "records/PortfolioName.h"

namespace Korvel {

const String controlCharacterRefusal(u"A portfolio name cannot hold control characters such as tabs or line breaks.");

} // namespace Korvel
