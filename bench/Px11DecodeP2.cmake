# P2 record classes: a generated P2/11 body of E2,1,0,0, T2,3,3,1 records with 24 guns
# and T2,5,4,0 records with 20 observations (1 GB unless KORVATEL_PX11_BENCH_MB says
# otherwise) decoded line by line through the record factory, against wc -l over the
# same file; and on the reader's worker threads.
add_executable(korvatel_px11_decode_p2_bench ${CMAKE_CURRENT_LIST_DIR}/Px11DecodeP2Bench.cpp)
target_link_libraries(korvatel_px11_decode_p2_bench PRIVATE korvatel_px11_generated korvatel_px11_import benchmark::benchmark)
