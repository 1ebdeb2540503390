# Rewrites the LV2 bundle's description after JUCE's juce_lv2_helper has written it, so that
# hosts and the LV2 validator (lv2_validate) read it as intended. Run after every link of the
# LV2 library:
#   cmake -DBUNDLE=<Korvane.lv2 folder> -P cmake/KorvaneLv2Description.cmake
#
# What JUCE 7.0.5 writes and what is changed:
# - dsp.ttl: the plug-in is only "a lv2:Plugin"; hosts sort it by its class, so it is declared a
#   lv2:DynamicsPlugin as well (Ardour lists it under "Dynamics", like the VST3's Fx|Dynamics).
# - dsp.ttl: doap:maintainer and doap:release belong to a doap:Project, not to the plug-in; they
#   move to a project that the plug-in names with lv2:project (hosts find the maker there).
# - manifest.ttl: JUCE lists each host program as an LV2 preset that only selects the program.
#   Korvane has one host program and changing it does nothing (its presets are in its own menu),
#   so the preset did nothing when a host loaded it; no preset is listed.
# - ui.ttl: ui:noUserResize is a feature, not extension data, and opts:interface is extension
#   data, not a feature; each is removed from the list it does not belong to.
#
# Each change checks that JUCE wrote what it expects, so that another JUCE stops the build here
# instead of leaving a description half changed.

if(NOT DEFINED BUNDLE)
  message(FATAL_ERROR "KorvaneLv2Description.cmake: -DBUNDLE=<bundle folder> is missing")
endif()

function(korvane_read file out_var)
  if(NOT EXISTS "${BUNDLE}/${file}")
    message(FATAL_ERROR "${BUNDLE}/${file} was not written")
  endif()
  file(READ "${BUNDLE}/${file}" text)
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Replaces `regex` in the variable `text_var` and fails when it was not found.
function(korvane_replace text_var what regex replacement)
  if(NOT "${${text_var}}" MATCHES "${regex}")
    message(FATAL_ERROR "${BUNDLE}: ${what}: not as JUCE 7.0.5 writes it; "
      "cmake/KorvaneLv2Description.cmake must be brought up to date")
  endif()
  string(REGEX REPLACE "${regex}" "${replacement}" result "${${text_var}}")
  set(${text_var} "${result}" PARENT_SCOPE)
endfunction()

#---------------------------------------------------------------------------------------- dsp.ttl
korvane_read(dsp.ttl dsp)
if(NOT dsp MATCHES "lv2:DynamicsPlugin")
  korvane_replace(dsp "the plug-in's class"
    "\n\ta lv2:Plugin ;\n" "\n\ta lv2:Plugin , lv2:DynamicsPlugin ;\n")

  # The maker and the release, from the plug-in to its project.
  set(person "\tdoap:maintainer \\[\n[^]]*\t\\] ;\n")
  set(release "\tdoap:release \\[\n[^]]*\t\\] ;\n")
  if(NOT dsp MATCHES "(${person})(${release})")
    message(FATAL_ERROR "${BUNDLE}/dsp.ttl: the plug-in's maintainer and release: not as JUCE 7.0.5 writes them")
  endif()
  set(project_properties "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  string(REPLACE "${project_properties}" "\tlv2:project plug:project ;\n" dsp "${dsp}")
  string(REGEX REPLACE " ;\n$" " .\n" project_properties "${project_properties}")
  if(NOT dsp MATCHES "\n\tdoap:name (\"[^\"\n]*\") ;\n")
    message(FATAL_ERROR "${BUNDLE}/dsp.ttl: the plug-in's name: not as JUCE 7.0.5 writes it")
  endif()
  string(APPEND dsp "\nplug:project\n\ta doap:Project ;\n\tdoap:name ${CMAKE_MATCH_1} ;\n${project_properties}")
  file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}")
endif()

#----------------------------------------------------------------------------------- manifest.ttl
korvane_read(manifest.ttl manifest)
if(manifest MATCHES "a pset:Preset")
  korvane_replace(manifest "the presets"
    "<[^>\n]*>\n\ta pset:Preset ;\n\tlv2:appliesTo <[^>\n]*> ;\n\trdfs:label \"[^\n]*\" ;\n\tstate:state [^\n]* \\.\n\n?" "")
  if(manifest MATCHES "pset:Preset")
    message(FATAL_ERROR "${BUNDLE}/manifest.ttl: a preset is left")
  endif()
  file(WRITE "${BUNDLE}/manifest.ttl" "${manifest}")
endif()

#----------------------------------------------------------------------------------------- ui.ttl
korvane_read(ui.ttl ui)
if(ui MATCHES "opts:interface ,\n\t\topts:options ;")
  korvane_replace(ui "ui:noUserResize in the extension data"
    "\t\tui:noUserResize ,\n\t\tui:resize ;\n" "\t\tui:resize ;\n")
  korvane_replace(ui "opts:interface in the optional features"
    "\t\topts:interface ,\n\t\topts:options ;\n" "\t\topts:options ;\n")
  file(WRITE "${BUNDLE}/ui.ttl" "${ui}")
endif()
