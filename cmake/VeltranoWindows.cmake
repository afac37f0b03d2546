# The Windows build: the same app/, render/, scene/ and geometry/ sources as the Linux viewer,
# compiled by mingw-w64 against the system's own headers and linked to USER32, GDI32, COMCTL32
# and COMDLG32. Of platform/ only the page helper the scene reader uses (platform/memory) is
# built, and Qt is not needed. The logic tests and the end-to-end test of veltrano.exe run
# under Wine.
enable_language(RC)

# SSE2 arithmetic, so that the transforms give the same bits as the 64-bit Linux build (x87
# would keep 80-bit intermediates); the runtime linked in, so that only system DLLs are needed.
add_compile_options(-msse2 -mfpmath=sse)
add_link_options(-static -static-libgcc -static-libstdc++ -s)

include_directories(${CMAKE_SOURCE_DIR})
# app/ and render/ build only their pure parts without the platform layer.
set(VELTRANO_GUI OFF)

# The app code is the one source of both builds: any warning against the system's headers
# fails the build.
function(veltrano_windows_strict target)
  veltrano_warnings(${target})
  target_compile_options(${target} PRIVATE -Werror)
endfunction()

add_subdirectory(parallel)
add_subdirectory(platform/memory)
add_subdirectory(scene)
add_subdirectory(geometry)
add_subdirectory(render)
add_subdirectory(app)
foreach(target veltrano_memory veltrano_scene veltrano_geometry veltrano_coordinate_text)
  target_compile_options(${target} PRIVATE -Werror)
endforeach()

set(VELTRANO_WINDOWS_APP_SOURCES
  app/app_globals.cpp
  app/app_state.cpp
  app/vertex_table.cpp
  app/main_window.cpp
  app/control_dialog.cpp
  app/load_room.cpp
  app/message_boxes.cpp
  render/triangle_painter.cpp)
# The app's texts are 1251 bytes on any system locale: the calls that show them decode them
# (win32/cp1251_ui_calls.h), in this build alone.
set_source_files_properties(${VELTRANO_WINDOWS_APP_SOURCES} PROPERTIES
  COMPILE_OPTIONS "-include;${CMAKE_SOURCE_DIR}/win32/cp1251_ui_calls.h")
add_executable(veltrano WIN32
  ${VELTRANO_WINDOWS_APP_SOURCES}
  win32/cp1251_ui_calls.cpp
  resources/veltrano.rc)
target_link_libraries(veltrano PRIVATE veltrano_geometry veltrano_mapping veltrano_scene
  veltrano_coordinate_text comctl32 comdlg32 gdi32 user32)
veltrano_windows_strict(veltrano)
# The 4 GB of address space a 32-bit process has on 64-bit Windows, instead of 2 GB: the model,
# its staging list and the list view's rows share it.
target_link_options(veltrano PRIVATE -Wl,--large-address-aware)
# The .rc names its icon relative to its own folder.
set_source_files_properties(resources/veltrano.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/resources/cource.ico)
target_include_directories(veltrano PRIVATE ${CMAKE_SOURCE_DIR}/resources)

include(cmake/VeltranoWindowsTests.cmake)
include(cmake/VeltranoWindowsPackage.cmake)

# The benchmark of the table's fill under Wine (bench/windows/run_list_fill_bench.sh runs it).
if(VELTRANO_BENCH)
  add_subdirectory(bench/windows)
endif()
