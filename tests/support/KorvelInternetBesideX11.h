#pragma once

// The price service's header read with the X11 headers' macro None set aside:
// the service names enumerators None, and a file compiled in one batch after a
// file that includes the X11 headers would read them as the macro's value.
#pragma push_macro("None")
#undef None
#include "internet/prices/KorvelInternet.h"
#pragma pop_macro("None")
