# Preplot database: storing a version of 100,000 lines with 4 segments each through
# the data-access objects, against a bare prepared-statement insert loop of the same rows.
add_executable(korvatel_project_data_bench ${CMAKE_CURRENT_LIST_DIR}/ProjectDataBench.cpp)
target_link_libraries(korvatel_project_data_bench PRIVATE korvatel_project_data benchmark::benchmark)
