# Px11 file reader: the generated 1 GB P1/11 file read by Px11Reader (no observer,
# every check switch off), against a loop that splits every line at commas and
# converts every numeric field with std::from_chars.
add_executable(korvatel_px11_reader_bench ${CMAKE_CURRENT_LIST_DIR}/Px11ReaderBench.cpp)
target_link_libraries(korvatel_px11_reader_bench PRIVATE korvatel_px11_import benchmark::benchmark)
