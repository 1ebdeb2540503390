#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace korvane
{

// The plug-in's named non-automatable values ("vi" keys), which the state chunk carries, with a
// change list the editor drains: the engine's switches that the editor and the info screen set
// (their effects are applied by the processor to the engine's controls), the transport state the
// engine publishes, and the editor's own settings (expert mode, the wave display's, the open
// pattern-command tab), kept here so that a project reopens with them. Written from the audio thread and the message thread: every entry is a
// pair of atomics and the change list is a per-entry sequence stamp, so no thread ever waits
// and the list can never be corrupted. Values are numbers, integers or booleans.
class InternalValueStore
{
public:
    static constexpr int numEntries = 12;

    enum Index
    {
        expertModeIsActive, globalFxOffIsActive, inputSignalIsMono, waveDisplayZoomFactorYNormed,
        waveDisplayCursorTailBrightness, waveDisplayRhythmicLinesBrightness, dawTimingOffsetState,
        dawTimingOffsetInSamples, isPlayingState, autoRunInStopMode, isRunningState,
        patternCommandTabContent
    };

    InternalValueStore();

    int size() const noexcept { return numEntries; }
    int indexOf (const juce::String& key) const noexcept;
    juce::String keyAt (int index) const;

    // Replaces the value (type and all) and puts the entry on the change list unless it is
    // already there. Unknown keys are ignored. Real-time safe for number/int/bool values.
    void setValue (const juce::String& key, const juce::var& value) noexcept;
    void setValueAt (int index, const juce::var& value) noexcept;

    // True when the entry holds exactly this number (not an integer or boolean).
    bool holdsNumber (int index, double value) const noexcept;

    juce::var getValue (const juce::String& key) const noexcept;
    juce::var getValueAt (int index) const noexcept;

    bool hasChanged() const noexcept;
    // Removes and returns the index of the most recently changed entry, or -1.
    int popChanged() noexcept;

    static const char* const keys[numEntries];
    static juce::StringArray allKeys();

    // A restored value as the entry can take it: the wave display's settings within 0..1.
    static double restorable (int index, double value) noexcept;

private:
    enum class Kind : int { number, integer, boolean };

    struct Entry
    {
        std::atomic<double> value { 0.0 };
        std::atomic<int> kind { (int) Kind::number };
        std::atomic<std::uint64_t> changeStamp { 0 }; // 0: not on the change list
    };

    std::array<Entry, numEntries> entries;
    std::atomic<std::uint64_t> nextStamp { 1 };
};

} // namespace korvane
