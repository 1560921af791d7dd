# OBN node boundary: the walk round a 100 by 100 grid of nodes, against the bare
# distance sweep over every node from each boundary node that the walk cannot avoid.
add_executable(korvatel_module_data_bench ${CMAKE_CURRENT_LIST_DIR}/ModuleDataBench.cpp)
target_link_libraries(korvatel_module_data_bench PRIVATE korvatel_project_data benchmark::benchmark)
