# UKOOA preplot writers: 1,000,000 SPS point records (collected and ordered) and
# 1,000,000 P1/90 point records written by the writers, each against one
# snprintf per record into a buffered fwrite loop of the same lines.
add_executable(korvatel_preplot_ukooa_bench ${CMAKE_CURRENT_LIST_DIR}/PreplotUkooaBench.cpp)
target_link_libraries(korvatel_preplot_ukooa_bench PRIVATE korvatel_preplot_formats benchmark::benchmark)
