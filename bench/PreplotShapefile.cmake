# Preplot shapefile writer: a point-M file of one million shot points with its rows,
# against a bare shapelib loop writing the same shapes and rows.
add_executable(korvatel_preplot_shapefile_bench ${CMAKE_CURRENT_LIST_DIR}/PreplotShapefileBench.cpp)
target_link_libraries(korvatel_preplot_shapefile_bench PRIVATE korvatel_preplot_formats benchmark::benchmark)
