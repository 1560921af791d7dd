# EPSG value checker and CRS identifier: one CheckValue against a bare scan of the same
# history rows, and one Identify against a bare scan of the summary names.
add_executable(korvatel_epsg_lookup_bench ${CMAKE_CURRENT_LIST_DIR}/EpsgLookupBench.cpp)
target_link_libraries(korvatel_epsg_lookup_bench PRIVATE korvatel_epsg_valuehistory korvatel_epsg_identify
                      benchmark::benchmark)
