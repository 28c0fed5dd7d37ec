#pragma once

#include <fx.h>

namespace Korvel::Test {

// A list box's or combo box's list used with the mouse through the X server
// (XTEST), as a user opens it and picks an entry. Each fails the test when
// the list does not do so.

// A click on the box's arrow; the list is open when this returns.
void openBoxList(FX::FXComposite* box);
// The pointer moved down the box's open list, over each of its entries in
// turn; the list stays open.
void sweepBoxList(FX::FXComposite* box);
// The pointer moved onto the entry of the box's open list that has the text,
// and a click there; the list has closed when this returns.
void chooseInBoxList(FX::FXComposite* box, const char* text);

} // namespace Korvel::Test
