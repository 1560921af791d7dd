# The number formatting of the writers (fixed decimals, rounding, degrees, minutes and
# seconds) against std::to_chars writing the same numbers.
add_executable(korvatel_number_format_bench ${CMAKE_CURRENT_LIST_DIR}/NumberFormatBench.cpp)
target_link_libraries(korvatel_number_format_bench PRIVATE korvatel_app benchmark::benchmark)
