# veltrano_test(NAME SOURCES ... LIBS ... [GUI] [LABELS ...])
# A GoogleTest executable registered with CTest. GUI tests run under Qt's offscreen platform.
function(veltrano_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  veltrano_warnings(${name})
  # The platform starts its worker threads before main, so a death test's child is started
  # afresh rather than forked from a process with threads (a fork keeps their records but not
  # the threads, and the leak checker then misses what only they refer to).
  set(properties ENVIRONMENT GTEST_DEATH_TEST_STYLE=threadsafe)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if(T_GUI)
    # Listing the tests starts Qt too, so the listing runs offscreen as well as the tests.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
