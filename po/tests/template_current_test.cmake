# The tree's po/pelmora.pot is the one the tables of texts write now.
execute_process(COMMAND ${WRITER} ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pelmora_write_pot failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK} ${TEMPLATE} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "po/pelmora.pot is stale: run `cmake --build build --target pot`, "
                      "then msgmerge each po/LANG.po (docs/translating.md)")
endif()
