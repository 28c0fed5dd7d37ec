# Read by ctest after the test lists: each test whose name matches a pattern
# below gets about its seconds on a busy two-core machine as its cost, and ctest
# starts the costliest first, so that a long test never starts late and holds
# the run at its end while the other cores stand idle. Once a build folder has
# run its tests, the times ctest measured (Testing/Temporary/CTestCostData.txt)
# take over from these. A new long test is added here; the first pattern that
# matches a name gives its cost.
set(korvel_long_tests
  # engine
  "^RecordsFileCrash[.]" 40
  "^DailyRecordsHeldPrices[.]ACloseTheSiteRefuses" 30
  "^UpdateCycle[.]AQuoteTheSiteAnswersFailsItsCodeOnly" 26
  "^HistoricalPrices[.]OnlyTheWindowsDaysAreKept" 17
  "^HistoricalPrices[.]ACommandsWaitFailsOnlyTheCodeWhosePageFailed" 14
  "^SlowSiteCycle[.]" 14
  "^StandInDays[.]" 9
  "^ReportPageTest[.]TheBrowser" 11
  "^ReportPageTest[.]TheChart" 9
  "^HTTPClientTest[.]GivesUpOnAServerThatStalls" 10
  "^HTMLTag[.]DestroysADeepTree" 6
  "^DailyCapitalOracle[.]" 6
  "^HTTPClientTest[.]EndsARequestAtEachOfItsBounds" 6
  "^HTMLParser[.]RefusesHostileNesting" 5
  # gui: the command matrix, a state a process, and the keyboard matrix, a shard a process
  "CommandMatrix[.]" 120
  "KeyboardMatrix[.]" 60
  # gui: whole program runs; a test that takes two of ctest's slots (below)
  # starts only where two are free at once, which a low cost leaves to the end
  "^ManyHoldingsStart[.]" 150
  "HostileQuoteSite[.]TheRunningProgram" 40
  "^WindowStartup[.]NoDamagedRecordsFileEverReplacesTheGoodBackup" 40
  "^ProgramEnding[.]IdleOrWithADialogOpen" 35
  "^StartupWizardWalk[.]CancelOrEscAnywhere" 16
  "^PasteIntoThePrompt[.]" 25
  "HostileQuoteSite[.]" 12
  "^ProgramEnding[.]" 12
  "ChangeAfterANo[.]" 35
  "^HoldingsShownDuringPass[.]" 30
  "StandInDaysAtRestart[.]" 25
  "^StandInDays(Offline|LongAgo)[.]" 20
  "^IdleWindow[.]" 15
  "^SideFileRepairTest[.]" 12
  "^ProgramEntry[.]" 10
  "^TreeSelection[.]" 8
  "^WindowStartup[.]" 8
)

list(LENGTH korvel_long_tests korvel_pattern_count)
math(EXPR korvel_last_pattern "${korvel_pattern_count} - 2")
foreach(korvel_program IN LISTS korvel_test_programs)
  foreach(korvel_test IN LISTS ${korvel_program}_TESTS)
    foreach(korvel_at RANGE 0 ${korvel_last_pattern} 2)
      list(GET korvel_long_tests ${korvel_at} korvel_pattern)
      if(korvel_test MATCHES "${korvel_pattern}")
        math(EXPR korvel_cost_at "${korvel_at} + 1")
        list(GET korvel_long_tests ${korvel_cost_at} korvel_cost)
        set_tests_properties("${korvel_test}" PROPERTIES COST ${korvel_cost})
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

# The tests that measure how soon the running program answers or ends under
# a hostile site or after a start of many holdings each count as two of
# ctest's parallel slots, so that the machine is never loaded far past its
# cores while a test times the program's answer.
set(korvel_heavy_tests
  "HostileQuoteSite[.]TheRunningProgram"
  "^ManyHoldingsStart[.]"
)
korvel_set_tests_matching(korvel_heavy_tests PROCESSORS 2 TIMEOUT 900)

# A shard of the command or the keyboard matrix runs some two hundred
# commands, each in a window started over, and waits on the display and on
# the dialogs' timers for two thirds of its run: it counts as one slot, since
# as two, three shards at once left the cores idle half the time. On a busy
# two-core machine a shard takes longer than the five minutes that tell a
# hung test elsewhere, so its hang guard is fifteen.
set(korvel_matrix_tests
  "CommandMatrix[.]"
  "KeyboardMatrix[.]"
)
korvel_set_tests_matching(korvel_matrix_tests TIMEOUT 900)
