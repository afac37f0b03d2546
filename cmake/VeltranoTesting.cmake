# veltrano_test(NAME SOURCES ... LIBS ... [GUI] [TIMING] [LABELS ...])
# A GoogleTest executable registered with CTest. GUI tests run under Qt's offscreen platform.
# With TIMING, the suites named *Timing hold checks that depend on the scheduler (how many
# paints a burst of keys costs): they run as one more test labelled "timing", which the
# sanitizer run leaves out, and the other cases are discovered without them.
function(veltrano_test name)
  cmake_parse_arguments(T "GUI;TIMING" "" "SOURCES;LIBS;LABELS" ${ARGN})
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
  set(filter)
  if(T_TIMING)
    set(filter TEST_FILTER "-*Timing.*")
    add_test(NAME ${name}_timing COMMAND ${name} --gtest_filter=*Timing.*)
    set(environment GTEST_DEATH_TEST_STYLE=threadsafe)
    if(T_GUI)
      list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
    set_tests_properties(${name}_timing PROPERTIES LABELS "timing;${T_LABELS}"
      ENVIRONMENT "${environment}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES ${properties})
endfunction()
