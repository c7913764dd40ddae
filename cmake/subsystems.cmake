# One library per folder of the app, linked along the arrows.
#
# A library's sources see another folder's headers only by linking that
# folder's library: each library has an include root of its own in the build
# tree, a folder holding one link named after the subsystem that points at its
# source folder (include_roots/pelmora_plan/plan -> plan/), and the repository
# root is on no include path. An include that points the wrong way, such as
# frame/ including "app/app.hpp", then finds no such file and fails to build.
# tests/arrows/check_arrows.cmake proves that it does.

# Gives target the include root of folder (a path from the repository root,
# such as "platform/sdl"), in the given scope (PUBLIC, PRIVATE or INTERFACE).
function(pelmora_include_root target scope folder)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${target})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} points_at)
    if(NOT points_at STREQUAL "${PROJECT_SOURCE_DIR}/${folder}")
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The library of a folder: pelmora_<folder>, "/" read as "_" (pelmora_platform_sdl).
function(pelmora_library_name folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} pelmora_${name} PARENT_SCOPE)
endfunction()

# Turns a list of folders into their libraries; names with "::" and names
# that are already targets of their own (pelmora_rest_cues) stay as they are.
function(pelmora_libraries_of out)
  set(libraries)
  foreach(item IN LISTS ARGN)
    if(item MATCHES "::" OR item MATCHES "^pelmora_" OR item MATCHES "^\\$<")
      list(APPEND libraries ${item})
    else()
      pelmora_library_name(${item} library)
      list(APPEND libraries ${library})
    endif()
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# The library of a subsystem's folder, from every .cpp file in it (picked up by
# name, so adding a file needs no edit) but a main.cpp, which is the
# folder's program and not part of its library:
#   pelmora_subsystem(settings PUBLIC frame PRIVATE plan storage)
# PUBLIC: the subsystems its own headers include, which its users see too;
# PRIVATE: those only its sources include. Each is a folder, or a target.
function(pelmora_subsystem folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  pelmora_library_name(${folder} target)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  pelmora_include_root(${target} PUBLIC ${folder})
  pelmora_libraries_of(public ${arg_PUBLIC})
  pelmora_libraries_of(private ${arg_PRIVATE})
  target_link_libraries(${target} PUBLIC ${public} PRIVATE ${private})
  set_property(GLOBAL APPEND PROPERTY PELMORA_ARROW_TARGETS ${target})
endfunction()

# The test binary of a folder, pelmora_<folder>_tests, from every .cpp file in
# its tests/ folder, linking the folder's library and the given ones (the test
# support of tests/support). Its tests keep their GoogleTest names in ctest,
# labelled with the folder, so one area's tests run alone:
#   ctest --test-dir build -L storage
function(pelmora_tests_of folder)
  file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  pelmora_library_name(${folder} library)
  set(target ${library}_tests)
  add_executable(${target} ${tests})
  pelmora_libraries_of(links ${ARGN})
  target_link_libraries(${target} PRIVATE ${library} ${links}
                        GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE PELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS ${folder})
  set_property(GLOBAL APPEND PROPERTY PELMORA_ARROW_TARGETS ${target})
endfunction()
