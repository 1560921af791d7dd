# A whole preplot run of 500 sail lines of 2,001 shot points and 2,000 CMP lines with
# every output on, against writing as many bytes with a buffered fwrite.
add_executable(korvatel_preplot_run_bench ${CMAKE_CURRENT_LIST_DIR}/PreplotRunBench.cpp)
target_link_libraries(korvatel_preplot_run_bench PRIVATE korvatel_gui_main benchmark::benchmark)
target_compile_definitions(korvatel_preplot_run_bench PRIVATE KORVATEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
