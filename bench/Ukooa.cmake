# UKOOA builders: 1,000,000 P1/90 point records written through the builder
# against a loop that formats the same fields with std::to_chars and fwrites them.
add_executable(korvatel_ukooa_bench ${CMAKE_CURRENT_LIST_DIR}/UkooaBench.cpp)
target_link_libraries(korvatel_ukooa_bench PRIVATE korvatel_px11_ukooa benchmark::benchmark)
