# Shot point stepping of the output writers: 1,000,000 points stepped along
# segments in ellipsoid mode through PreplotFileWriter::ComputeShotPoint, against
# the bare GeodeticDirect + GeogToGrid calls that place the same points.
add_executable(korvatel_preplot_writer_bench ${CMAKE_CURRENT_LIST_DIR}/PreplotWriterBench.cpp)
target_link_libraries(korvatel_preplot_writer_bench PRIVATE korvatel_preplot_output benchmark::benchmark)
