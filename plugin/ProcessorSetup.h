#pragma once

#include "plugin/ProductIdentity.h"
#include "presets/SettingsFile.h"

#include <memory>

namespace korvane
{

// What a KorvaneAudioProcessor is built with, handed in by whoever creates it: a plug-in
// target's entry (entry/PluginEntry.cpp, also for the Standalone), korvane-render, a test.
// Building the processor touches neither the desktop nor a file: the settings come from here,
// the user presets are read when first asked for and the display's height when the editor's
// size is first needed.
struct ProcessorSetup
{
    ProductIdentity identity;
    // Where the presets folder and the default editor size are kept; none: the defaults, in
    // memory only.
    std::shared_ptr<SettingsFile> settings;
};

} // namespace korvane
