#include "processor/GatePipeline.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
    // Samples are worked in chunks: the step clock and envelope first, then the audio, then
    // the displays, each as its own tight loop.
    constexpr int chunkSize = GatePipeline::chunkSize;

    // Holds the display receivers for one block; the editor cannot delete them meanwhile. The
    // audio thread counts itself in before it reads the receivers it will use. With none
    // attached (no editor open) it takes none and skips the count's two locked operations: a
    // receiver attached meanwhile is fed from the next block.
    struct BlockUse
    {
        explicit BlockUse (DisplayFeeds& f) noexcept
            : feeds (f), entered (anyAttached (f) && enter (f)),
              inputMeter (entered ? f.inputMeter.peek() : nullptr),
              outputMeter (entered ? f.outputMeter.peek() : nullptr),
              display (entered ? f.waveDisplay.peek() : nullptr) {}

        ~BlockUse()
        {
            if (entered)
                feeds.audioThread.leave();
        }

        static bool anyAttached (DisplayFeeds& f) noexcept
        {
            return f.inputMeter.peek() != nullptr || f.outputMeter.peek() != nullptr || f.waveDisplay.peek() != nullptr;
        }

        static bool enter (DisplayFeeds& f) noexcept
        {
            f.audioThread.enter();
            return true;
        }

        DisplayFeeds& feeds;
        const bool entered;
        MeterReceiver* const inputMeter;
        MeterReceiver* const outputMeter;
        WaveDisplayReceiver* const display;
    };
}

GatePipeline::GatePipeline (EngineParameters& e, EngineControls& c, const PatternStorage& p, DisplayFeeds& f) noexcept
    : engine (e), controls (c), patterns (p), feeds (f), follower (c), clock (c)
{
    lowpassL.setParameters (1.0f, 0.0f);
    lowpassR.setParameters (1.0f, 0.0f);
    filterPairCoefficients = LadderLowpassPair::Coefficients::of (lowpassL, lowpassR);
}

void GatePipeline::refreshSampleRate (double sampleRate, BlockReport& report) noexcept
{
    if (sampleRate == storedSampleRate)
        return;

    storedSampleRate = sampleRate;
    lowpassL.setRate (sampleRate);
    lowpassR.setRate (sampleRate);
    filterPairCoefficients = LadderLowpassPair::Coefficients::of (lowpassL, lowpassR);
    report.sampleRateChanged = true;
    envelope.setSampleRate (sampleRate);
    passFade.setSampleRate (sampleRate);
}

void GatePipeline::followKeyMode() noexcept
{
    const int wanted = std::clamp (controls.patternKeyMode.load (std::memory_order_relaxed), 0, numPatternKeyModes - 1);
    if (static_cast<PatternKeyMode> (wanted) == keys.getMode() && keyModeFollowed)
        return;
    keys.setMode (static_cast<PatternKeyMode> (wanted));
    passFade.setOpening (! keys.passesThrough());
    // The first block starts as the mode has it; a change later fades.
    if (! keyModeFollowed)
        passFade.jumpToEnd();
    keyModeFollowed = true;
}

void GatePipeline::refreshFilters() noexcept
{
    // Also before a sample rate is known: the filter is then tuned as at 44.1 kHz, and
    // LowpassActive must hold from the first block on.
    // Read before it is cleared: the clearing exchange is a locked operation, rarely needed.
    const bool changed = engine.filterSettingsChanged.load (std::memory_order_relaxed) && engine.filterSettingsChanged.exchange (false);
    if (filtersReady && ! changed)
        return;

    const float cutoff = LadderLowpass::cutoffFor (engine.lowpassCutoff.get());
    const float resonance = LadderLowpass::resonanceFor (engine.lowpassReso.get());
    const bool on = engine.lowpassOn.get();
    for (auto* filter : { &lowpassL, &lowpassR })
    {
        filter->setActive (on);
        filter->setParameters (cutoff, resonance);
    }
    filterPairCoefficients = LadderLowpassPair::Coefficients::of (lowpassL, lowpassR);
    filtersReady = true;
}

void GatePipeline::refreshDrive() noexcept
{
    drive.setActive (engine.driveOn.get());
    drive.setLinearGains (engine.driveInputGain.get(), engine.driveOutputGain.get());
}

GateEnvelope::Shape GatePipeline::readShape() const noexcept
{
    GateEnvelope::Shape s;
    s.attack = engine.attack.get();
    s.hold = engine.hold.get();
    s.decay = engine.decay.get();
    s.sustain = engine.sustain.get();
    s.release = engine.release.get();
    s.shortStepLength = engine.shortStepLength.get();
    s.longStepLength = engine.longStepLength.get();
    return s;
}

// The display receivers held for one block, and whether any is fed.
struct GatePipeline::BlockReceivers
{
    BlockReceivers (MeterReceiver* in, MeterReceiver* out, WaveDisplayReceiver* waves) noexcept
        : inputMeter (in), outputMeter (out), display (waves), feeding (in != nullptr || out != nullptr || waves != nullptr) {}

    MeterReceiver* inputMeter = nullptr;
    MeterReceiver* outputMeter = nullptr;
    WaveDisplayReceiver* display = nullptr;
    bool feeding = false;
};

void GatePipeline::process (float* left, float* right, int numSamples, double sampleRate,
                            const std::optional<HostTransport>& transport, BlockReport& report,
                            const PatternCue* cues, int numCues) noexcept
{
    report = {};
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        sampleRate = 0.0; // unknown: the filters keep their coefficients until a real rate arrives
    refreshSampleRate (sampleRate, report);
    refreshFilters();
    followKeyMode();

    if (! transport.has_value() || left == nullptr)
    {
        // Without a tempo the gate stands still and lets the signal through; the gains, mute
        // all, bypass, the effects and the meters work as ever.
        playWithoutClock (left, right, numSamples, cues, numCues, report);
        return;
    }

    report.processed = true;
    const bool mono = right == nullptr;
    monoBlock = mono;
    const Pattern* pattern = &patterns[std::clamp (engine.playingPattern.get(), 0, PatternStorage::numPatterns - 1)];

    report.transport = follower.update (transport->isPlaying, transport->ppqPosition);
    const bool triplet = pattern->isTriplet();
    // With "Follow Host Position" on, a jump of the playing host's transport re-anchors the clock.
    bool relocated = false;
    if (report.transport.playing && controls.followHostPosition.load (std::memory_order_relaxed))
        relocated = jumpDetector.update (*transport, sampleRate, numSamples);
    else
        jumpDetector.reset();
    // Cycles the host dropped (its song went on without this plug-in) are followed either way.
    if (report.transport.playing)
        relocated = droppedCycles.update (*transport, sampleRate, numSamples) || relocated;
    else
        droppedCycles.reset();
    relocated = clock.updateClock (transport->bpm, transport->ppqPosition, sampleRate, triplet, relocated);
    // A host that rounds its positions: the anchor is narrowed down with each block.
    if (clock.getSamplesSinceAnchor() == 0)
        anchorRefiner.anchored (*transport, sampleRate);
    else if (double refined = clock.getAnchorPpq(); anchorRefiner.refine (*transport, refined))
        clock.moveAnchor (refined);
    // Playback starts with the step at the host's position sounding, whichever step the clock
    // last played while the host stood still (auto-run keeps it counting).
    if (report.transport.startedPlaying)
        clock.forgetTriggeredStep();
    // Where playback starts, or the clock is moved, in the middle of a step, that step's note
    // sounds as it would have by then.
    if (report.transport.startedPlaying || relocated)
        catchUpPending = true;
    if (report.transport.startedPlaying)
        startsFromSilence = true;
    const bool running = report.transport.running;

    // The count is read before the receiver, so a display attached in between is seen as new
    // in the next block at the latest.
    const unsigned attachment = feeds.waveDisplay.attachmentCount();
    const BlockUse receivers (feeds);

    if (receivers.display != nullptr)
    {
        tellDisplayRunning (*receivers.display, attachment, running);
        receivers.display->setSamplesPerBeat ((float) clock.getSamplesPerBeat());
        if (report.transport.startedPlaying)
            receivers.display->restartCycle();
    }

    if (numSamples < 1)
        return;

    BlockSettings b = readBlockSettings (mono, triplet);
    b.running = running;
    refreshDrive();

    const BlockReceivers held (receivers.inputMeter, receivers.outputMeter, receivers.display);

    if (numCues == 0 && pendingPattern < 0)
        runSamples (left, right, 0, numSamples, *pattern, b, held, report.transport.startedPlaying);
    else
        runCued (left, right, numSamples, pattern, b, held, report.transport.startedPlaying, cues, numCues, report);
}

void GatePipeline::tellDisplayRunning (WaveDisplayReceiver& display, unsigned attachment, bool running) noexcept
{
    if (attachment != displayAttachment || ! displayToldRunning || running != displayRunning)
    {
        display.setRunning (running);
        displayAttachment = attachment;
        displayToldRunning = true;
        displayRunning = running;
    }
}

void GatePipeline::playWithoutClock (float* left, float* right, int numSamples, const PatternCue* cues, int numCues,
                                     BlockReport& report) noexcept
{
    // No clock runs, so there is no boundary to wait for: a switch takes effect at once, and a
    // restart has nothing to restart. The block is cut only where the gate mode's pass-through
    // begins or ends; each part takes the echo's time from the pattern chosen by its end.
    if (left == nullptr || numSamples < 1)
    {
        for (int i = 0; i < numCues; ++i)
            takeCueWithoutClock (cues[i], report);
        return;
    }

    monoBlock = right == nullptr;
    const unsigned attachment = feeds.waveDisplay.attachmentCount();
    const BlockUse receivers (feeds);
    if (receivers.display != nullptr)
        tellDisplayRunning (*receivers.display, attachment, false);

    const BlockReceivers held (receivers.inputMeter, receivers.outputMeter, receivers.display);

    int position = 0;
    for (int i = 0; i < numCues; ++i)
    {
        const bool wasOpening = passFade.isOpening();
        takeCueWithoutClock (cues[i], report);
        const int at = std::clamp (cues[i].sample, position, numSamples);
        if (passFade.isOpening() != wasOpening && at > position)
        {
            passFade.setOpening (wasOpening);
            runWithoutClock (left, right, position, at, held);
            passFade.setOpening (! wasOpening);
            position = at;
        }
    }
    runWithoutClock (left, right, position, numSamples, held);
}

void GatePipeline::takeCueWithoutClock (const PatternCue& cue, BlockReport& report) noexcept
{
    const int playing = engine.playingPattern.get();
    const auto action = keys.take (cue, pendingPattern >= 0 ? pendingPattern : playing);
    passFade.setOpening (! keys.passesThrough());
    if (action.kind == PatternKeyAction::Kind::nothing || action.kind == PatternKeyAction::Kind::restart
        || action.pattern < 0 || action.pattern >= PatternStorage::numPatterns)
        return;
    pendingPattern = -1;
    if (action.pattern != playing)
    {
        engine.playingPattern.set (action.pattern);
        report.patternSwitched = true;
    }
}

void GatePipeline::runWithoutClock (float* left, float* right, int from, int to, const BlockReceivers& receivers) noexcept
{
    if (to <= from)
        return;
    const Pattern& pattern = patterns[std::clamp (engine.playingPattern.get(), 0, PatternStorage::numPatterns - 1)];
    BlockSettings b = readBlockSettings (monoBlock, pattern.isTriplet());
    b.running = false;
    refreshDrive();
    runSamples (left, right, from, to, pattern, b, receivers, false, false);
}

void GatePipeline::runSamples (float* left, float* right, int from, int to, const Pattern& pattern, const BlockSettings& b,
                               const BlockReceivers& receivers, bool markFirstBeat, bool clockRuns) noexcept
{
    const bool mono = right == nullptr;
    const bool feeding = receivers.feeding;
    for (int start = from; start < to; start += chunkSize)
    {
        const int count = std::min (chunkSize, to - start);
        Chunk chunk;
        if (clockRuns)
        {
            runClock (pattern, b, count, chunk);
        }
        else
        {
            // Not running, the gate is not applied and its levels are not read.
            std::fill_n (chunk.beatMark, count, false);
            std::fill_n (chunk.gateLevel, count, 0.0f);
        }
        if (start == 0 && markFirstBeat)
            chunk.beatMark[0] = true;

        if (! passFade.isOpen() && b.gating)
        {
            // Gate mode, no key held or a fade under way.
            float share[chunkSize];
            passFade.fill (share, count);
            if (mono)
                feeding ? runAudioPassing<true, true> (left + start, nullptr, count, b, chunk, share)
                        : runAudioPassing<true, false> (left + start, nullptr, count, b, chunk, share);
            else
                feeding ? runAudioPassing<false, true> (left + start, right + start, count, b, chunk, share)
                        : runAudioPassing<false, false> (left + start, right + start, count, b, chunk, share);
        }
        else
        {
            // Bypassed or muted, the fade goes on unheard.
            if (! passFade.isOpen())
                passFade.skip (count);
            // The common cases get loops of their own, free of the per-sample tests.
            if (mono)
                feeding ? runAudio<true, true> (left + start, nullptr, count, b, chunk)
                        : runAudio<true, false> (left + start, nullptr, count, b, chunk);
            else
                feeding ? runAudio<false, true> (left + start, right + start, count, b, chunk)
                        : runAudio<false, false> (left + start, right + start, count, b, chunk);
        }

        if (feeding)
            feedDisplays (receivers.inputMeter, receivers.outputMeter, receivers.display, chunk, count, b.muteAll);
    }
}

void GatePipeline::feedDisplays (MeterReceiver* inputMeter, MeterReceiver* outputMeter, WaveDisplayReceiver* display,
                                 const Chunk& chunk, int count, bool muteAll) noexcept
{
    if (auto* meter = inputMeter)
        for (int i = 0; i < count; ++i)
        {
            meter->pushLeft (std::abs (chunk.inLeft[i]));
            meter->pushRight (std::abs (chunk.inRight[i]));
        }

    if (auto* meter = outputMeter)
        for (int i = 0; i < count; ++i)
        {
            meter->pushLeft (std::abs (chunk.outLeft[i]));
            meter->pushRight (std::abs (chunk.outRight[i]));
        }

    // The waveform gets its peaks in runs, each beat mark restarting the cycle before the
    // peak of its sample; with mute all it gets no peaks.
    if (display != nullptr)
    {
        float peaks[chunkSize];
        for (int i = 0; i < count; ++i)
            peaks[i] = std::max (std::abs (chunk.outLeft[i]), std::abs (chunk.outRight[i]));

        int runStart = 0;
        for (int i = 0; i <= count; ++i)
        {
            if (i < count && ! chunk.beatMark[i])
                continue;
            if (! muteAll && i > runStart)
                display->pushPeaks (peaks + runStart, i - runStart);
            if (i < count)
                display->restartCycle();
            runStart = i;
        }
    }
}

GatePipeline::BlockSettings GatePipeline::readBlockSettings (bool mono, bool triplet) const noexcept
{
    // Settings are taken once per block: hosts deliver automation between blocks, and a
    // change from the editor is heard from the next block on.
    BlockSettings b;
    b.shape = readShape();
    b.timeOffset = engine.timeOffset.get();
    b.swing = engine.swing.get();
    b.bypass = engine.bypass.get();
    b.muteAll = engine.muteAll.get();
    const bool fxOff = controls.globalFxOff.load (std::memory_order_relaxed);
    b.gating = ! b.bypass && ! b.muteAll;
    b.shaping = b.gating && ! fxOff;
    b.inputGain = b.bypass ? 1.0f : engine.inputGain.get();
    b.makeUpGain = engine.makeUpGain.get();
    b.mix = engine.mix.get();
    b.outputGain = engine.outputGain.get();

    // The echo after the gate: with mute all it is fed the signal after the input gain.
    b.echo.stereo = ! mono;
    b.echo.echoOn = engine.echoOn.get();
    b.echo.pingPong = engine.echoPingPong.get();
    b.echo.level = engine.echoLevel.get();
    b.echo.feedback = engine.echoFeedback.get();
    b.echo.bypass = b.bypass;
    b.echo.globalFxOff = fxOff;
    b.echo.delaySamples = StereoEcho::delayInSamples (triplet ? engine.echoBeatsTriplet.get() : engine.echoBeatsNormal.get(),
                                                      clock.getSamplesPerBeat(), b.echo.pingPong && ! mono);
    return b;
}

void GatePipeline::catchUpNote (GateEnvelope& env, const StepClock::Sample& step, bool sounds, int S,
                                const GateEnvelope::Shape& shape) noexcept
{
    // The note as if it had been played when it was due: from silence, with nothing before it
    // (not from the level the gate had while the host stood), run through the samples since.
    // Past its end the gate is simply closed. A step is at most a
    // few seconds at any tempo a song uses; beyond that the note starts now.
    env.reset();
    if (! sounds)
        return;
    constexpr int longestCatchUp = 1 << 21;
    env.noteDue (step.stepType, step.stepVolume, StepCode::noStep, S, shape);
    float scratch[chunkSize];
    for (int left = step.samplesLate > longestCatchUp ? 0 : step.samplesLate; left > 0;)
    {
        const int n = std::min (left, chunkSize);
        env.advanceRun (step.stepType, step.stepVolume, step.stepType, S, shape, scratch, n);
        left -= n;
    }
}

void GatePipeline::runClock (const Pattern& pattern, const BlockSettings& b, int count, Chunk& chunk) noexcept
{
    const int S = clock.getSamplesPerStepInt();

    // A local copy of the envelope, whose level the compiler can keep in a register: the
    // stores into the chunk cannot alias it.
    GateEnvelope env = envelope;
    for (int i = 0; i < count;)
    {
        const auto step = clock.advance (pattern, b.timeOffset, b.swing);
        chunk.beatMark[i] = step.beatMark;
        const bool sounds = step.stepType == StepCode::shortStep || step.stepType == StepCode::longStep
                            || step.stepType == StepCode::stepLink;
        if (catchUpPending)
        {
            // The first sample after playback started or the clock moved. At a start the gate
            // begins from silence, not from the level it had while the host stood; a note due
            // here (and, after a move, one due some time ago) sounds as it would by now.
            catchUpPending = false;
            if (step.noteDue && (step.samplesLate > 0 || startsFromSilence))
                catchUpNote (env, step, sounds, S, b.shape);
            else
            {
                if (startsFromSilence)
                    env.reset();
                if (step.noteDue && sounds)
                    env.noteDue (step.stepType, step.stepVolume, step.previousTriggeredType, S, b.shape);
            }
            startsFromSilence = false;
        }
        else if (step.noteDue && sounds)
            env.noteDue (step.stepType, step.stepVolume, step.previousTriggeredType, S, b.shape);
        chunk.gateLevel[i] = env.advance (step.stepType, step.stepVolume, clock.getLastTriggeredType(), S, b.shape);
        clock.tick();
        ++i;

        // Up to the next step boundary or note the clock only counts, and the envelope runs
        // with the same step: both take the run at once.
        if (const int quiet = clock.quietSamples (pattern, b.timeOffset, count - i); quiet > 0)
        {
            env.advanceRun (step.stepType, step.stepVolume, clock.getLastTriggeredType(), S, b.shape, chunk.gateLevel + i, quiet);
            std::fill_n (chunk.beatMark + i, quiet, false);
            clock.skipQuiet (quiet);
            i += quiet;
        }
    }
    envelope = env;
}

} // namespace korvane
