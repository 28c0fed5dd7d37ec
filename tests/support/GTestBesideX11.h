#pragma once

// GoogleTest's header read with the X11 headers' macros None and Bool set
// aside: it names a type None and a generator Bool, and a file compiled in one
// batch after a file that includes the X11 headers would read them as the
// macros' values.
#pragma push_macro("None")
#pragma push_macro("Bool")
#undef None
#undef Bool
#include <gtest/gtest.h>
#pragma pop_macro("Bool")
#pragma pop_macro("None")
