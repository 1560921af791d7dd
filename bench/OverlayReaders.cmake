# KML writer and coastline reader: one million point placemarks written against an fwrite
# loop of the same lines, and Load plus clip of a one-million-vertex coastline shapefile
# against projecting its vertices with GeogToGrid alone.
add_executable(korvatel_overlay_readers_bench ${CMAKE_CURRENT_LIST_DIR}/OverlayReadersBench.cpp)
target_link_libraries(korvatel_overlay_readers_bench PRIVATE korvatel_graphics_overlays korvatel_graphics
                      benchmark::benchmark)
