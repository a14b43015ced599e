# The Widgets-free check: cmake -DCORES=<build>/cores.cmake -P check_cores.cmake
# Fails (and names each fault) when the link closure of a CORE library or CORE test holds
# Qt6::Widgets, or when a file of a CORE library includes a Qt Widgets header or a project header
# that belongs to no CORE library.
cmake_minimum_required(VERSION 3.25)
include(${CORES})
set(faults)

# Every header of the Qt Widgets module, by the names an include may use.
set(widgets_headers)
foreach(dir IN LISTS CG_WIDGETS_INCLUDES)
  if(dir MATCHES "QtWidgets/?$")
    file(GLOB names RELATIVE ${dir} ${dir}/*)
    list(APPEND widgets_headers ${names})
  endif()
endforeach()

set(core_files)
foreach(t IN LISTS CG_CORES)
  list(APPEND core_files ${CG_FILES_${t}})
endforeach()

foreach(t IN LISTS CG_CORES CG_CORE_TESTS)
  if("Qt6::Widgets" IN_LIST CG_CLOSURE_${t})
    list(JOIN CG_CLOSURE_${t} ", " through)
    list(APPEND faults "${t} links Qt6::Widgets (its closure: ${through})")
  endif()
endforeach()

foreach(t IN LISTS CG_CORES)
  foreach(f IN LISTS CG_FILES_${t})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "<([^>]+)>")
        set(name ${CMAKE_MATCH_1})
        if(name MATCHES "^QtWidgets(/|$)" OR name IN_LIST widgets_headers)
          list(APPEND faults "${f} (${t}) includes the Widgets header <${name}>")
        endif()
      elseif(line MATCHES "\"([^\"]+)\"")
        set(name ${CMAKE_MATCH_1})
        if(name MATCHES "^ui_" OR NOT "${CG_SOURCE_DIR}/${name}" IN_LIST core_files)
          list(APPEND faults "${f} (${t}) includes \"${name}\", which is not in a Widgets-free library")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Widgets-free libraries reach Qt Widgets:\n  ${text}")
endif()
list(LENGTH CG_CORES n)
message(STATUS "${n} Widgets-free libraries checked")
