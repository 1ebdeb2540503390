# JUCE's module sources, each compiled once for the whole build.
#
# A JUCE module target carries its .cpp files as interface sources, so every target that links it
# compiles the module again (the host-level check used to compile seven of them a second time).
# Here the sources are taken off the module targets, which keep their include paths, definitions
# and system libraries, and compiled in two object libraries instead:
#   korvane_juce_base     the modules below the audio-processor level, shared by the product's
#                         code and the host-level check;
#   korvane_juce_plugin   the audio-processor level the product uses without plug-in hosting.
# korvane_compile_juce_modules_like() gives both exactly the compile flags of the product's code
# (the library korvane_core), so the objects are the ones it would compile for itself.

# The JUCE settings that every target reading JUCE's headers over these objects must agree on:
# a target that read them with other settings would build one program two ways. Every such
# target links this list (the product's code, the pass-through plug-ins, the host programs).
add_library(korvane_juce_settings INTERFACE)
target_compile_definitions(korvane_juce_settings INTERFACE
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_MODAL_LOOPS_PERMITTED=0)

# Longest first: Ninja starts ready steps in the order they are listed, and juce_gui_basics is
# the longest single step of the build.
set(KORVANE_JUCE_BASE_MODULES
  juce_gui_basics juce_core juce_graphics juce_audio_basics juce_gui_extra juce_events
  juce_data_structures)
set(KORVANE_JUCE_PLUGIN_MODULES
  juce_audio_processors juce_audio_utils juce_audio_devices juce_audio_formats)

function(korvane_take_module_sources out_var)
  set(sources)
  foreach(module IN LISTS ARGN)
    get_target_property(module_sources ${module} INTERFACE_SOURCES)
    if(module_sources)
      list(APPEND sources ${module_sources})
    endif()
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "")
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

korvane_take_module_sources(KORVANE_JUCE_BASE_SOURCES ${KORVANE_JUCE_BASE_MODULES})
korvane_take_module_sources(KORVANE_JUCE_PLUGIN_SOURCES ${KORVANE_JUCE_PLUGIN_MODULES})
# The audio-processor module's sources, for a target that compiles it with other settings (the
# host-level check turns plug-in hosting on).
set(KORVANE_JUCE_PROCESSORS_SOURCES ${KORVANE_JUCE_PLUGIN_SOURCES})
list(FILTER KORVANE_JUCE_PROCESSORS_SOURCES INCLUDE REGEX "/juce_audio_processors/")

add_library(korvane_juce_base OBJECT ${KORVANE_JUCE_BASE_SOURCES})
add_library(korvane_juce_plugin OBJECT ${KORVANE_JUCE_PLUGIN_SOURCES})

# Compiles both object libraries with the flags of `target` (the product's code): its own
# definitions, include paths and options, the libraries it links (modules and flag targets) and
# its visibility. Call it after everything is linked to `target`.
function(korvane_compile_juce_modules_like target)
  get_target_property(links ${target} LINK_LIBRARIES)
  # Compiled by `target` itself, not module code.
  list(REMOVE_ITEM links KorvaneResources)
  foreach(lib korvane_juce_base korvane_juce_plugin)
    target_link_libraries(${lib} PRIVATE ${links})
    target_compile_definitions(${lib} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${lib} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_options(${lib} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    foreach(property POSITION_INDEPENDENT_CODE VISIBILITY_INLINES_HIDDEN C_VISIBILITY_PRESET
        CXX_VISIBILITY_PRESET)
      get_target_property(value ${target} ${property})
      set_property(TARGET ${lib} PROPERTY ${property} ${value})
    endforeach()
  endforeach()
endfunction()
