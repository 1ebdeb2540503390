#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace hostcheck
{
// Plays a tempo change, a start later in the song, meter changes and a loop through fresh
// instances from `load`, with a play head that counts quarter notes from the start of the song,
// and checks every step's onset against the host's grid (HostTimeline.cpp).
void checkTimeline (const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& load);
} // namespace hostcheck
