# What configuring a release says: without its own advert units and App Store
# link, or with the network's test units, it stops with an error naming each
# setting; with its own, the configured header carries exactly them.
#   cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... -P release_configure_test.cmake

function(configure name out_status out_text)
  file(REMOVE_RECURSE ${WORK}/${name})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -G ${GENERATOR}
                          -DCMAKE_CXX_COMPILER=${CXX} -DPELMORA_TESTS=OFF -DPELMORA_DESKTOP=OFF
                          -DPELMORA_RELEASE=ON ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_status} ${status} PARENT_SCOPE)
  # The error text comes wrapped; one line of words is easier to match.
  string(REGEX REPLACE "[ \n]+" " " text "${out}${err}")
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

function(expect_failure name)
  configure(${name} status text ${ARGN})
  if(status EQUAL 0)
    message(FATAL_ERROR "${name}: the release configured:\n${text}")
  endif()
  set(text "${text}" PARENT_SCOPE)
endfunction()

set(link https://apps.apple.com/developer/dravenholt/id1234567890)

# Nothing given: every setting is named.
expect_failure(nothing_given)
foreach(setting PELMORA_AD_UNITS PELMORA_AD_UNITS_IOS)
  if(NOT text MATCHES "${setting} is not given: the release would ship the advert network's test units")
    message(FATAL_ERROR "nothing_given: no word of ${setting}:\n${text}")
  endif()
endforeach()
if(NOT text MATCHES "PELMORA_MORE_APPS_LINK_IOS is not given")
  message(FATAL_ERROR "nothing_given: no word of PELMORA_MORE_APPS_LINK_IOS:\n${text}")
endif()

# The network's test units, as the defaults in the header carry them.
file(STRINGS ${SOURCE}/frame/build_settings.hpp defaults REGEX "^#define PELMORA_AD_UNIT_(BANNER|INTERSTITIAL) ")
string(REGEX MATCHALL "ca-app-pub-[0-9]+/[0-9]+" test_units "${defaults}")
list(JOIN test_units "," test_pair)
expect_failure(test_units -DPELMORA_AD_UNITS=${test_pair} -DPELMORA_MORE_APPS_LINK_IOS=${link}
               -DPELMORA_AD_UNITS_IOS=ca-app-pub-1234567890123456/3333333333,ca-app-pub-1234567890123456/4444444444)
if(NOT text MATCHES "PELMORA_AD_UNITS gives ca-app-pub-[0-9]+/[0-9]+, one of the advert network's test units")
  message(FATAL_ERROR "test_units: the test units were not refused by name:\n${text}")
endif()

# The release's own units and link reach the header, each under its own name.
set(android ca-app-pub-1234567890123456/1111111111,ca-app-pub-1234567890123456/2222222222)
set(ios ca-app-pub-1234567890123456/3333333333,ca-app-pub-1234567890123456/4444444444)
configure(own_units status text -DPELMORA_AD_UNITS=${android} -DPELMORA_AD_UNITS_IOS=${ios}
          -DPELMORA_MORE_APPS_LINK_IOS=${link})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "own_units: the release did not configure:\n${text}")
endif()
file(STRINGS ${WORK}/own_units/configured/configured_settings.hpp defines REGEX "^#define ")
set(want
    "#define PELMORA_AD_UNIT_BANNER \"ca-app-pub-1234567890123456/1111111111\""
    "#define PELMORA_AD_UNIT_INTERSTITIAL \"ca-app-pub-1234567890123456/2222222222\""
    "#define PELMORA_AD_UNIT_IOS_BANNER \"ca-app-pub-1234567890123456/3333333333\""
    "#define PELMORA_AD_UNIT_IOS_INTERSTITIAL \"ca-app-pub-1234567890123456/4444444444\""
    "#define PELMORA_MORE_APPS_LINK_IOS \"${link}\"")
if(NOT defines STREQUAL want)
  message(FATAL_ERROR "own_units: the configured header holds\n${defines}\ninstead of\n${want}")
endif()
file(REMOVE_RECURSE ${WORK})
