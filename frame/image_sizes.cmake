# The height of every picture of the art in design units, its SVG's viewBox,
# written where frame/image_sizes.cpp reads it: the art is the one source of
# the heights that the core lays a screen's reading order out by, as the page
# lays its buttons out by the same viewBoxes (platform/web/tools/image_sizes.mjs).
function(pelmora_configure_image_sizes)
  file(GLOB pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/images/*.svg)
  list(SORT pictures)
  set(rows "")
  foreach(picture IN LISTS pictures)
    get_filename_component(name ${picture} NAME_WE)
    file(READ ${picture} text LIMIT 4096)
    if(NOT text MATCHES "<svg[^>]*viewBox=[\"'] *[-0-9.eE]+[ ,]+[-0-9.eE]+[ ,]+([-0-9.eE]+)[ ,]+([-0-9.eE]+) *[\"']")
      message(WARNING "${picture} has no viewBox; the core takes it as a placeholder")
      continue()
    endif()
    string(APPEND rows "    {\"${name}\", ${CMAKE_MATCH_2}},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/configured/image_sizes.inc
       CONTENT "// Written at configure time by frame/image_sizes.cmake from assets/images.\n${rows}")
endfunction()
pelmora_configure_image_sizes()
