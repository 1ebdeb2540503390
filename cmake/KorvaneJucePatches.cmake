# Korvane's own changes to JUCE 7.0.5's LV2 wrapper (tools/juce-patches/, README.md there says
# why each one is needed).
#
# The JUCE in use is never written to: it may be the copy that tools/setup.sh unpacked into
# .deps/juce, shared by several checkouts, or the system's /usr/share/juce when a package is
# built. Instead, the wrapper's sources are copied into the build tree, patched there each time
# CMake configures, and the LV2 format target compiles the copy in place of the original. A patch
# that no longer applies (another JUCE) stops the configuration with the patch's name.

find_program(KORVANE_PATCH_PROGRAM patch)
if(NOT KORVANE_PATCH_PROGRAM)
  message(FATAL_ERROR "The LV2 build needs the 'patch' program (Debian package patch).")
endif()

set(korvane_juce_patch_dir "${PROJECT_SOURCE_DIR}/tools/juce-patches")
file(GLOB korvane_juce_patches "${korvane_juce_patch_dir}/*.patch")
list(SORT korvane_juce_patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${korvane_juce_patches})

# The LV2 format's one compiled source includes the wrapper beside it ("LV2/juce_LV2_Client.cpp"),
# so both are copied and the copy of the first includes the patched copy of the second. They are
# patched in a scratch folder and copied on only when they differ, so that a new configuration
# does not make the wrapper compile again.
set(korvane_patched_juce "${CMAKE_BINARY_DIR}/juce-patched")
set(korvane_patch_work "${CMAKE_BINARY_DIR}/juce-patched-work")
set(korvane_lv2_files
  juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp
  juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)
file(REMOVE_RECURSE "${korvane_patch_work}")
foreach(file IN LISTS korvane_lv2_files)
  get_filename_component(dir "${korvane_patch_work}/${file}" DIRECTORY)
  file(COPY "${JUCE_MODULES_DIR}/${file}" DESTINATION "${dir}")
endforeach()

foreach(patch IN LISTS korvane_juce_patches)
  get_filename_component(name "${patch}" NAME)
  # Every patch is written against the wrapper's files only (paths from the modules folder).
  file(STRINGS "${patch}" targets REGEX "^\\+\\+\\+ ")
  foreach(target IN LISTS targets)
    if(NOT target MATCHES "^\\+\\+\\+ b/juce_audio_plugin_client/LV2/")
      message(FATAL_ERROR "${name} changes a file outside JUCE's LV2 wrapper (${target}); "
        "cmake/KorvaneJucePatches.cmake copies only the wrapper.")
    endif()
  endforeach()
  execute_process(
    COMMAND "${KORVANE_PATCH_PROGRAM}" --batch --forward --silent -p1 -d "${korvane_patch_work}" -i "${patch}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} does not apply to the JUCE in ${JUCE_MODULES_DIR}:\n${output}")
  endif()
endforeach()

foreach(file IN LISTS korvane_lv2_files)
  get_filename_component(dir "${korvane_patched_juce}/${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${korvane_patch_work}/${file}" "${korvane_patched_juce}/${file}" ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE "${korvane_patch_work}")

get_target_property(korvane_lv2_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
set(korvane_lv2_patched_sources)
set(korvane_lv2_unit_found FALSE)
foreach(source IN LISTS korvane_lv2_sources)
  if(source MATCHES "/juce_audio_plugin_client/juce_audio_plugin_client_LV2\\.cpp$")
    set(source "${korvane_patched_juce}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
    set(korvane_lv2_unit_found TRUE)
  endif()
  list(APPEND korvane_lv2_patched_sources "${source}")
endforeach()
if(NOT korvane_lv2_unit_found)
  message(FATAL_ERROR "JUCE's LV2 format target does not compile juce_audio_plugin_client_LV2.cpp; "
    "cmake/KorvaneJucePatches.cmake must be brought up to date with this JUCE.")
endif()
set_property(TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES ${korvane_lv2_patched_sources})
# For the warning settings of JUCE's own sources (CMakeLists.txt).
set(KORVANE_PATCHED_JUCE_SOURCES "${korvane_patched_juce}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
