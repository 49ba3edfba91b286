# Fails when the program BINARY loads QtWidgets or QtPrintSupport: the page engine and
# what links only it must run without either.
execute_process(COMMAND ldd "${BINARY}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed")
endif()
if(libraries MATCHES "libQt6(Widgets|PrintSupport)")
  message(FATAL_ERROR "${BINARY} loads ${CMAKE_MATCH_0}:\n${libraries}")
endif()
