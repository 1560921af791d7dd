# Runs the screenshot program under Xvfb into a fresh folder and checks that every
# window it lists was written as a PNG file.
file(REMOVE_RECURSE ${OUTPUT})
# On the virtual X server, whatever platform the test run chose for the other tests.
set(ENV{QT_QPA_PLATFORM} xcb)
execute_process(COMMAND ${PROGRAM} --list OUTPUT_VARIABLE names RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "korvatel-screenshots --list failed")
endif()
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1600x1000x24" ${PROGRAM} ${OUTPUT}
                RESULT_VARIABLE rendered)
if(NOT rendered EQUAL 0)
  message(FATAL_ERROR "korvatel-screenshots failed under Xvfb")
endif()
string(REPLACE "\n" ";" names "${names}")
foreach(name ${names})
  if(name STREQUAL "")
    continue()
  endif()
  file(READ ${OUTPUT}/${name}.png signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${OUTPUT}/${name}.png is not a PNG file")
  endif()
endforeach()
