# Korvane's identity as every plug-in format sees it. The VST 2.4 and AAX values are kept
# here even though those formats need SDKs this build does not have.
set(KORVANE_MANUFACTURER "VelmoraLab")
# What hosts show as the maker's home page and address (LV2 doap:maintainer, VST3 factory info).
set(KORVANE_MANUFACTURER_WEBSITE "https://velmoralab.example")
set(KORVANE_MANUFACTURER_EMAIL "mailto:support@velmoralab.example")
set(KORVANE_MANUFACTURER_CODE Q7Vm)
set(KORVANE_PLUGIN_CODE Q7Kv)
# The version is the project's (one place: project() in CMakeLists.txt); the formats' version code
# packs it as 0xMMmmpp.
math(EXPR KORVANE_VERSION_CODE
  "(${PROJECT_VERSION_MAJOR} << 16) + (${PROJECT_VERSION_MINOR} << 8) + ${PROJECT_VERSION_PATCH}"
  OUTPUT_FORMAT HEXADECIMAL)
set(KORVANE_LV2_URI "https://velmoralab.com/plugins/korvane")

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

# VST 2.4: unique ID Q7Kv, effect (kPlugCategEffect), replacing, has editor, programs are
# chunks, one program, 350 parameters, 2 in / 2 out.
set(KORVANE_VST2_UNIQUE_ID Q7Kv)
set(KORVANE_VST2_CATEGORY kPlugCategEffect)

# AAX: dynamics category (value 2), host may bypass, stereo and mono configurations.
set(KORVANE_AAX_IDENTIFIER "com.VELMORA.Korvane")
set(KORVANE_AAX_MANUFACTURER_CODE Q7Vm)
set(KORVANE_AAX_PRODUCT_CODE Q7Kv)
set(KORVANE_AAX_CATEGORY AAX_ePlugInCategory_Dynamics)

file(GLOB KORVANE_RESOURCE_FILES CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/../resources/*.ttf"
  "${CMAKE_CURRENT_LIST_DIR}/../resources/*.svg"
  "${CMAKE_CURRENT_LIST_DIR}/../resources/*.txt")
