# A catalogue is well formed (msgfmt --check: its header, its plural forms,
# the placeholders of a c-format), holds every text of the template
# (msgcmp), and translates each of them, none fuzzy.
execute_process(COMMAND ${MSGFMT} --check --statistics -o /dev/null ${CATALOGUE}
                RESULT_VARIABLE status ERROR_VARIABLE statistics)
message(STATUS "${CATALOGUE}: ${statistics}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msgfmt --check refuses ${CATALOGUE}")
endif()
if(statistics MATCHES "untranslated|fuzzy")
  message(FATAL_ERROR "${CATALOGUE} is not whole: ${statistics}")
endif()
execute_process(COMMAND ${MSGCMP} ${CATALOGUE} ${TEMPLATE} RESULT_VARIABLE differs ERROR_VARIABLE why)
if(differs)
  message(FATAL_ERROR "${CATALOGUE} lacks texts of the template: ${why}")
endif()
