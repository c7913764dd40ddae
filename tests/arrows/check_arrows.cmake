# Every library sees only the folders it links (cmake/subsystems.cmake). Each
# case below is one include in a source of one library, compiled with that
# library's own include path and definitions: an include along the arrows
# must build, and one against them must stop at "no such file", so that the
# enforcement cannot quietly wear away (a root folder put back on an include
# path, a library linked where it should not be).
#   cmake -DCXX=... -DFLAGS=FOLDER -DWORK=FOLDER -P check_arrows.cmake
# FLAGS holds TARGET.includes and TARGET.definitions, one entry a line.

# library | header | builds or refused
set(cases
  # frame/ uses nothing of the app.
  "pelmora_frame|frame/screen_frame.hpp|builds"
  "pelmora_frame|app/app.hpp|refused"
  "pelmora_frame|storage/ini_file_store.hpp|refused"
  "pelmora_frame|sim/sim_services.hpp|refused"
  # plan/ uses frame/ at most.
  "pelmora_plan|frame/globals.hpp|builds"
  "pelmora_plan|storage/save_file.hpp|refused"
  "pelmora_plan|training_day/workout_overview.hpp|refused"
  "pelmora_storage|frame/services.hpp|builds"
  "pelmora_storage|plan/programme.hpp|refused"
  # A screen uses frame/, plan/ and storage/, and no screen beside it; the
  # outcome screens create share's posters.
  "pelmora_settings|plan/programme.hpp|builds"
  "pelmora_settings|storage/save_file.hpp|builds"
  "pelmora_training_day|share/facebook_init.hpp|builds"
  "pelmora_menu|training_day/workout_overview.hpp|refused"
  "pelmora_share|training_day/outcome_screens.hpp|refused"
  "pelmora_records|app/app.hpp|refused"
  "pelmora_history|records/record_pages.hpp|refused"
  # app/ wires the screens together and includes no platform.
  "pelmora_app|training_day/workout_overview.hpp|builds"
  "pelmora_app|headless/headless_session.hpp|refused"
  "pelmora_app|platform/sdl/desktop.hpp|refused"
  "pelmora_app|SDL.h|refused"
  # Below the shells.
  "pelmora_sim|frame/services.hpp|builds"
  "pelmora_sim|app/app.hpp|refused"
  "pelmora_headless|app/app.hpp|builds"
  "pelmora_headless|platform/sdl/desktop.hpp|refused"
  "pelmora_headless|menu/start_control.hpp|refused"
  # The desktop sees app/ and below, and no screen.
  "pelmora_platform_sdl|app/app_session.hpp|builds"
  "pelmora_platform_sdl|SDL.h|builds"
  "pelmora_platform_sdl|training_day/rest_screen.hpp|refused"
  "pelmora_platform_sdl|records/record_pages.hpp|refused"
  "pelmora_platform_sdl|headless/headless_runner.hpp|refused"
  "pelmora|headless/headless_runner.hpp|builds"
  "pelmora|training_day/workout_overview.hpp|refused"
  # Tests see their own folder's library and the support below them.
  "pelmora_frame_tests|sim/sim_services.hpp|builds"
  "pelmora_frame_tests|headless/headless_session.hpp|refused"
  "pelmora_frame_tests|tests/support/test_app.hpp|refused"
  "pelmora_plan_tests|storage/save_file.hpp|refused"
  "pelmora_share_tests|tests/support/screen_test_support.hpp|builds"
  "pelmora_share_tests|training_day/outcome_screens.hpp|refused"
  "pelmora_storage_tests|tests/support/memory_files.hpp|builds"
  "pelmora_storage_tests|app/app.hpp|refused"
)

foreach(variable CXX FLAGS WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_arrows.cmake needs -D${variable}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(faults "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 library)
  list(GET case 1 header)
  list(GET case 2 expected)
  if(NOT EXISTS ${FLAGS}/${library}.includes)
    string(APPEND faults "${library}: no such library in this build\n")
    continue()
  endif()
  file(STRINGS ${FLAGS}/${library}.includes includes)
  file(STRINGS ${FLAGS}/${library}.definitions definitions)
  set(arguments -std=c++20 -fsyntax-only)
  foreach(folder IN LISTS includes)
    list(APPEND arguments -I${folder})
  endforeach()
  foreach(definition IN LISTS definitions)
    list(APPEND arguments -D${definition})
  endforeach()
  math(EXPR index "${index} + 1")
  set(probe ${WORK}/case_${index}.cpp)
  if(header MATCHES "/")
    file(WRITE ${probe} "#include \"${header}\"\n")
  else()
    file(WRITE ${probe} "#include <${header}>\n")
  endif()
  execute_process(COMMAND ${CXX} ${arguments} ${probe}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "builds")
    if(NOT status EQUAL 0)
      string(APPEND faults "${library} including ${header} should build, but:\n${err}\n")
    endif()
  elseif(status EQUAL 0)
    string(APPEND faults "${library} including ${header} builds, against the arrows\n")
  elseif(NOT err MATCHES "${header}: No such file or directory")
    # It failed, but not for want of the header: the case proves nothing.
    string(APPEND faults "${library} including ${header} failed for another reason:\n${err}\n")
  endif()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
list(LENGTH cases count)
message(STATUS "${count} includes, each built or refused as the arrows say")
