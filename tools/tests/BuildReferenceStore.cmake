# Test-run setup: builds the reference store the checking tests read, with
# the tool itself. Without proj.db there is nothing to build from; the
# checking tests then skip.
if(NOT EXISTS "${PROJ_DB}")
  message(STATUS "${PROJ_DB} not found: the reference store tests will skip")
  file(REMOVE "${STORE}")
  return()
endif()
execute_process(COMMAND "${TOOL}" --output "${STORE}" --proj-db "${PROJ_DB}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "korvatel-epsg-build failed (${result})")
endif()
