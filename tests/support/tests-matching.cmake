# Read by ctest after the test lists, before the files that set the properties
# of tests by their names.
#
# korvel_set_tests_matching(<list of patterns> <property> <value> ...) gives each
# test of every test program whose name matches one of the patterns the
# properties, as set_tests_properties takes them after PROPERTIES.
function(korvel_set_tests_matching patterns)
  foreach(program IN LISTS korvel_test_programs)
    foreach(test IN LISTS ${program}_TESTS)
      foreach(pattern IN LISTS ${patterns})
        if(test MATCHES "${pattern}")
          set_tests_properties("${test}" PROPERTIES ${ARGN})
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
