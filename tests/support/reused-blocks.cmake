# Read by ctest after the test lists. The tests below keep a place across a
# rebuild of a table's rows (the current row, the keys given back to a table
# made anew), whose records are made anew in blocks just freed. A place that
# named its row by an address would land on another row only where a freed
# block is handed out again at once: the C library's allocator does so, but
# AddressSanitizer's quarantine holds freed blocks back and would hide the
# fault. These tests therefore run without the quarantine, the process's and
# each thread's (they check that freed blocks are reused,
# support/FreedBlocks.h); every other test keeps it, for it finds a use of a
# freed block.
set(korvel_reused_block_tests
  "/RowEditKeys[.]"
  "/ViewsMadeAnewKeys[.]"
  "/ViewsMadeAnewAfterASale[.]"
  "/RecordTableKeys[.]"
  "^TableView[.]ARefreshLeavesTheKeysOnTheRowOfTheSameRecord"
)

# GUI tests, which have no other change of their environment.
korvel_set_tests_matching(korvel_reused_block_tests ENVIRONMENT_MODIFICATION
  "ASAN_OPTIONS=string_append::quarantine_size_mb=0:thread_local_quarantine_size_kb=0")
