# Shapefile reading and writing against bare shapelib loops over the same data.
add_executable(korvatel_shapefile_bench ${CMAKE_CURRENT_LIST_DIR}/ShapefileBench.cpp)
target_link_libraries(korvatel_shapefile_bench PRIVATE korvatel_graphics_shapefiles benchmark::benchmark)
