# The Windows build's tests: the logic tests cross-built with GoogleTest from Debian's sources
# and run under Wine through CTest, and the end-to-end test of veltrano.exe. Every test program
# of one build tree shares one Wine prefix inside it, made fresh on first use.
if(NOT VELTRANO_TESTS)
  return()
endif()

enable_testing()
set(VELTRANO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_SOURCE_DIR}/tests/windows/wine-run.sh ${VELTRANO_WINE_PREFIX})

set(VELTRANO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${VELTRANO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It defines GTest::gtest and GTest::gtest_main, as the Linux build finds them.

# Under Wine each test program is one CTest test: starting Wine for every case would cost more
# than the cases themselves.
function(veltrano_test name)
  cmake_parse_arguments(T "GUI;TIMING" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  veltrano_windows_strict(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "wine;${T_LABELS}")
endfunction()

# The logic tests; those that need POSIX calls stay in the Linux build (see their sources).
add_subdirectory(tests/scene)
add_subdirectory(tests/geometry)
add_subdirectory(tests/coordinate_text)
add_subdirectory(tests/mapping)
add_subdirectory(tests/app)

# The end-to-end test of veltrano.exe under Wine on its own X display. The probe reads back
# what the viewer shows (windows, the vertex table, message boxes, the picture's pixels); it is
# built with the same toolchain, against the same scene reader, transforms and coordinate text.
add_executable(veltrano_probe
  tests/windows/probe/probe_main.cpp
  tests/windows/probe/picture_check.cpp
  tests/windows/probe/remote_list_view.cpp
  tests/windows/probe/resource_check.cpp
  tests/windows/probe/screen_capture.cpp
  tests/windows/probe/window_search.cpp)
target_link_libraries(veltrano_probe PRIVATE veltrano_geometry veltrano_mapping veltrano_scene
  veltrano_coordinate_text comctl32 gdi32 user32 shell32 psapi)
veltrano_windows_strict(veltrano_probe)
# It walks the viewer's 4 GB of address space, which a process only sees up to its own limit.
target_link_options(veltrano_probe PRIVATE -Wl,--large-address-aware)

# Twice: with the system locale whose ANSI code page is the viewer's own (1251), and with one
# whose is not (1252), as on most systems; the texts must read the same.
add_test(NAME ViewerUnderWine
  COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/viewer_under_wine.sh $<TARGET_FILE:veltrano>
    $<TARGET_FILE:veltrano_probe> ${CMAKE_BINARY_DIR}/wine-e2e ru_RU.UTF-8)
add_test(NAME ViewerUnderWineEnglishLocale
  COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/viewer_under_wine.sh $<TARGET_FILE:veltrano>
    $<TARGET_FILE:veltrano_probe> ${CMAKE_BINARY_DIR}/wine-e2e-english en_US.UTF-8)
# At the edge of the address space: more than 2 GB held, a model that does not fit, a table
# that cannot take every row.
add_test(NAME AddressSpaceUnderWine
  COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/address_space_under_wine.sh $<TARGET_FILE:veltrano>
    $<TARGET_FILE:veltrano_probe> ${CMAKE_BINARY_DIR}/wine-address-space)
set_tests_properties(ViewerUnderWine ViewerUnderWineEnglishLocale AddressSpaceUnderWine
  PROPERTIES LABELS "wine;xserver" TIMEOUT 150)

add_test(NAME WindowsReleaseZip
  COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/release_zip_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(WindowsReleaseZip PROPERTIES LABELS "package")
