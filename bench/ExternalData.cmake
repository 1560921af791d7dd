# External data reader: a 2-million-line fixed-width navigation file against std::getline.
add_executable(korvatel_external_data_bench ${CMAKE_CURRENT_LIST_DIR}/ExternalDataBench.cpp)
target_link_libraries(korvatel_external_data_bench PRIVATE korvatel_project_data benchmark::benchmark)
