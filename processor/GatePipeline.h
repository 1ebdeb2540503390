#pragma once

#include "processor/AnchorRefiner.h"
#include "processor/CrxFoldbackDistortion.h"
#include "processor/DroppedCycles.h"
#include "processor/EngineParameters.h"
#include "processor/GateEnvelope.h"
#include "processor/HostJumpDetector.h"
#include "processor/HostTransport.h"
#include "processor/LadderLowpass.h"
#include "processor/LadderLowpassPair.h"
#include "processor/NoiseSource.h"
#include "processor/PatternCue.h"
#include "processor/PatternKeyPlayer.h"
#include "processor/PatternStorage.h"
#include "processor/Receivers.h"
#include "processor/StepClock.h"
#include "processor/StereoEcho.h"
#include "processor/TransportFollower.h"

#include <optional>

namespace korvane
{

// The receivers the editor attaches; fed from the audio thread.
// The audio thread takes all three for a block at once.
struct DisplayFeeds
{
    ReceiverGroup audioThread;
    ReceiverSlot<MeterReceiver> inputMeter { audioThread.counter() }, outputMeter { audioThread.counter() };
    ReceiverSlot<WaveDisplayReceiver> waveDisplay { audioThread.counter() };
};

// The per-block and per-sample audio path: input gain, meters, filter and drive, the gate,
// the echo, output gain, bypass, mute all, the output noise and the display feed, in place in
// the host's buffer. The processor reads the host and publishes what this reports.
class GatePipeline
{
public:
    GatePipeline (EngineParameters& engine, EngineControls& controls, const PatternStorage& patterns, DisplayFeeds& feeds) noexcept;

    // What the processor publishes after a block.
    struct BlockReport
    {
        bool sampleRateChanged = false;
        bool processed = false;        // false: the block was left exactly as it came in
        bool patternSwitched = false;  // a cue changed the playing pattern during the block
        TransportFollower::Update transport;
    };

    // right is null for a mono instance. transport is empty when the host gave no usable
    // position; the gate then stands open (as when it is not running) and no clock state
    // changes, while the gains, mute all, bypass, the effects and the displays work as ever.
    // The report is filled in place: returned by value, its flags would be gathered into a
    // register through memory on every block, which stalls the processor.
    // cues (numCues of them, in the order of their samples, each within the block) switch or
    // restart the playing pattern at their samples, a switch landing where `controls` timing
    // says; a switch still waiting at the end of the block lands in a later one. How a key's
    // press and release play is `controls` key mode's (PatternKeyPlayer); in gate mode the
    // audio passes untouched while no key is held, faded in and out (PassThroughFade).
    void process (float* left, float* right, int numSamples, double sampleRate,
                  const std::optional<HostTransport>& transport, BlockReport& report,
                  const PatternCue* cues = nullptr, int numCues = 0) noexcept;

    // The pattern a cue chose that waits for its boundary; -1: none.
    int getPendingPattern() const noexcept { return pendingPattern; }
    const PatternKeyPlayer& getKeyPlayer() const noexcept { return keys; }

    const StepClock& getClock() const noexcept { return clock; }
    const GateEnvelope& getEnvelope() const noexcept { return envelope; }
    const TransportFollower& getTransport() const noexcept { return follower; }
    const LadderLowpass& getLowpass (int channel) const noexcept { return channel == 0 ? lowpassL : lowpassR; }
    const StereoEcho& getEcho() const noexcept { return echo; }

    // Restarts the output noise from a fixed seed, so that two renders of the same input can be
    // compared sample by sample. Not while a block is being processed.
    void seedNoise (std::uint64_t seed) noexcept { noise = NoiseSource (seed); }

    static constexpr int chunkSize = 128;

private:
    // The settings of one block.
    struct BlockSettings
    {
        GateEnvelope::Shape shape;
        float timeOffset = 0.0f, swing = 0.0f;
        bool bypass = false, muteAll = false, running = false;
        bool gating = false;           // neither bypassed nor muted
        bool shaping = false;          // gating, with the global effects on
        float inputGain = 1.0f, makeUpGain = 1.0f, mix = 1.0f, outputGain = 1.0f;
        StereoEcho::Settings echo;
    };

    // What the passes over a chunk hand each other.
    struct Chunk
    {
        float gateLevel[chunkSize];
        bool beatMark[chunkSize];
        float inLeft[chunkSize], inRight[chunkSize];    // after the input gain (meters)
        float outLeft[chunkSize], outRight[chunkSize];  // before the output noise (meters, display)
        float left[chunkSize], right[chunkSize];        // after the filters and drive
        float noiseLeft[chunkSize], noiseRight[chunkSize];
    };

    BlockSettings readBlockSettings (bool mono, bool triplet) const noexcept;
    // The meters and the waveform display, from what the chunk kept for them.
    static void feedDisplays (MeterReceiver* inputMeter, MeterReceiver* outputMeter, WaveDisplayReceiver* display,
                              const Chunk& chunk, int count, bool muteAll) noexcept;
    void runClock (const Pattern& pattern, const BlockSettings& b, int count, Chunk& chunk) noexcept;
    // Sets the envelope to where the step's note, due samplesLate samples ago, would be now.
    static void catchUpNote (GateEnvelope& env, const StepClock::Sample& step, bool sounds, int samplesPerStep,
                             const GateEnvelope::Shape& shape) noexcept;
    template <bool mono, bool feeding>
    void runAudio (float* left, float* right, int count, const BlockSettings& b, Chunk& chunk) noexcept;
    template <bool mono, bool feeding>
    void takeInput (const float* left, const float* right, int count, const BlockSettings& b, Chunk& chunk) noexcept;
    template <bool mono, bool gated>
    void gateInOnePass (float* left, float* right, int count, const BlockSettings& b, const Chunk& chunk) noexcept;
    template <bool mono, bool feeding>
    void writeOutput (float* left, float* right, int count, const BlockSettings& b, Chunk& chunk) noexcept;
    // runAudio while the gate mode's pass-through is heard: the gate's output (share) mixed with
    // the untouched audio (1 - share); the echo hears the gate's share and rings on.
    template <bool mono, bool feeding>
    void runAudioPassing (float* left, float* right, int count, const BlockSettings& b, Chunk& chunk, const float* share) noexcept;
    template <bool mono>
    void shape (int count, Chunk& chunk) noexcept;
    template <bool mono>
    void gateAndEcho (int count, const BlockSettings& b, Chunk& chunk) noexcept;

    // The block's samples from `from` to `to`, chunk by chunk, playing `pattern`.
    struct BlockReceivers;
    void runSamples (float* left, float* right, int from, int to, const Pattern& pattern, const BlockSettings& b,
                     const BlockReceivers& receivers, bool markFirstBeat, bool clockRuns = true) noexcept;
    // A block with no tempo from the host: everything but the gate, which stands open. With no
    // boundary to wait for, every pattern a cue chooses plays at once.
    void playWithoutClock (float* left, float* right, int numSamples, const PatternCue* cues, int numCues, BlockReport& report) noexcept;
    void takeCueWithoutClock (const PatternCue& cue, BlockReport& report) noexcept;
    void runWithoutClock (float* left, float* right, int from, int to, const BlockReceivers& receivers) noexcept;
    // The key mode as `controls` says; a new mode forgets the keys held.
    void followKeyMode() noexcept;
    void tellDisplayRunning (WaveDisplayReceiver& display, unsigned attachment, bool running) noexcept;
    // Plays the block between the cues: each cue taken at its sample, each switch landing on
    // its boundary.
    void runCued (float* left, float* right, int numSamples, const Pattern*& pattern, BlockSettings& b,
                  const BlockReceivers& receivers, bool markFirstBeat, const PatternCue* cues, int numCues, BlockReport& report) noexcept;
    // What a cue asks, taken at its sample: a restart, a switch at once, or one to wait for.
    void takeCue (const PatternCue& cue, PatternSwitchTiming timing, const Pattern*& pattern, BlockSettings& b,
                  BlockReport& report) noexcept;
    void switchTo (int patternIndex, bool onBoundary, const Pattern*& pattern, BlockSettings& b, BlockReport& report) noexcept;

    void refreshSampleRate (double sampleRate, BlockReport& report) noexcept;
    void refreshFilters() noexcept;
    GateEnvelope::Shape readShape() const noexcept;

    void refreshDrive() noexcept;

    EngineParameters& engine;
    EngineControls& controls;
    const PatternStorage& patterns;
    DisplayFeeds& feeds;

    TransportFollower follower;
    HostJumpDetector jumpDetector;
    DroppedCycles droppedCycles;
    StepClock clock;
    AnchorRefiner anchorRefiner;
    GateEnvelope envelope;
    NoiseSource noise;

    LadderLowpass lowpassL, lowpassR;
    LadderLowpassPair::Coefficients filterPairCoefficients;   // follows lowpassL and lowpassR
    CrxFoldbackDistortion drive;
    StereoEcho echo;

    PatternKeyPlayer keys;
    PassThroughFade passFade;         // gate mode: from the untouched audio to the gate's and back
    bool keyModeFollowed = false;     // a block has read the key mode
    int pendingPattern = -1;          // chosen by a cue, waiting for its boundary
    bool catchUpPending = false;      // playback started or the clock moved: a note due at the
                                      // first sample sounds as it would have since its step began
    bool startsFromSilence = false;   // playback started: the gate's level starts from 0
    bool monoBlock = false;           // the block being processed is mono

    double storedSampleRate = 0.0;
    bool filtersReady = false;

    // What the attached waveform display was last told.
    unsigned displayAttachment = 0;
    bool displayRunning = false;
    bool displayToldRunning = false;
};

} // namespace korvane
