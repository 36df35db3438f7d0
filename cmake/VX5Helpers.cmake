# Shared build rules: warnings, sanitizers and the glob-based library and test helpers.

set(VX5_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(VX5_WERROR)
  list(APPEND VX5_WARNINGS -Werror)
endif()

if(VX5_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Programs link with gold where the toolchain has it: half the time of the default linker for
# the hundred and more test programs.
option(VX5_GOLD "Link with gold when the toolchain has it" ON)
if(VX5_GOLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold VX5_HAS_GOLD)
  if(VX5_HAS_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# Libraries compile their units in batches (see vx5_library).
option(VX5_UNITY_BUILD "Compile each library's units in batches" ON)

# Compile through ccache when the machine has it (VX5_CCACHE=OFF: not). The launcher script
# makes every path relative to the source tree and leaves the working folder out of the hash,
# so a clone in another folder, or the sanitizer build beside the test build, finds the
# entries of the first build. The precompiled headers are cached too (pch sloppiness).
option(VX5_CCACHE "Compile through ccache when it is installed" ON)
macro(vx5_use_ccache)
  find_program(VX5_CCACHE_PROGRAM ccache)
  if(VX5_CCACHE AND VX5_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcherScript ${PROJECT_BINARY_DIR}/ccache-launcher.sh)
    file(WRITE ${launcherScript}
"#!/bin/sh\n\
export CCACHE_BASEDIR='${PROJECT_SOURCE_DIR}'\n\
export CCACHE_NOHASHDIR=true\n\
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime\n\
exec '${VX5_CCACHE_PROGRAM}' \"$@\"\n")
    file(CHMOD ${launcherScript} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcherScript})
  endif()
endmacro()

# Apply our warning set to a target of our own code.
function(vx5_warnings target)
  target_compile_options(${target} PRIVATE ${VX5_WARNINGS})
endfunction()

# vx5_library(NAME name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose headers are reached as <folder/Unit.h> from the repository root.
# A folder that has no sources yet gives an interface library with the same links.
function(vx5_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(A_SOURCES)
    add_library(${A_NAME} STATIC ${A_SOURCES})
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
    vx5_warnings(${A_NAME})
    # Units are compiled in batches of eight (one translation unit each): the Qt headers are
    # parsed once per batch instead of once per unit. A unit with names that clash with its
    # batch's neighbours opts out with SKIP_UNITY_BUILD_INCLUSION, a library with UNITY_BUILD OFF.
    set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD ${VX5_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
    # The Qt Core and standard headers nearly every unit includes, parsed once per library.
    target_precompile_headers(${A_NAME} PRIVATE <QtCore/QString> <QtCore/QByteArray> <QtCore/QList>
                              <QtCore/QObject> <vector> <memory> <functional> <string> <algorithm>)
  else()
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} INTERFACE ${A_PUBLIC_LIBS} ${A_PRIVATE_LIBS})
  endif()
endfunction()

# vx5_test_folder(FOLDER dir LIBS ... [MAIN gui|widgets])
# Every test_*.cpp in the folder becomes one GoogleTest executable and one CTest entry.
# Helper sources (*.cpp not named test_*) of the folder are compiled once into a support
# library that each of them links. The folder's tests share one precompiled header (GoogleTest
# and the Qt headers most tests use), and only test files that declare QObjects of their own
# run the meta-object compiler.
function(vx5_test_folder)
  cmake_parse_arguments(A "" "FOLDER;MAIN" "LIBS" ${ARGN})
  if(NOT A_MAIN)
    set(A_MAIN gui)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${A_FOLDER}/test_*.cpp)
  file(GLOB all CONFIGURE_DEPENDS ${A_FOLDER}/*.cpp)
  set(helpers ${all})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  get_filename_component(folderName ${A_FOLDER} NAME)
  set(common ${A_LIBS} vx5_test_main_${A_MAIN} GTest::gtest GTest::gmock)
  if(helpers)
    set(support vx5_test_support_${folderName})
    add_library(${support} STATIC ${helpers})
    target_link_libraries(${support} PUBLIC ${common})
    target_include_directories(${support} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    vx5_warnings(${support})
    if(VX5_SANITIZE)
      target_compile_options(${support} PRIVATE -O0)
    endif()
    list(PREPEND common ${support})
  endif()
  set(pchHeaders <gtest/gtest.h> <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QDir>
                 <QtCore/QFile> <QtCore/QTemporaryDir> <QtGui/QImage> <vector> <string> <memory> <functional>)
  if(A_MAIN STREQUAL "widgets")
    list(APPEND pchHeaders <QtWidgets/QWidget>)
  endif()
  set(pchOwner "")
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    set(target ${folderName}_${base})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${common})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    vx5_warnings(${target})
    if(VX5_SANITIZE)
      # The sanitizer build is the one that runs the tests: their own code is compiled without
      # optimisation (half the compile time of -O1 with the sanitizers); the code under test
      # keeps the build's level.
      target_compile_options(${target} PRIVATE -O0)
    endif()
    file(STRINGS ${src} ownObjects REGEX "Q_OBJECT|Q_GADGET")
    if(NOT ownObjects)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
    if(pchOwner)
      target_precompile_headers(${target} REUSE_FROM ${pchOwner})
    else()
      target_precompile_headers(${target} PRIVATE ${pchHeaders})
      set(pchOwner ${target})
    endif()
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VX5_SOURCE_DIR=${PROJECT_SOURCE_DIR};VX5_BINARY_DIR=${PROJECT_BINARY_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
