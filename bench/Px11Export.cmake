# P1/11 file writer: a built header and one million N1,1 lines written through
# Domain::ExportPx11 against an fwrite loop of the same lines.
add_executable(korvatel_px11_export_bench ${CMAKE_CURRENT_LIST_DIR}/Px11ExportBench.cpp)
target_link_libraries(korvatel_px11_export_bench PRIVATE korvatel_px11_export benchmark::benchmark)
