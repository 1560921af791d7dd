# Per-record position checks of the integrity checker: 100,000 P1 records of one
# record type checked from a projected CRS to WGS 84 (inverse projection and a Helmert
# step), against converting their points through one operation chain alone.
add_executable(korvatel_px11_record_check_bench ${CMAKE_CURRENT_LIST_DIR}/Px11RecordCheckBench.cpp)
target_link_libraries(korvatel_px11_record_check_bench PRIVATE korvatel_px11_integrity korvatel_px11_export
  benchmark::benchmark)
