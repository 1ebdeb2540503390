# The maker's identity, the same for every plug-in of the product, and the Korvane plug-in's own
# codes (CMakeLists.txt hands them to korvane_add_plugin, cmake/KorvanePlugin.cmake).
set(KORVANE_MANUFACTURER "VelmoraLab")
# What hosts show as the maker's home page and address (LV2 doap:maintainer, VST3 factory info).
set(KORVANE_MANUFACTURER_WEBSITE "https://velmoralab.example")
set(KORVANE_MANUFACTURER_EMAIL "mailto:support@velmoralab.example")
set(KORVANE_MANUFACTURER_CODE Q7Vm)
set(KORVANE_PLUGIN_CODE Q7Kv)
set(KORVANE_LV2_URI "https://velmoralab.com/plugins/korvane")
set(KORVANE_MIDI_PLUGIN_CODE Q7Km)
set(KORVANE_MIDI_LV2_URI "https://velmoralab.com/plugins/korvane-midi")

# The info screen's "built on" date, written like the compiler's __DATE__ without its padding
# ("Dec 4 2026"): the day of SOURCE_DATE_EPOCH when it is set, else the day of the checked-out
# commit, else today. So two builds of one commit show the same date and are the same to the
# byte; only the one source file that shows it is rebuilt when the date changes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(KORVANE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE KORVANE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT KORVANE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    string(TIMESTAMP KORVANE_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${KORVANE_SOURCE_DATE_EPOCH}") # string(TIMESTAMP) reads it
endif()
string(TIMESTAMP KORVANE_BUILD_MONTH "%b" UTC)
string(TIMESTAMP KORVANE_BUILD_DAY "%d" UTC)
string(TIMESTAMP KORVANE_BUILD_YEAR "%Y" UTC)
string(REGEX REPLACE "^0" "" KORVANE_BUILD_DAY "${KORVANE_BUILD_DAY}")
set_source_files_properties("${PROJECT_SOURCE_DIR}/editor/InfoComponent.cpp" PROPERTIES
  COMPILE_DEFINITIONS "KORVANE_BUILD_DATE=\"${KORVANE_BUILD_MONTH} ${KORVANE_BUILD_DAY} ${KORVANE_BUILD_YEAR}\"")

file(GLOB KORVANE_RESOURCE_FILES CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/../resources/*.ttf"
  "${CMAKE_CURRENT_LIST_DIR}/../resources/*.svg"
  "${CMAKE_CURRENT_LIST_DIR}/../resources/*.txt")
