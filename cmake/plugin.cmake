# The plug-in the ERP host loads: the host library (entry points, start and stop, data module) with
# every library of the product it reaches, exporting only the three entry points.
add_library(compragado SHARED ${PROJECT_SOURCE_DIR}/cmake/plugin.cpp ${PROJECT_SOURCE_DIR}/host/plugin/Carga.cpp)
target_link_libraries(compragado PRIVATE -Wl,--whole-archive host -Wl,--no-whole-archive host)
target_link_options(compragado PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/plugin.map -Wl,--no-undefined)
set_target_properties(compragado PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/plugin.map
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
