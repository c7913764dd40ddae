# The forms the configure step accepts for the settings that reach C++ source.
#   cmake -P frame/tests/build_settings_forms_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../build_settings_forms.cmake)

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Accepted pairs, with the banner and the interstitial they give.
foreach(case IN ITEMS
    "ca-app-pub-3940256099942544/6300978111,ca-app-pub-3940256099942544/1033173712|ca-app-pub-3940256099942544/6300978111|ca-app-pub-3940256099942544/1033173712"
    "ca-app-pub-1/2,ca-app-pub-1/3|ca-app-pub-1/2|ca-app-pub-1/3")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 value)
  list(GET parts 1 want_banner)
  list(GET parts 2 want_interstitial)
  set(banner "")
  set(interstitial "")
  pelmora_read_ad_units(UNITS "${value}" error banner interstitial)
  if(NOT error STREQUAL "" OR NOT banner STREQUAL want_banner OR NOT interstitial STREQUAL want_interstitial)
    fail("\"${value}\" gave banner \"${banner}\", interstitial \"${interstitial}\", error \"${error}\"")
  endif()
endforeach()

# Rejected pairs: every one that is not exactly two units, and anything that
# could close the string literal or add a line to the header.
set(rejected
    ""
    "ca-app-pub-1/2"
    "ca-app-pub-1/2,"
    ",ca-app-pub-1/2"
    "ca-app-pub-1/2,ca-app-pub-1/3,ca-app-pub-1/4"
    "ca-app-pub-1/2, ca-app-pub-1/3"
    " ca-app-pub-1/2,ca-app-pub-1/3"
    "ca-app-pub-1/2,ca-app-pub-1/3 "
    "ca-app-pub-1/2,ca-app-pub-1/2"
    "ca-app-pub-1/2 ca-app-pub-1/3"
    "ca-app-pub-x/2,ca-app-pub-1/3"
    "ca-app-pub-/2,ca-app-pub-1/3"
    "ca-app-pub-1/,ca-app-pub-1/3"
    "pub-1/2,pub-1/3"
    "ca-app-pub-1~2,ca-app-pub-1~3"
    "/21775744923/example/banner,/21775744923/example/interstitial"
    "ca-app-pub-1/2\",\"ca-app-pub-1/3"
    "ca-app-pub-1/2,ca-app-pub-1/3\"\nint injected = 0;\n#define X \""
    "ca-app-pub-1/2,ca-app-pub-1/3\n"
    "ca-app-pub-1/2,ca-app-pub-1/3\\"
    "ca-app-pub-1/2,ca-app-pub-1/3//")
foreach(value IN LISTS rejected)
  pelmora_read_ad_units(UNITS "${value}" error banner interstitial)
  if(error STREQUAL "")
    fail("\"${value}\" was accepted")
  elseif(NOT error MATCHES "^UNITS ")
    fail("the error for \"${value}\" does not name the setting: ${error}")
  endif()
endforeach()
# A list separator inside the value is one more character the form refuses.
pelmora_read_ad_units(UNITS "ca-app-pub-1/2\;ca-app-pub-1/3" error banner interstitial)
if(error STREQUAL "")
  fail("a value holding a semicolon was accepted")
endif()

pelmora_ad_unit_publisher("ca-app-pub-3940256099942544/6300978111" publisher)
if(NOT publisher STREQUAL "ca-app-pub-3940256099942544")
  fail("the publisher of a unit read as \"${publisher}\"")
endif()

# The maker's artist page on the App Store, and what else is refused for it.
foreach(value IN ITEMS
    "https://apps.apple.com/developer/dravenholt/id1234567890"
    "https://apps.apple.com/gb/developer/dravenholt-ltd/id1234567890"
    "https://apps.apple.com/developer/dravenholt%C3%A9/id1")
  pelmora_read_app_store_artist_link(LINK "${value}" error)
  if(NOT error STREQUAL "")
    fail("\"${value}\" was refused: ${error}")
  endif()
endforeach()
foreach(value IN ITEMS
    ""
    "https://www.dravenholt.com/apps"
    "http://apps.apple.com/developer/dravenholt/id1234567890"
    "https://apps.apple.com.example.org/developer/dravenholt/id1234567890"
    "https://apps.apple.com/developer/dravenholt/"
    "https://apps.apple.com/app/pelmora/id1234567890"
    "https://apps.apple.com/developer/dravenholt/id1234567890?mt=8"
    "https://apps.apple.com/developer/drav\"enholt/id1234567890"
    "https://apps.apple.com/developer/dravenholt/id1234567890\"\nint injected = 0;"
    "https://apps.apple.com/developer/dravenholt/id1234567890\n"
    "https://apps.apple.com/developer/dravenholt/id1234567890\\")
  pelmora_read_app_store_artist_link(LINK "${value}" error)
  if(error STREQUAL "")
    fail("\"${value}\" was accepted")
  elseif(NOT error MATCHES "^LINK ")
    fail("the error for \"${value}\" does not name the setting: ${error}")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
message(STATUS "every form case holds")
