# Px11 registries: the reference and data-type lookups of one P1 record against
# splitting the same record line into its field texts, which the reader does anyway.
add_executable(korvatel_px11_registries_bench ${CMAKE_CURRENT_LIST_DIR}/PxRegistriesBench.cpp)
target_link_libraries(korvatel_px11_registries_bench PRIVATE korvatel_px11_checks benchmark::benchmark)
