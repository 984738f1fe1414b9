# One helper per kind of target. Sources are listed by the caller.

set(PLATEWELL_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
  <QtCore/QVariant> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile>
  <QtCore/QFileInfo> <QtCore/QObject> <QtCore/QByteArray> <memory> <vector> <string> <functional>)

# One precompiled header for every library and program, one for every test executable: built
# once instead of once per target. Macros that differ between targets (QT_*_LIB, <target>_EXPORTS)
# are not read by these headers, so the compiler accepts the shared header for all of them.
function(platewell_make_pch name)
  file(WRITE ${CMAKE_BINARY_DIR}/${name}.cpp "// precompiled header carrier\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE Qt6::Core)
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()
platewell_make_pch(pw_pch ${PLATEWELL_PCH_HEADERS})

# Uses the shared precompiled header (pw_pch, or pw_pch_tests for tests).
function(platewell_use_pch name)
  set(pch pw_pch)
  if(ARGC GREATER 1)
    set(pch ${ARGV1})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${pch})
endfunction()

# platewell_add_library(<name> SOURCES ... [LIBS ...] [SHARED])
# A static library of one subsystem (or a shared library with SHARED).
function(platewell_add_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
  platewell_use_pch(${name})
endfunction()

# platewell_add_plugin(<name> SOURCES ... [LIBS ...])
# A run-time loaded library (dlopen by path): no "lib" prefix games, lands in bin/IMPORT.
function(platewell_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE Qt6::Core ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/IMPORT
    CXX_VISIBILITY_PRESET hidden)
  platewell_use_pch(${name})
endfunction()

# platewell_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT seconds])
# One GoogleTest executable, registered with CTest test by test; runs offscreen. TIMEOUT gives
# its tests more than the preset's time, for those that start many child processes.
function(platewell_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(timeout)
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pw_testsupport ${ARG_LIBS})
  if(PLATEWELL_SANITIZE)
    # The code under test is built with both sanitizers; the test sources themselves only need
    # AddressSanitizer, and leaving out UBSan's instrumentation of the many assertion macros
    # nearly halves their compile time.
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  platewell_use_pch(${name} pw_pch_tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PLATEWELL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;PLATEWELL_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
               ${timeout}
    DISCOVERY_TIMEOUT 60)
endfunction()

# platewell_copy_beside_program(<target> DEST <dest-relative-to-bin> FILES ...)
# Files the program reads from its own folder (resources, forms, IMPORT, DMVForms). Each copy
# depends on its source, so an edited file reaches bin/ in the next build, not only on a relink.
function(platewell_copy_beside_program target)
  cmake_parse_arguments(ARG "" "DEST" "FILES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/bin)
  if(ARG_DEST)
    set(dir ${dir}/${ARG_DEST})
  endif()
  set(outputs)
  foreach(f ${ARG_FILES})
    get_filename_component(fname ${f} NAME)
    get_filename_component(src ${f} ABSOLUTE)
    set(out ${dir}/${fname})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
      DEPENDS ${src} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  string(MD5 key "${ARG_DEST}")
  string(SUBSTRING ${key} 0 8 key)
  add_custom_target(${target}_beside_${key} ALL DEPENDS ${outputs})
  add_dependencies(${target} ${target}_beside_${key})
endfunction()

# Adds the named subsystem folders of the current folder. A folder with its own CMakeLists.txt is
# added as it is; a folder without one is made of sub-libraries (database/engine, reports/engine,
# ...), each added from its own CMakeLists.txt, so a sub-library never edits its parent.
macro(platewell_add_subsystems)
  foreach(_pw_dir ${ARGN})
    set(_pw_path ${CMAKE_CURRENT_SOURCE_DIR}/${_pw_dir})
    if(EXISTS ${_pw_path}/CMakeLists.txt)
      add_subdirectory(${_pw_dir})
    elseif(IS_DIRECTORY ${_pw_path})
      file(GLOB _pw_kids LIST_DIRECTORIES true ${_pw_path}/*)
      list(SORT _pw_kids)
      foreach(_pw_kid ${_pw_kids})
        if(EXISTS ${_pw_kid}/CMakeLists.txt)
          get_filename_component(_pw_name ${_pw_kid} NAME)
          add_subdirectory(${_pw_kid} ${CMAKE_CURRENT_BINARY_DIR}/${_pw_dir}/${_pw_name})
        endif()
      endforeach()
    endif()
  endforeach()
endmacro()
