#pragma once

namespace Korvel::Test {

// Whether a block just freed is the next block of its size handed out, as the
// C library's allocator does, and AddressSanitizer's only without its
// quarantine (which holds freed blocks back). A place kept across a rebuild of
// rows whose records are made anew can land on another row only where this
// holds: the tests of such places require it (tests/support/reused-blocks.cmake
// turns the quarantine off for them).
bool freedBlocksAreReused();

} // namespace Korvel::Test
