# DXF writer and reader: one million polyline vertices written against an fwrite loop of
# the same lines, and a one-million-entity file read against std::getline.
add_executable(korvatel_dxf_bench ${CMAKE_CURRENT_LIST_DIR}/DxfBench.cpp)
target_link_libraries(korvatel_dxf_bench PRIVATE korvatel_graphics_dxf benchmark::benchmark)
