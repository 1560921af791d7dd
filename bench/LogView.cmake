# Log viewer: 200,000 lines through a Logger into a TLogView on the GUI thread (lines
# of one event-loop turn inserted in one step), against a bare QTextEdit::append loop
# of the same lines; and filtering 1,000,000 lines against a std::string::find loop
# plus one setPlainText of the matches.
add_executable(korvatel_log_view_bench ${CMAKE_CURRENT_LIST_DIR}/LogViewBench.cpp)
target_link_libraries(korvatel_log_view_bench PRIVATE korvatel_gui_common_dialogs_qt benchmark::benchmark)
