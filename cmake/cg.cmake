# Build helpers shared by every folder.
#
#   cg_library(<name> [CORE] [DIRS <sub-folders>...] [SOURCES <files>...] [DEPS <targets>...])
#                                               static library from the folder's *.cpp, *.ui and
#                                               *.qrc (pictures; a unit that uses one calls
#                                               Q_INIT_RESOURCE, as the library is static),
#                                               or from those of the named sub-folders, or from
#                                               the files named;
#                                               CORE: on the Widgets-free base (no forms)
#   cg_test(<name> [CORE] [DATABASE] [DEPS <targets>...])  GoogleTest binary from the folder's *.cpp;
#                                               CORE: under a QCoreApplication, without Widgets
#   cg_bench(<name> [DEPS <targets>...])        Google Benchmark binary from the folder's *.cpp

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Sql PrintSupport SerialPort Test)
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

# Two bases, each with its own precompiled header. `cg_base` is Qt Core and Sql only: the platform's
# database, HTTP and core layers and every feature `core/` library build on it, so nothing of what
# the system does needs Qt Widgets (CORE libraries, checked by the test `cg_cores_widgets_free`).
# `cg_qt` adds Gui and Widgets for the windows. A folder that needs another module (PrintSupport,
# SerialPort) names it in its DEPS and passes it to whoever links the folder; those modules'
# definitions are not read by the precompiled headers (CMake's -Winvalid-pch would say so).
add_library(cg_base INTERFACE)
target_link_libraries(cg_base INTERFACE Qt6::Core Qt6::Sql)
target_compile_definitions(cg_base INTERFACE QT_NO_CAST_FROM_BYTEARRAY)
target_compile_options(cg_base INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(cg_base INTERFACE ${PROJECT_SOURCE_DIR})

add_library(cg_qt INTERFACE)
target_link_libraries(cg_qt INTERFACE cg_base Qt6::Gui Qt6::Widgets)

add_library(cg_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(cg_pch PUBLIC cg_qt)
target_precompile_headers(cg_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

add_library(cg_pch_core STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(cg_pch_core PUBLIC cg_base)
target_precompile_headers(cg_pch_core PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_core.h)

# Compile batches. A unity batch shares one translation unit among several files, so a file-local
# name (anonymous namespace, static, using-declaration) of one file meets those of the others: a
# file added to a folder could break files of it that nobody touched, and which files meet moved
# with every file added. So each unit of a folder library is its own batch: file-local names are
# file-local, as the language means them, and the precompiled header keeps the per-file cost low.
# The build checks it: tests/cmake/ holds a folder whose files repeat each other's file-local names.
function(cg_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()

# Folder libraries: every folder of the product with a CMakeLists.txt joins the build, at any depth
# (a folder never adds its sub-folders itself), but for the folders of the build, the tests, the
# benchmarks and the tools, which the root adds on its own terms. Link dependencies are named in
# each folder's cg_library DEPS and resolved once every folder is read, so the folders join in
# path order and a new feature folder needs no list to be edited.
function(cg_add_folders)
  set(skip bench build cmake database docs scripts tests tools)
  file(GLOB tops LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
  set(lists)
  foreach(top IN LISTS tops)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${top} OR top IN_LIST skip OR top MATCHES "^[.]"
       OR ${PROJECT_SOURCE_DIR}/${top} STREQUAL ${PROJECT_BINARY_DIR})
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${top}/CMakeLists.txt)
    list(APPEND lists ${found})
  endforeach()
  list(SORT lists)
  foreach(list IN LISTS lists)
    get_filename_component(dir ${list} DIRECTORY)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_BINARY_DIR}/${dir})
  endforeach()
endfunction()

function(cg_library name)
  cmake_parse_arguments(ARG "CORE" "" "DIRS;SOURCES;DEPS" ${ARGN})
  if(ARG_CORE)
    set(base cg_base)
    set(pch cg_pch_core)
  else()
    set(base cg_qt)
    set(pch cg_pch)
  endif()
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(sources ${ARG_SOURCES})
  else()
    set(patterns)
    if(NOT ARG_DIRS)
      set(ARG_DIRS .)
    endif()
    foreach(dir IN LISTS ARG_DIRS)
      list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
           ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  endif()
  set(units ${sources})
  list(FILTER units INCLUDE REGEX "\\.cpp$")
  if(NOT units)
    # A folder whose units are still to come: nothing to compile yet, its dependencies pass through.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${base} ${ARG_DEPS})
    if(ARG_CORE)
      set_property(GLOBAL APPEND PROPERTY CG_CORE_LIBRARIES ${name})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${base} ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM ${pch})
  set_target_properties(${name} PROPERTIES AUTORCC ON)
  if(ARG_CORE)
    set_property(GLOBAL APPEND PROPERTY CG_CORE_LIBRARIES ${name})
  else()
    cg_forms(${name} PUBLIC)
  endif()
  cg_unity(${name})
endfunction()

# Windows are declared in Qt Designer forms (*.ui) beside their units; uic makes ui_<Unit>.h. A
# window's header includes its form's class, so the generated headers are visible to whoever
# includes the window.
function(cg_forms target scope)
  set_target_properties(${target} PROPERTIES AUTOUIC ON)
  get_target_property(generated ${target} AUTOGEN_BUILD_DIR)
  if(NOT generated)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
  endif()
  target_include_directories(${target} ${scope} ${generated}/include)
endfunction()

# Tests that need the database get the private test cluster through the CTest fixture; the cluster
# and its template database are made once per test run.
function(cg_test name)
  cmake_parse_arguments(ARG "CORE;DATABASE" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_executable(${name} ${sources})
  if(ARG_CORE)
    target_link_libraries(${name} PRIVATE cg_base cg_testsupport_core ${ARG_DEPS})
    target_precompile_headers(${name} REUSE_FROM cg_pch_core)
    set_property(GLOBAL APPEND PROPERTY CG_CORE_TESTS ${name})
  else()
    target_link_libraries(${name} PRIVATE cg_qt cg_testsupport ${ARG_DEPS})
    target_precompile_headers(${name} REUSE_FROM cg_pch)
    cg_forms(${name} PRIVATE)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_property(TEST ${name} PROPERTY ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "CG_TEST_CLUSTER=${CG_TEST_CLUSTER_DIR}"
    "CG_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "CG_BINARY_DIR=${PROJECT_BINARY_DIR}")
  set_property(TEST ${name} PROPERTY TIMEOUT 600)
  if(ARG_DATABASE)
    set_property(TEST ${name} PROPERTY FIXTURES_REQUIRED cg_database)
  endif()
endfunction()

function(cg_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE cg_qt cg_testsupport benchmark::benchmark ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM cg_pch)
endfunction()

# ---- The Widgets-free check ---------------------------------------------------------------------
# Once every folder is read, the build folder gets cores.cmake: each CORE library (and CORE test)
# with its source files and the whole closure of what it links, direct or not. The test
# `cg_cores_widgets_free` runs cmake/check_cores.cmake over it: it fails when a closure holds
# Qt6::Widgets or a file of a CORE library includes a Widgets header or a header of a library
# that is not CORE.
function(cg_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    # $<LINK_ONLY:x> is x; other generator expressions name no target.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t MATCHES "^\\$<" OR NOT TARGET ${t})
      continue()
    endif()
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      set(t ${aliased})
    endif()
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND todo ${libs})
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(libs)
        list(APPEND todo ${libs})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(cg_write_cores)
  get_property(cores GLOBAL PROPERTY CG_CORE_LIBRARIES)
  get_property(tests GLOBAL PROPERTY CG_CORE_TESTS)
  get_target_property(widgets Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  set(text "set(CG_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\nset(CG_WIDGETS_INCLUDES \"${widgets}\")\n")
  string(APPEND text "set(CG_CORES ${cores})\nset(CG_CORE_TESTS ${tests})\n")
  foreach(t IN LISTS cores tests)
    cg_link_closure(${t} closure)
    get_target_property(sources ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    set(files)
    foreach(s IN LISTS sources)
      if(s MATCHES "\\.(h|cpp)$")
        if(NOT IS_ABSOLUTE ${s})
          set(s ${dir}/${s})
        endif()
        cmake_path(SET s NORMALIZE "${s}")
        list(APPEND files ${s})
      endif()
    endforeach()
    string(APPEND text "set(CG_CLOSURE_${t} \"${closure}\")\nset(CG_FILES_${t} \"${files}\")\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/cores.cmake "${text}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL cg_write_cores)
