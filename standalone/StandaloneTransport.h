#pragma once

#include "plugin/TempoRange.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace korvane
{

// The Standalone's own transport, given to the processor as its play head exactly as a host
// gives one: tempo, playing, position in quarter notes and in samples, 4/4.
//
// The window sets tempo and play or stop on the message thread. The audio callback calls
// beginBlock() before each block, which takes those settings for the block, and endBlock()
// after it, which moves the position on while playing. Play starts from bar 1; stop leaves the
// position where it was until the next play.
class StandaloneTransport : public juce::AudioPlayHead
{
public:
    static constexpr double minTempo = TempoRange::lowest;
    static constexpr double maxTempo = TempoRange::highest;
    static constexpr double defaultTempo = 120.0;

    //==================================================================== message thread
    // Brought into minTempo..maxTempo; a value that is not a number is ignored.
    void setTempo (double bpm) noexcept;
    double getTempo() const noexcept { return tempo.load (std::memory_order_relaxed); }

    void play() noexcept;
    void stop() noexcept { playRequested.store (false); }
    void togglePlay() noexcept { isPlaying() ? stop() : play(); }
    bool isPlaying() const noexcept { return playRequested.load(); }

    // Where the audio thread has got to, in quarter notes (for the display).
    double getDisplayPpq() const noexcept { return displayPpq.load (std::memory_order_relaxed); }

    // "bar.beat" counted from 1 in 4/4: 0 quarter notes is "1.1", 5.5 is "2.2".
    static juce::String barsAndBeats (double ppq);

    //==================================================================== audio thread
    void prepare (double sampleRate) noexcept;
    // Takes this block's tempo and playing state; true when play was pressed since the last
    // block (the position then starts again from bar 1).
    bool beginBlock() noexcept;
    juce::Optional<PositionInfo> getPosition() const override;
    // Whether this block plays, and how many samples from its start the next bar line lies
    // (0 on a bar line; 0 as well while stopped).
    bool isPlayingThisBlock() const noexcept { return blockPlaying; }
    int samplesToNextBar() const noexcept;
    void endBlock (int numSamples) noexcept;

private:
    double currentPpq() const noexcept;

    std::atomic<double> tempo { defaultTempo };
    std::atomic<bool> playRequested { false };
    std::atomic<std::uint32_t> starts { 0 };
    std::atomic<double> displayPpq { 0.0 };

    // Audio thread only.
    double sampleRate = 48000.0;
    double blockTempo = defaultTempo;
    bool blockPlaying = false;
    std::uint32_t startsSeen = 0;
    std::int64_t samplePosition = 0;
    // The position is counted from the last tempo change, so at a steady tempo it is exact.
    std::int64_t tempoChangeSample = 0;
    double tempoChangePpq = 0.0;
};

} // namespace korvane
