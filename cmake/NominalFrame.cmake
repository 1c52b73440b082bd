# The frame assumed where the window system gives none (offscreen, an X
# server with no window manager): left, top (the title bar), right, bottom.
# The one place it is written: C++ reads the generated NominalFrame.h (target
# polyplot_nominal_frame), the tests the environment variable
# E2E_NOMINAL_FRAME ("left top right bottom").
set(POLYPLOT_NOMINAL_FRAME "4 23 4 4")

string(REPLACE " " ";" _polyplot_frame "${POLYPLOT_NOMINAL_FRAME}")
list(LENGTH _polyplot_frame _polyplot_frame_n)
if(NOT _polyplot_frame_n EQUAL 4)
  message(FATAL_ERROR "POLYPLOT_NOMINAL_FRAME needs four widths: left top right bottom")
endif()
list(GET _polyplot_frame 0 POLYPLOT_NOMINAL_FRAME_LEFT)
list(GET _polyplot_frame 1 POLYPLOT_NOMINAL_FRAME_TOP)
list(GET _polyplot_frame 2 POLYPLOT_NOMINAL_FRAME_RIGHT)
list(GET _polyplot_frame 3 POLYPLOT_NOMINAL_FRAME_BOTTOM)
configure_file(${CMAKE_CURRENT_LIST_DIR}/NominalFrame.h.in ${PROJECT_BINARY_DIR}/generated/NominalFrame.h @ONLY)
add_library(polyplot_nominal_frame INTERFACE)
target_include_directories(polyplot_nominal_frame INTERFACE ${PROJECT_BINARY_DIR}/generated)

# For a test's ENVIRONMENT property; tests/CMakeLists.txt gives it to every test.
set(POLYPLOT_NOMINAL_FRAME_ENVIRONMENT "E2E_NOMINAL_FRAME=${POLYPLOT_NOMINAL_FRAME}")
