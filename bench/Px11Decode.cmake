# Px11 record classes: a generated P1/11 file of P1, S1 and R1 records with 24
# receivers (1 GB unless KORVATEL_PX11_BENCH_MB says otherwise) decoded line by line
# through the record factory, against wc -l over the same file; and on the reader's
# worker threads.
add_executable(korvatel_px11_decode_bench ${CMAKE_CURRENT_LIST_DIR}/Px11DecodeBench.cpp)
target_link_libraries(korvatel_px11_decode_bench PRIVATE korvatel_px11_generated korvatel_px11_import benchmark::benchmark)
