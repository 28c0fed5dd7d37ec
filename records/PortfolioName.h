#pragma once

#include "foundation/ControlCharacters.h"

namespace Korvel {

// What a portfolio's name may hold. The name keys the records, the main
// window's map of portfolios, the daily capital records' file and the column
// choices of the portfolio's performance table, and is taken as typed: letter
// case and blanks count. A control character (C0, DEL or C1: tabs, line
// breaks) is refused wherever a name is typed or given, since the records
// file cannot keep it as typed and the name would change on the next load:
// holdsControlCharacter tells.

// The refusal of such a name.
extern const String controlCharacterRefusal;

} // namespace Korvel
