# PDF report writer: a 300-page fixed-pitch report written through
# App::GnosticePDFWriter (the libqpdf pass and the file replacement included)
# against QPainter::drawText of the same lines on a bare QPdfWriter.
add_executable(korvatel_pdf_report_bench ${CMAKE_CURRENT_LIST_DIR}/PdfReportBench.cpp)
target_link_libraries(korvatel_pdf_report_bench PRIVATE korvatel_report_qt benchmark::benchmark)
