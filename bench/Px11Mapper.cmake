# Header-to-EPSG mapper: the ED50 / UTM zone 31N header mapped onto a fresh
# in-memory working store, against the store's own set-up (create and populate).
add_executable(korvatel_px11_mapper_bench ${CMAKE_CURRENT_LIST_DIR}/Px11MapperBench.cpp)
target_link_libraries(korvatel_px11_mapper_bench PRIVATE korvatel_px11_epsg benchmark::benchmark)
