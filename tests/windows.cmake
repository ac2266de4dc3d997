# The Windows build of the libraries, the program and the unit tests, cross-built with MinGW-w64
# in a build folder of its own (windows/) and run through Wine. Only what the Windows tests run is
# built there.
option(VORN_WINDOWS_TESTS "Cross-build for Windows with MinGW-w64 and test that under Wine" ON)
if(NOT VORN_WINDOWS_TESTS)
  return()
endif()
find_program(VORN_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix)
find_program(VORN_WINE NAMES wine)
find_path(VORN_GTEST_SOURCE_DIR googletest/CMakeLists.txt PATHS /usr/src/googletest NO_DEFAULT_PATH)
if(NOT VORN_MINGW_CXX OR NOT VORN_WINE OR NOT VORN_GTEST_SOURCE_DIR)
  message(FATAL_ERROR "the Windows tests need MinGW-w64, Wine and GoogleTest's sources "
    "(scripts/setup --tests installs them; -DVORN_WINDOWS_TESTS=OFF leaves them out)")
endif()

include(ExternalProject)
set(windows_build ${PROJECT_BINARY_DIR}/windows)
ExternalProject_Add(windows_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_build}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/MinGW-w64.cmake
    -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR=${VORN_WERROR} -DVORN_INSTALL=OFF
    -DVORN_GTEST_SOURCE_DIR=${VORN_GTEST_SOURCE_DIR} -DVORN_BUILD_PROGRAM=ON
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)

# One prefix a run, made before the first test that needs it.
set(wine_prefix ${windows_build}/wine)
add_test(NAME windows_wine_prefix COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/wine_prefix ${wine_prefix})
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix)
set(VORN_WINE_ENVIRONMENT "WINEPREFIX=${wine_prefix};WINEDEBUG=-all")

add_test(NAME windows_unit_tests COMMAND ${VORN_WINE} ${windows_build}/tests/win32/unit_tests.exe)
# One at a time in the prefix: the program's tests end its processes between them.
set_tests_properties(windows_unit_tests PROPERTIES FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix
  ENVIRONMENT "${VORN_WINE_ENVIRONMENT}" TIMEOUT 300)

# The program under Wine on Xvfb with openbox, compared with the headless snapshot.
if(NOT TARGET snapshot OR NOT VORN_BUILD_PROGRAM)
  return() # a build for other tests (the clang one): the unit tests' rules are enough
endif()
find_program(XCLIP xclip REQUIRED)
find_program(VORN_WINESERVER wineserver REQUIRED)
add_executable(wine_e2e_tests win32/WineProgramTest.cpp win32/WineColourToolsTest.cpp win32/WineBackendTest.cpp
  ${PROJECT_SOURCE_DIR}/demo/AppIcon.cpp)
# The headless backend draws the hint the Windows one must show.
target_link_libraries(wine_e2e_tests PRIVATE e2e_harness pngfile vorn::backend_headless GTest::gtest_main)
target_compile_definitions(wine_e2e_tests PRIVATE WINE_PATH="${VORN_WINE}" WINESERVER_PATH="${VORN_WINESERVER}" WINE_PREFIX="${wine_prefix}"
  VORNCOLORPICKER_EXE="${windows_build}/vorncolorpicker.exe" SNAPSHOT_PATH="$<TARGET_FILE:snapshot>" XCLIP_PATH="${XCLIP}"
  HOST_EXAMPLE_EXE="${windows_build}/vorn_host_example.exe" BACKEND_PROBE_EXE="${windows_build}/backend_probe.exe"
  POST_CHARS_EXE="${windows_build}/post_chars.exe")
add_dependencies(wine_e2e_tests windows_build snapshot)
add_test(NAME windows_program COMMAND wine_e2e_tests)
set_tests_properties(windows_program PROPERTIES FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix
  TIMEOUT 600 LABELS e2e)

# The Windows icon is kept in the tree (the cross build has no host tool to make it): it must be
# what the icon writer makes of the program's pixels now.
add_test(NAME windows_icon_current COMMAND sh -c "\"$1\" \"$2\" && cmp \"$2\" \"$3\""
  sh $<TARGET_FILE:write_icon> ${CMAKE_CURRENT_BINARY_DIR}/vorncolorpicker.ico ${PROJECT_SOURCE_DIR}/demo/vorncolorpicker.ico)

# The ZIP of the Windows program: the .exe and its licence at its top.
add_test(NAME windows_zip
  COMMAND sh -c "cd \"$1\" && \"$2\" -G ZIP >/dev/null && \"$3\" -E tar tf vorncolorpicker-$4-windows-x64.zip"
  sh ${windows_build} ${CMAKE_CPACK_COMMAND} ${CMAKE_COMMAND} ${PROJECT_VERSION})
set_tests_properties(windows_zip PROPERTIES PASS_REGULAR_EXPRESSION "^(LICENSE.txt\nvorncolorpicker.exe|vorncolorpicker.exe\nLICENSE.txt)\n$")
