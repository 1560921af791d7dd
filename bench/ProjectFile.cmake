# Project file: reading a project file of 50,000 keys (a general information list of
# 25,000 lines) into a project, against std::getline over the same file's lines.
add_executable(korvatel_project_file_bench ${CMAKE_CURRENT_LIST_DIR}/ProjectFileBench.cpp)
target_link_libraries(korvatel_project_file_bench PRIVATE korvatel_project_model benchmark::benchmark)
