#pragma once

#include <fx.h>

namespace Korvel::Test {

// A right click on the item at the position of a table's row header, sent as
// the toolkit delivers the button's press and release: the table's row menu
// opens. The header, and its table, may be gone when this returns.
void rightClickHeaderItem(FX::FXHeader* header, int position);

} // namespace Korvel::Test
