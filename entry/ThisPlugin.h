#pragma once

// The plug-in target this file is compiled for, as the product's code is handed it: built from
// the definitions CMake gives that target (cmake/KorvanePlugin.cmake). Only for code compiled
// with a plug-in target's definitions: its entry points, and the programs that run the product
// as that plug-in (korvane-render, the tests, the benchmarks).
#include "plugin/ProcessorSetup.h"

#ifndef JucePlugin_Name
 #error "entry/ThisPlugin.h is compiled only with a plug-in target's definitions"
#endif

namespace korvane::thisPlugin
{
// Internal to each file that includes it: two plug-in targets' versions never meet.
namespace
{
    inline ProductIdentity identity()
    {
        return { JucePlugin_Name, JucePlugin_VersionString, JucePlugin_ManufacturerWebsite, KORVANE_PRODUCT_NAME,
                 JucePlugin_WantsMidiInput != 0 };
    }

    // A processor as the plug-in's formats create it: with the user's settings file, created
    // when missing and written when they change, and the presets folder it names in place, for
    // the user to find in the file manager.
    inline ProcessorSetup setup()
    {
        auto settings = std::make_shared<SettingsFile>();
        settings->getPresetsFolder().createDirectory();
        return { identity(), std::move (settings) };
    }

    // The plug-in with the default settings, kept in memory: the user's settings are not read
    // and nothing of the user's is written (measurements and reference renders).
    inline ProcessorSetup setupWithoutUserFiles()
    {
        return { identity(), nullptr };
    }
}
} // namespace korvane::thisPlugin
