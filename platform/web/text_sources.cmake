# The files every text of the web page comes from: the sources of the core
# and of the page, and every translation. The page's fonts are cut to the characters they hold
# (tools/subset_fonts.py); the native build checks the headless screens'
# texts against the same list. Sets PELMORA_TEXT_SOURCES.
set(PELMORA_TEXT_SOURCES)
foreach(dir IN LISTS PELMORA_CORE_DIRS)
  file(GLOB dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.hpp)
  list(APPEND PELMORA_TEXT_SOURCES ${dir_sources})
endforeach()
file(GLOB web_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/platform/web/*.cpp ${PROJECT_SOURCE_DIR}/platform/web/*.hpp
     ${PROJECT_SOURCE_DIR}/platform/web/shell/*.js ${PROJECT_SOURCE_DIR}/platform/web/shell/services/*.js
     ${PROJECT_SOURCE_DIR}/platform/web/shell/*.html
     ${PROJECT_SOURCE_DIR}/platform/web/shell/*.css
     ${PROJECT_SOURCE_DIR}/po/*.po)
list(APPEND PELMORA_TEXT_SOURCES ${web_sources})
