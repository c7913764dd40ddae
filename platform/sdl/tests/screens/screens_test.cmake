# Runs the headless scripts beside this file, each in a fresh data folder
# (seeded from NAME.ini when there is one), writing their pictures into SHOTS,
# then checks the pictures with CHECK.
file(REMOVE_RECURSE ${SHOTS})
file(MAKE_DIRECTORY ${SHOTS})
file(GLOB scripts ${CMAKE_CURRENT_LIST_DIR}/*.script)
foreach(script IN LISTS scripts)
  get_filename_component(name ${script} NAME_WE)
  set(data ${SHOTS}/data/${name})
  file(MAKE_DIRECTORY ${data})
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${name}.ini)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${name}.ini ${data}/savedata.ini COPYONLY)
  endif()
  execute_process(COMMAND ${APP} --headless --data-dir ${data} --script ${script}
                          --now 2026-03-05T21:30:00 --seed 1
                  WORKING_DIRECTORY ${SHOTS} RESULT_VARIABLE status ERROR_VARIABLE err
                  OUTPUT_QUIET)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${name}.script: exit status ${status}: ${err}")
  endif()
endforeach()
execute_process(COMMAND ${CHECK} ${SHOTS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the pictures in ${SHOTS} do not hold what their screens draw")
endif()
