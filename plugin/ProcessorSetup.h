#pragma once

#include "plugin/ProductIdentity.h"

namespace korvane
{

// What a KorvaneAudioProcessor is built with, handed in by whoever creates it: a plug-in
// target's entry (entry/PluginEntry.cpp), the Standalone, korvane-render, a test.
struct ProcessorSetup
{
    ProductIdentity identity;
};

} // namespace korvane
