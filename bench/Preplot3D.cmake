# The 3D and OBN processor: a survey computed and its lines stored, against
# storing the same rows alone, over survey areas of 10 to 10,000 km².
add_executable(korvatel_preplot3d_bench ${CMAKE_CURRENT_LIST_DIR}/Preplot3DBench.cpp)
target_link_libraries(korvatel_preplot3d_bench PRIVATE korvatel_preplot_compute korvatel_project_data
                      korvatel_epsg_crs benchmark::benchmark)
