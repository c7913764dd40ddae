# The build settings that name outside accounts: the advert units on each
# system and the maker's artist page on the App Store. A build gives them at
# configure time; each is checked (frame/build_settings_forms.cmake) and
# written into configured_settings.hpp, which frame/build_settings.hpp reads
# before its defaults. A setting not given keeps its default: the advert
# network's test units, and a page on the maker's own site.
#
# A release (PELMORA_RELEASE) must give all three. Without them it stops here
# with an error rather than a warning: a warning scrolls past in a build log,
# and the build would go on to ship test adverts that earn nothing, or a
# More apps button that misses the App Store.

include(${CMAKE_CURRENT_LIST_DIR}/build_settings_forms.cmake)

set(PELMORA_AD_UNITS "" CACHE STRING
    "Advert units on every system but iOS, BANNER,INTERSTITIAL (none: the network's test units)")
set(PELMORA_AD_UNITS_IOS "" CACHE STRING
    "Advert units on iOS, BANNER,INTERSTITIAL (none: the network's test units)")
set(PELMORA_MORE_APPS_LINK_IOS "" CACHE STRING
    "The maker's artist page on the App Store (none: a page on the maker's site)")

# A function, so its working variables stay out of the directories' scope.
function(pelmora_configure_build_settings)
  # The defaults, read from the header so the test units are written once.
  set(test_publishers "")
  foreach(macro PELMORA_AD_UNIT_BANNER PELMORA_AD_UNIT_INTERSTITIAL
                PELMORA_AD_UNIT_IOS_BANNER PELMORA_AD_UNIT_IOS_INTERSTITIAL)
    file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/build_settings.hpp line
         REGEX "^#define ${macro} \"${PELMORA_AD_UNIT_FORM}\"$")
    if(NOT line MATCHES "\"(${PELMORA_AD_UNIT_FORM})\"")
      message(FATAL_ERROR "frame/build_settings.hpp: no default for ${macro}")
    endif()
    set(${macro} "${CMAKE_MATCH_1}")
    pelmora_ad_unit_publisher("${${macro}}" publisher)
    list(APPEND test_publishers "${publisher}")
  endforeach()

  set(errors "")
  set(defines "")
  set(given_units "")
  foreach(setting PELMORA_AD_UNITS PELMORA_AD_UNITS_IOS)
    if(setting STREQUAL "PELMORA_AD_UNITS_IOS")
      set(system "iOS")
      set(macro PELMORA_AD_UNIT_IOS)
    else()
      set(system "every system but iOS")
      set(macro PELMORA_AD_UNIT)
    endif()
    set(value "${${setting}}")
    if(value STREQUAL "")
      if(PELMORA_RELEASE)
        string(APPEND errors "${setting} is not given: the release would ship the advert network's \
test units on ${system}, which earn nothing. Give the release's own: -D${setting}=BANNER,INTERSTITIAL\n")
      else()
        message(STATUS "Advert units on ${system}: the network's test units (${setting} not given)")
      endif()
      continue()
    endif()
    pelmora_read_ad_units(${setting} "${value}" error banner interstitial)
    if(NOT error STREQUAL "")
      string(APPEND errors "${error}\n")
      continue()
    endif()
    foreach(unit IN ITEMS ${banner} ${interstitial})
      pelmora_ad_unit_publisher(${unit} publisher)
      if(PELMORA_RELEASE AND publisher IN_LIST test_publishers)
        string(APPEND errors "${setting} gives ${unit}, one of the advert network's test units, \
which earn nothing: a release needs its own\n")
      endif()
      if(unit IN_LIST given_units)
        string(APPEND errors "${unit} is given for iOS and for the other systems, \
but each system's app has units of its own\n")
      endif()
      list(APPEND given_units ${unit})
    endforeach()
    string(APPEND defines "#define ${macro}_BANNER \"${banner}\"\n"
                          "#define ${macro}_INTERSTITIAL \"${interstitial}\"\n")
    set(${macro}_BANNER "${banner}")
    set(${macro}_INTERSTITIAL "${interstitial}")
    message(STATUS "Advert units on ${system}: ${banner} (banner), ${interstitial} (interstitial)")
  endforeach()

  if(PELMORA_MORE_APPS_LINK_IOS STREQUAL "")
    if(PELMORA_RELEASE)
      string(APPEND errors "PELMORA_MORE_APPS_LINK_IOS is not given: the release would open a page \
on the maker's site for More apps on iOS instead of the maker's artist page on the App Store. \
Give it: -DPELMORA_MORE_APPS_LINK_IOS=https://apps.apple.com/developer/NAME/idDIGITS\n")
    else()
      message(STATUS "More apps on iOS: a page on the maker's site (PELMORA_MORE_APPS_LINK_IOS not given)")
    endif()
  else()
    pelmora_read_app_store_artist_link(PELMORA_MORE_APPS_LINK_IOS "${PELMORA_MORE_APPS_LINK_IOS}" error)
    if(NOT error STREQUAL "")
      string(APPEND errors "${error}\n")
    else()
      string(APPEND defines "#define PELMORA_MORE_APPS_LINK_IOS \"${PELMORA_MORE_APPS_LINK_IOS}\"\n")
      message(STATUS "More apps on iOS: ${PELMORA_MORE_APPS_LINK_IOS}")
    endif()
  endif()

  if(NOT errors STREQUAL "")
    message(FATAL_ERROR "${errors}")
  endif()

  set(PELMORA_CONFIGURED_DEFINES "${defines}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/configured_settings.hpp.in
                 ${PROJECT_BINARY_DIR}/configured/configured_settings.hpp @ONLY)
  # For every target, so no part of the build can see other values than the rest.
  include_directories(${PROJECT_BINARY_DIR}/configured)
  add_compile_definitions(PELMORA_CONFIGURED_SETTINGS)

  # The pairs this build carries, given or default, for the tests to compare with.
  set(PELMORA_BUILD_AD_UNITS "${PELMORA_AD_UNIT_BANNER},${PELMORA_AD_UNIT_INTERSTITIAL}" PARENT_SCOPE)
  set(PELMORA_BUILD_AD_UNITS_IOS "${PELMORA_AD_UNIT_IOS_BANNER},${PELMORA_AD_UNIT_IOS_INTERSTITIAL}"
      PARENT_SCOPE)
endfunction()

pelmora_configure_build_settings()
