# Text report writer: a 100,000-line report written through App::TextReportWriter
# against an fwrite loop of the same lines.
add_executable(korvatel_report_bench ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp)
target_link_libraries(korvatel_report_bench PRIVATE korvatel_report benchmark::benchmark)
