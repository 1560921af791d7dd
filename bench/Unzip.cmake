# Unpacking: an archive of 40,000 small entries against eight of 5,000 (the same
# number of entries in all) unpacked one after the other.
add_executable(korvatel_unzip_bench ${CMAKE_CURRENT_LIST_DIR}/UnzipBench.cpp)
target_link_libraries(korvatel_unzip_bench PRIVATE korvatel_app benchmark::benchmark)
