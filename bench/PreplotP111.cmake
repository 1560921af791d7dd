# P1/11 preplot writer: one million N1,1 records made by the writer and written
# through Domain::ExportPx11, against an fwrite loop of the same bytes.
add_executable(korvatel_preplot_p111_bench ${CMAKE_CURRENT_LIST_DIR}/PreplotP111Bench.cpp)
target_link_libraries(korvatel_preplot_p111_bench PRIVATE korvatel_preplot_formats benchmark::benchmark)
