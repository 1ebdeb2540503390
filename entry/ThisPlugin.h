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
        return { JucePlugin_Name, JucePlugin_VersionString, JucePlugin_ManufacturerWebsite };
    }

    // A processor as the plug-in's formats create it.
    inline ProcessorSetup setup()
    {
        return { identity() };
    }
}
} // namespace korvane::thisPlugin
