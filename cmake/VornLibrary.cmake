# The build tree's include/vorn/toolkit and include/vorn/picker name the source folders, so that
# the tree includes its headers as <vorn/...>, as an installed host does, and nothing else of the
# source root (demo, tests) is on a library's include path.
function(vorn_include_links)
  set(VORN_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include PARENT_SCOPE)
  foreach(room toolkit picker)
    set(link ${PROJECT_BINARY_DIR}/include/vorn/${room})
    if(NOT IS_SYMLINK ${link})
      file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include/vorn)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${room} ${link} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# vorn_library(NAME SOURCES file... HEADERS file... [FIND_DEPENDENCIES package...] [PC_REQUIRES module...])
#
# One library of the package: the target vorn_NAME (vorn::NAME to everyone else, NAME inside the
# export), built static as libvorn_NAME.a, C++20 for whoever links it. Its headers are
# <vorn/ROOM/...> in the build tree and once installed, so the tree and a host write the same
# #include either way. FIND_DEPENDENCIES are found again by the installed package's config
# file before it loads the targets; PC_REQUIRES go into the pkg-config file. Libraries join the
# package (and its .pc file) in the order they are added: add a library after those it links.
function(vorn_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;HEADERS;FIND_DEPENDENCIES;PC_REQUIRES")
  set(target vorn_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  add_library(vorn::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME ${target})
  target_compile_features(${target} PUBLIC cxx_std_20)
  # The headers as hosts see them, vorn/ROOM/..., through the build tree's include/ folder.
  set(headers "")
  foreach(header IN LISTS ARG_HEADERS)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    list(APPEND headers ${VORN_INCLUDE_DIR}/vorn/${header})
  endforeach()
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${VORN_INCLUDE_DIR} FILES ${headers})
  set_property(GLOBAL APPEND PROPERTY VORN_PACKAGE_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY VORN_PACKAGE_DEPENDENCIES ${ARG_FIND_DEPENDENCIES})
  set_property(GLOBAL APPEND PROPERTY VORN_PACKAGE_PC_REQUIRES ${ARG_PC_REQUIRES})
  if(VORN_INSTALL)
    install(TARGETS ${target} EXPORT vorncolorpickerTargets
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
      FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
endfunction()

# The CMake package and the pkg-config file for every library added so far; call once, last.
function(vorn_install_package)
  if(NOT VORN_INSTALL)
    return()
  endif()
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vorncolorpicker)
  get_property(libraries GLOBAL PROPERTY VORN_PACKAGE_LIBRARIES)
  get_property(dependencies GLOBAL PROPERTY VORN_PACKAGE_DEPENDENCIES)
  get_property(pc_requires GLOBAL PROPERTY VORN_PACKAGE_PC_REQUIRES)
  list(REMOVE_DUPLICATES dependencies)
  list(REMOVE_DUPLICATES pc_requires)

  set(VORN_FIND_DEPENDENCIES "")
  foreach(dependency IN LISTS dependencies)
    string(APPEND VORN_FIND_DEPENDENCIES "find_dependency(${dependency})\n")
  endforeach()
  set(VORN_COMPONENTS ${libraries})
  install(EXPORT vorncolorpickerTargets NAMESPACE vorn:: DESTINATION ${cmake_dir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vorncolorpickerConfig.cmake.in
    ${PROJECT_BINARY_DIR}/vorncolorpickerConfig.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/vorncolorpickerConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/vorncolorpickerConfig.cmake
    ${PROJECT_BINARY_DIR}/vorncolorpickerConfigVersion.cmake DESTINATION ${cmake_dir})

  # Static libraries: the one linked last comes first, and what they need is public (Requires,
  # not Requires.private), so a plain `pkg-config --libs` links a host.
  list(REVERSE libraries)
  list(TRANSFORM libraries PREPEND -lvorn_)
  list(JOIN libraries " " VORN_PC_LIBS)
  list(JOIN pc_requires " " VORN_PC_REQUIRES)
  file(RELATIVE_PATH VORN_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" VORN_PC_TO_PREFIX "${VORN_PC_TO_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vorncolorpicker.pc.in ${PROJECT_BINARY_DIR}/vorncolorpicker.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/vorncolorpicker.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
