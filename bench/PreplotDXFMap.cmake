# DXF preplot map: 1000 sail lines of 2001 shot points each, labelled every 10 and
# ticked every 5 shot points, written by the map writer against the same entities
# written straight through App::DXFFileWriter from ready-made records.
add_executable(korvatel_preplot_dxf_map_bench ${CMAKE_CURRENT_LIST_DIR}/PreplotDXFMapBench.cpp)
target_link_libraries(korvatel_preplot_dxf_map_bench PRIVATE korvatel_preplot_formats benchmark::benchmark)
