# Overlay reader: coordinate conversion of one million nodes against the same projection and
# transformation steps called directly, and clipping against a bare point-in-polygon loop.
add_executable(korvatel_overlay_bench ${CMAKE_CURRENT_LIST_DIR}/OverlayBench.cpp)
target_link_libraries(korvatel_overlay_bench PRIVATE korvatel_graphics_overlays benchmark::benchmark)
