// The product run as Korvane MIDI in the tests: the plug-in whose MIDI notes and program changes
// switch and restart the patterns (its own target builds the same identity from its definitions).
#pragma once

#include "entry/ThisPlugin.h"

namespace korvane::testing
{
inline ProcessorSetup korvaneMidi()
{
    auto setup = thisPlugin::setup();
    setup.identity.name = "Korvane MIDI";
    setup.identity.playsPatternsFromMidi = true;
    return setup;
}
} // namespace korvane::testing
