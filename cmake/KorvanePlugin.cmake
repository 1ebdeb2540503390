# One plug-in of the product: its formats (VST3, LV2 and the Standalone) built by JUCE's wrappers
# over the product's library (korvane_core), with the identity it shows hosts, its editor and its
# files given here and nowhere else. A second plug-in is one more call.
#
#   korvane_add_plugin(<target> NAME <name> PLUGIN_CODE <four characters> LV2_URI <uri>
#                      [FORMATS <formats>...] [<further juce_add_plugin options>...])
#
# FORMATS: VST3, LV2 and Standalone when not given.
#
# <target> names the formats' targets (<target>_VST3, <target>_LV2, <target>_Standalone), the
# artefacts folder and the LV2 library; the maker, its codes and the version are the project's
# (cmake/KorvaneIdentity.cmake, project()). The target's one source of its own, entry/PluginEntry.cpp,
# builds the identity from these definitions and hands it to the product's code.
function(korvane_add_plugin target)
  cmake_parse_arguments(PLUGIN "" "NAME;PLUGIN_CODE;LV2_URI" "FORMATS" ${ARGN})
  if(NOT PLUGIN_FORMATS)
    set(PLUGIN_FORMATS VST3 LV2 Standalone)
  endif()
  foreach(required NAME PLUGIN_CODE LV2_URI)
    if(NOT PLUGIN_${required})
      message(FATAL_ERROR "korvane_add_plugin(${target}): ${required} is missing")
    endif()
  endforeach()

  juce_add_plugin(${target}
    # Bundles and programs are named after the target (no spaces in file names), hosts show NAME.
    PRODUCT_NAME "${target}"
    PLUGIN_NAME "${PLUGIN_NAME}"
    DESCRIPTION "${PLUGIN_NAME}"
    COMPANY_NAME "${KORVANE_MANUFACTURER}"
    COMPANY_WEBSITE "${KORVANE_MANUFACTURER_WEBSITE}"
    COMPANY_EMAIL "${KORVANE_MANUFACTURER_EMAIL}"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE ${KORVANE_MANUFACTURER_CODE}
    PLUGIN_CODE ${PLUGIN_PLUGIN_CODE}
    FORMATS ${PLUGIN_FORMATS}
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    LV2URI "${PLUGIN_LV2_URI}"
    LV2_SHARED_LIBRARY_NAME ${target}
    ${PLUGIN_UNPARSED_ARGUMENTS})

  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/entry/PluginEntry.cpp")
  # The product every plug-in belongs to: its states and presets carry this name.
  target_compile_definitions(${target} PUBLIC KORVANE_PRODUCT_NAME="${PROJECT_NAME}")
  # The formats' wrappers read JUCE's headers with the product's JUCE settings.
  target_link_libraries(${target} PUBLIC korvane_core)

  # A plug-in with a MIDI input shows hosts its parameters only, not 2080 more standing for MIDI
  # controllers: its MIDI arrives as MIDI.
  target_compile_definitions(${target}_VST3 PRIVATE JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0)

  # Debian's JUCE ignores LV2URI and would write a relative URI.
  target_compile_definitions(${target}_LV2 PRIVATE JucePlugin_LV2URI="${PLUGIN_LV2_URI}")
  # The bundle's description as hosts and the LV2 validator should read it, rewritten after
  # JUCE's helper writes it at every link (cmake/KorvaneLv2Description.cmake says what changes
  # and why).
  add_custom_command(TARGET ${target}_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=$<TARGET_FILE_DIR:${target}_LV2>"
            -P "${PROJECT_SOURCE_DIR}/cmake/KorvaneLv2Description.cmake"
    VERBATIM)

  # The Standalone is an application of its own (standalone/app/): the plug-in's editor under a
  # transport bar, with a play head, so the gate runs in time without a host.
  if(TARGET ${target}_Standalone)
    target_sources(${target}_Standalone PRIVATE "${PROJECT_SOURCE_DIR}/entry/StandaloneMain.cpp")
    target_compile_definitions(${target}_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
  endif()
endfunction()
