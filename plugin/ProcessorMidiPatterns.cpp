// Korvane MIDI: notes and program changes choose and restart the playing pattern.
#include "plugin/KorvaneAudioProcessor.h"

namespace korvane
{

// MidiPatternSettings::within is applied to the stored values here as well as in
// setMidiPatternSettings, so callers get the four stored values only after within has returned
// them.
MidiPatternSettings KorvaneAudioProcessor::getMidiPatternSettings() const noexcept
{
    return MidiPatternSettings::within (midiLowestKey.load(), midiChannel.load(), controls.patternSwitchTiming.load(),
                                        controls.patternKeyMode.load());
}

void KorvaneAudioProcessor::setMidiPatternSettings (const MidiPatternSettings& wanted) noexcept
{
    // All four wanted values go through within before any is stored, so the atomics only ever
    // receive what within returns.
    const auto s = MidiPatternSettings::within (wanted.lowestKey, wanted.channel, (int) wanted.timing, (int) wanted.keyMode);
    midiLowestKey.store (s.lowestKey);
    midiChannel.store (s.channel);
    controls.patternSwitchTiming.store ((int) s.timing);
    controls.patternKeyMode.store ((int) s.keyMode);
}

// Fills cueBuffer from its front in the MIDI buffer's order and returns how many slots were
// filled; the result never exceeds cueBuffer.size().
int KorvaneAudioProcessor::readPatternCues (const juce::MidiBuffer& midi, int numSamples) noexcept
{
    MidiPatternKeys keys;
    keys.lowestKey = midiLowestKey.load (std::memory_order_relaxed);
    keys.channel = midiChannel.load (std::memory_order_relaxed);
    // Latched keys ask nothing when they are let go; in the other modes a release plays too.
    const bool releasesPlay = controls.patternKeyMode.load (std::memory_order_relaxed) != (int) PatternKeyMode::latch;

    int count = 0;
    std::uint32_t accepted = 0;
    for (const auto event : midi)
    {
        const auto asked = keys.read (event.data, event.numBytes);
        if (asked.pattern == MidiPatternKeys::nothing)
            continue;
        const bool release = asked.kind == PatternCue::Kind::release || asked.kind == PatternCue::Kind::releaseAll;
        if (release && ! releasesPlay)
            continue;
        ++accepted;
        PatternCue cue;
        // A host's event outside the block is taken at the block's nearest end.
        cue.sample = juce::jlimit (0, juce::jmax (0, numSamples - 1), event.samplePosition);
        cue.pattern = asked.pattern;
        cue.kind = asked.kind;
        // Once the buffer is full, each further cue overwrites the last slot, so the first size-1
        // cues and the latest one are kept. The accepted count still includes the overwritten
        // cues.
        if (count == (int) cueBuffer.size())
            cueBuffer[(size_t) count - 1] = cue;
        else
            cueBuffer[(size_t) count++] = cue;
    }
    // A single atomic add per block rather than one per message.
    if (accepted > 0)
        acceptedMidiMessages.fetch_add (accepted, std::memory_order_relaxed);
    return count;
}

void KorvaneAudioProcessor::announcePlayingPattern() noexcept
{
    const int index = ParameterTable::indexOf (ParameterId::patternSelect);
    const float value = valueForPattern (engine.playingPattern.get());
    // Only a differing value is sent, so repeated calls for the same pattern send nothing to the
    // host.
    if (auto* parameter = getHostParameter (index); parameter != nullptr && parameter->getValue() != value)
        parameter->setValueNotifyingHost (value);
}

} // namespace korvane
