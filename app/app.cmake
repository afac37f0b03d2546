# The viewer's state: the three records, the message catalogue, the vertex table and every
# global of the process (the render target links it for the screen size and window handle).
add_library(veltrano_state STATIC app_state.cpp app_globals.cpp vertex_table.cpp)
target_link_libraries(veltrano_state PUBLIC veltrano_platform veltrano_scene veltrano_parallel
  veltrano_coordinate_text)
veltrano_warnings(veltrano_state)

# The shell: WinMain, the main window, the control dialog and the notice boxes.
add_library(veltrano_shell STATIC main_window.cpp control_dialog.cpp message_boxes.cpp)
target_link_libraries(veltrano_shell PUBLIC veltrano_state veltrano_render veltrano_geometry
  veltrano_scene)
veltrano_warnings(veltrano_shell)

# The viewer; the platform's process entry calls WinMain.
add_executable(veltrano)
target_link_libraries(veltrano PRIVATE veltrano_shell veltrano_platform_main veltrano_large_pages)
veltrano_warnings(veltrano)
