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
# export), libvorn_NAME.a, or libvorn_NAME.so.MAJOR when VORN_SHARED or BUILD_SHARED_LIBS is on;
# C++20 for whoever links it. Either way its code is position-independent (a host may link it
# into a plugin) and only what its public headers declare is visible outside it (Export.h). Its
# headers are <vorn/ROOM/...> in the build tree and once installed, so the tree and a host write
# the same #include either way. FIND_DEPENDENCIES are found again by the installed package's
# config file, for the components that need them, before it loads the targets; PC_REQUIRES go
# into the pkg-config file. Libraries join the package (and its .pc file) in the order they are
# added: add a library after those it links.
function(vorn_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;HEADERS;FIND_DEPENDENCIES;PC_REQUIRES")
  set(target vorn_${name})
  if(VORN_SHARED)
    add_library(${target} SHARED ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    vorn_find_siblings(${target} "$ORIGIN")
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
  endif()
  add_library(vorn::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME ${target}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Position-independent unless the including project decided for its own targets.
  if(NOT DEFINED CMAKE_POSITION_INDEPENDENT_CODE)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  # Nothing here is meant to be interposed: calls inside a library stay direct, as without -fPIC.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  target_compile_features(${target} PUBLIC cxx_std_20)
  # The headers as hosts see them, vorn/ROOM/..., through the build tree's include/ folder; every
  # library's headers mark what it exports with Export.h.
  set(headers ${VORN_INCLUDE_DIR}/vorn/toolkit/base/Export.h)
  foreach(header IN LISTS ARG_HEADERS)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    list(APPEND headers ${VORN_INCLUDE_DIR}/vorn/${header})
  endforeach()
  list(REMOVE_DUPLICATES headers)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${VORN_INCLUDE_DIR} FILES ${headers})
  set_property(GLOBAL APPEND PROPERTY VORN_PACKAGE_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY VORN_PACKAGE_HEADERS ${headers})
  set_property(GLOBAL PROPERTY VORN_FIND_DEPENDENCIES_${name} ${ARG_FIND_DEPENDENCIES})
  set_property(GLOBAL PROPERTY VORN_PC_REQUIRES_${name} ${ARG_PC_REQUIRES})
  if(VORN_INSTALL)
    install(TARGETS ${target} EXPORT vorncolorpickerTargets
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
      FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
endfunction()

# A shared object installed outside the system's library folders finds the libraries beside it,
# its sibling libvorn_*.so, through the RUNPATH origin (e.g. "$ORIGIN", "$ORIGIN/..").
function(vorn_find_siblings target origin)
  if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${origin}")
  endif()
endfunction()

# The packages library NAME needs found, with those of the package's libraries it links (a static
# library's own dependencies go to whoever links it), in out.
function(vorn_library_needs name out)
  set(needs "")
  set(pending ${name})
  set(seen "")
  while(pending)
    list(POP_FRONT pending library)
    if(library IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${library})
    get_property(own GLOBAL PROPERTY VORN_FIND_DEPENDENCIES_${library})
    list(APPEND needs ${own})
    get_target_property(links vorn_${library} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link MATCHES "^vorn::(.+)$")
        list(APPEND pending ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES needs)
  set(${out} ${needs} PARENT_SCOPE)
endfunction()

# The CMake package and the pkg-config files for every library added so far; call once, last.
# The SDL2 backend is a component and a .pc file of its own (vorncolorpicker-sdl2), so that nothing
# else asks for SDL2's development files or links SDL2.
function(vorn_install_package)
  if(NOT VORN_INSTALL)
    return()
  endif()
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vorncolorpicker)
  get_property(libraries GLOBAL PROPERTY VORN_PACKAGE_LIBRARIES)

  set(VORN_COMPONENT_NEEDS "")
  foreach(library IN LISTS libraries)
    vorn_library_needs(${library} needs)
    string(APPEND VORN_COMPONENT_NEEDS "set(_vorn_needs_${library} ${needs})\n")
  endforeach()
  set(VORN_COMPONENTS ${libraries})
  install(EXPORT vorncolorpickerTargets NAMESPACE vorn:: DESTINATION ${cmake_dir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vorncolorpickerConfig.cmake.in
    ${PROJECT_BINARY_DIR}/vorncolorpickerConfig.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/vorncolorpickerConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/vorncolorpickerConfig.cmake
    ${PROJECT_BINARY_DIR}/vorncolorpickerConfigVersion.cmake DESTINATION ${cmake_dir})

  set(main_libraries ${libraries})
  list(REMOVE_ITEM main_libraries backend_sdl2)
  vorn_pc_file(vorncolorpicker "${main_libraries}" "")
  if(backend_sdl2 IN_LIST libraries)
    vorn_pc_file(vorncolorpicker-sdl2 backend_sdl2 vorncolorpicker)
  endif()
endfunction()

# One pkg-config file NAME.pc for libraries (in the order they were added), which need the
# modules of requires besides their own.
function(vorn_pc_file name libraries requires)
  set(pc_requires ${requires})
  foreach(library IN LISTS libraries)
    get_property(own GLOBAL PROPERTY VORN_PC_REQUIRES_${library})
    list(APPEND pc_requires ${own})
  endforeach()
  list(REMOVE_DUPLICATES pc_requires)
  # Static libraries: the one linked last comes first, and what they need is public (Requires,
  # not Requires.private), so a plain `pkg-config --libs` links a host. Shared ones bring their
  # own dependencies.
  list(REVERSE libraries)
  list(TRANSFORM libraries PREPEND -lvorn_)
  list(JOIN libraries " " VORN_PC_LIBS)
  list(JOIN pc_requires " " pc_requires)
  set(VORN_PC_REQUIRES "")
  set(VORN_PC_REQUIRES_PRIVATE "")
  if(VORN_SHARED)
    set(VORN_PC_REQUIRES_PRIVATE ${pc_requires})
    set(VORN_PC_THREADS "")
  else()
    set(VORN_PC_REQUIRES ${pc_requires})
    set(VORN_PC_THREADS " -pthread")
  endif()
  set(VORN_PC_NAME ${name})
  if(name STREQUAL "vorncolorpicker")
    set(VORN_PC_DESCRIPTION "A colour picker control (a grid of 8, 64 or 512 cells) and the component layer it runs on; C++20")
  else()
    set(VORN_PC_DESCRIPTION "The colour picker's SDL2 backend, linked in (vorn::backend_choice loads it only when chosen)")
  endif()
  file(RELATIVE_PATH VORN_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" VORN_PC_TO_PREFIX "${VORN_PC_TO_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vorncolorpicker.pc.in ${PROJECT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# vorn_backend_module(NAME MAP SOURCE...): the loadable module vorn_backend_NAME.so that
# backend_choice opens only when that backend is chosen (target vorn_backend_NAME_module), exporting
# the entry point MAP names alone: the toolkit code it carries (static libraries) stays its own. It
# goes to the top of the build directory, beside the program and a host built along with this tree,
# and is installed in the library folder's vorncolorpicker/.
function(vorn_backend_module name map)
  set(target vorn_backend_${name}_module)
  add_library(${target} MODULE ${ARGN})
  target_link_options(${target} PRIVATE -Wl,--as-needed -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(module_output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    set(module_output ${CMAKE_BINARY_DIR})
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME vorn_backend_${name}
    LIBRARY_OUTPUT_DIRECTORY ${module_output} CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(VORN_SHARED)
    # It finds the shared toolkit in the library folder, the one above its own.
    vorn_find_siblings(${target} "$ORIGIN/..")
  endif()
  if(VORN_INSTALL OR VORN_BUILD_PROGRAM)
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vorncolorpicker)
  endif()
endfunction()
