#pragma once

#include <atomic>

namespace korvane
{

// The engineering values the audio engine reads, derived from the host parameters by the
// parameter-change routine. Each is one lock-free atomic scalar: written on whichever thread
// sets a parameter, read by the audio thread, which may see a change a sample or a block late.
struct EngineParameters
{
    template <typename T>
    struct Value
    {
        std::atomic<T> v;
        explicit Value (T initial) : v (initial) {}
        T get() const noexcept { return v.load (std::memory_order_relaxed); }
        void set (T x) noexcept { v.store (x, std::memory_order_relaxed); }
    };

    Value<bool> bypass { false };
    Value<bool> muteAll { false };
    Value<float> inputGain { 1.0f };
    Value<float> mix { 1.0f };
    Value<float> outputGain { 1.0f };
    Value<float> attack { 0.0f };
    Value<float> hold { 0.0f };
    Value<float> decay { 0.0f };
    Value<float> sustain { 1.0f };
    Value<float> release { 0.0f };
    Value<float> swing { 0.0f };
    Value<float> makeUpGain { 1.0f };
    Value<float> timeOffset { 0.0f };
    Value<float> shortStepLength { 0.9f };
    Value<float> longStepLength { 0.95f };
    Value<bool> lowpassOn { false };
    Value<double> lowpassCutoff { 1.0 };
    Value<double> lowpassReso { 0.0 };
    Value<bool> driveOn { false };
    Value<float> driveInputGain { 1.0f };
    Value<float> driveOutputGain { 1.0f };
    Value<bool> echoOn { false };
    Value<float> echoLevel { 0.4f };
    Value<float> echoFeedback { 0.36f };
    Value<double> echoBeatsNormal { 0.75 };
    Value<double> echoBeatsTriplet { 2.0 / 3.0 };
    Value<bool> echoPingPong { true };
    // The pattern PatternSelect selects: the one being edited.
    Value<int> selectedPattern { 0 };
    // The pattern that plays. Selecting a pattern also plays it; what plays can be switched on its
    // own as well (playPattern), with no parameter, preset or undo step.
    Value<int> playingPattern { 0 };

    // Raised whenever the filter settings change; the audio thread recomputes the
    // coefficients at the start of its next block.
    std::atomic<bool> filterSettingsChanged { true };
};

} // namespace korvane

namespace korvane
{

// Engine state set through the internal values and read by the step clock and pipeline.
struct EngineControls
{
    std::atomic<bool> globalFxOff { false };
    std::atomic<bool> timingOffsetOn { false };
    std::atomic<int> timingOffsetSamples { 0 };
    std::atomic<bool> autoRun { true };
    std::atomic<bool> running { false };
    std::atomic<bool> resyncRequested { true };
    // The transport detector's verdict, published by the audio thread.
    std::atomic<bool> hostPlaying { false };
    // "Follow Host Position": while the host plays, a jump of its transport re-anchors the clock.
    std::atomic<bool> followHostPosition { false };
    // When a pattern chosen from MIDI starts to play (a PatternSwitchTiming).
    std::atomic<int> patternSwitchTiming { 2 };
    // How a pattern key plays (a PatternKeyMode): latch unless Korvane MIDI is told otherwise.
    std::atomic<int> patternKeyMode { 0 };
};

} // namespace korvane
