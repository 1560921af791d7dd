# Px11 record lines: a generated P1/11 file of P1, S1 and R1 records (1 GB unless
# KORVATEL_PX11_BENCH_MB says otherwise) read through the stream source against
# wc -l, and split into field texts against a loop that splits at commas into views.
add_executable(korvatel_px11_read_bench ${CMAKE_CURRENT_LIST_DIR}/Px11ReadBench.cpp)
target_link_libraries(korvatel_px11_read_bench PRIVATE korvatel_px11_records benchmark::benchmark)
