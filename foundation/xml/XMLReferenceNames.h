#pragma once

#include "foundation/xml/ElementName.h"

namespace Korvel {

// The reference names under which more than one element type, or more than one
// reader of an element, finds a child; each is the shared name itself, as the
// tags are. A name that only one file uses stays in that file.

// Portfolio records.
inline const ElementName nameRef(u"Name");
inline const ElementName heldSharesRef(u"HeldShares");
inline const ElementName soldSharesRef(u"SoldShares");
inline const ElementName codeRef(u"Code");
inline const ElementName dateRef(u"Date");
inline const ElementName numHeldRef(u"NumHeld");
inline const ElementName buyDateRef(u"BuyDate");
inline const ElementName buyPriceRef(u"BuyPrice");
inline const ElementName commentRef(u"Comment");
inline const ElementName adjustmentsRef(u"Adjustments");
inline const ElementName foreignDividendRef(u"ForeignDividend");
inline const ElementName withholdingTaxRef(u"WithholdingTax");
inline const ElementName valueRef(u"Value");

// Locator files.
inline const ElementName urlLocatorRef(u"URLLocator");
inline const ElementName tableLocatorRef(u"TableLocator");

} // namespace Korvel
