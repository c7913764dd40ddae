# The forms of the build settings that name outside accounts. Each value ends
# up inside a C++ string literal, so a value is accepted only whole and only
# in the strict form of what it names: nothing else can reach the source.
# Each reader sets its error variable to what is wrong, or to "" and its
# outputs to the parts of the value.

# An advert unit of the Google Mobile Ads network: ca-app-pub-PUBLISHER/UNIT.
set(PELMORA_AD_UNIT_FORM "ca-app-pub-[0-9]+/[0-9]+")

# NAME=VALUE is a pair of units, "BANNER,INTERSTITIAL", in the order the app
# hands them to the network.
function(pelmora_read_ad_units name value out_error out_banner out_interstitial)
  set(${out_error} "" PARENT_SCOPE)
  set(unit "${PELMORA_AD_UNIT_FORM}")
  if(NOT value MATCHES "^(${unit}),(${unit})$")
    set(${out_error} "${name} must be two advert units, banner first, joined by a comma and \
nothing else: ca-app-pub-DIGITS/DIGITS,ca-app-pub-DIGITS/DIGITS (given: \"${value}\")" PARENT_SCOPE)
    return()
  endif()
  set(banner "${CMAKE_MATCH_1}")
  set(interstitial "${CMAKE_MATCH_2}")
  # A unit serves one advert format, so one unit cannot be both.
  if(banner STREQUAL interstitial)
    set(${out_error} "${name} gives ${banner} for both the banner and the interstitial, \
but each needs a unit of its own" PARENT_SCOPE)
    return()
  endif()
  set(${out_banner} "${banner}" PARENT_SCOPE)
  set(${out_interstitial} "${interstitial}" PARENT_SCOPE)
endfunction()

# The publisher part of a unit, ca-app-pub-PUBLISHER.
function(pelmora_ad_unit_publisher unit out_publisher)
  string(REGEX MATCH "^ca-app-pub-[0-9]+" publisher "${unit}")
  set(${out_publisher} "${publisher}" PARENT_SCOPE)
endfunction()

# NAME=VALUE is the maker's artist page on the App Store:
# https://apps.apple.com/[COUNTRY/]developer/NAME/idDIGITS.
function(pelmora_read_app_store_artist_link name value out_error)
  set(${out_error} "" PARENT_SCOPE)
  if(NOT value MATCHES "^https://apps\\.apple\\.com/([a-z][a-z]/)?developer/[A-Za-z0-9._%-]+/id[0-9]+$")
    set(${out_error} "${name} must be the maker's artist page on the App Store: \
https://apps.apple.com/[COUNTRY/]developer/NAME/idDIGITS (given: \"${value}\")" PARENT_SCOPE)
  endif()
endfunction()
