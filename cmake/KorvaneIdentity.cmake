# Korvane's identity as every plug-in format sees it. The VST 2.4 and AAX values are kept
# here even though those formats need SDKs this build does not have.
set(KORVANE_MANUFACTURER "VelmoraLab")
# What hosts show as the maker's home page and address (LV2 doap:maintainer, VST3 factory info).
set(KORVANE_MANUFACTURER_WEBSITE "https://velmoralab.example")
set(KORVANE_MANUFACTURER_EMAIL "mailto:support@velmoralab.example")
set(KORVANE_MANUFACTURER_CODE Q7Vm)
set(KORVANE_PLUGIN_CODE Q7Kv)
set(KORVANE_VERSION_CODE 0x10000)
set(KORVANE_LV2_URI "https://velmoralab.com/plugins/korvane")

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
