#include "processor/GatePipeline.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
    // A sample that is not finite (a host glitch, a runaway gain) is heard as silence so that it
    // cannot lodge in the filter or echo state.
    inline float finiteOrSilence (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

    // Holds a receiver for one block; the editor cannot delete it meanwhile.
    template <typename Receiver>
    struct BlockUse
    {
        explicit BlockUse (ReceiverSlot<Receiver>& s) noexcept : slot (s), receiver (s.acquire()) {}
        ~BlockUse() { slot.release(); }
        ReceiverSlot<Receiver>& slot;
        Receiver* const receiver;
    };
}

GatePipeline::GatePipeline (EngineParameters& e, EngineControls& c, const PatternStorage& p, DisplayFeeds& f) noexcept
    : engine (e), controls (c), patterns (p), feeds (f), follower (c), clock (c)
{
    lowpassL.setParameters (1.0f, 0.0f);
    lowpassR.setParameters (1.0f, 0.0f);
    drive.setInputGain (0.0f);
    drive.setOutputGain (0.5f);
}

void GatePipeline::refreshSampleRate (double sampleRate, BlockReport& report) noexcept
{
    if (sampleRate == storedSampleRate)
        return;

    storedSampleRate = sampleRate;
    lowpassL.setRate (sampleRate);
    lowpassR.setRate (sampleRate);
    report.sampleRateChanged = true;
    envelope.setSampleRate (sampleRate);
}

void GatePipeline::refreshFilters() noexcept
{
    if (storedSampleRate <= 0.0)
        return;

    const bool changed = engine.filterSettingsChanged.exchange (false);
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

GatePipeline::BlockReport GatePipeline::process (float* left, float* right, int numSamples, double sampleRate,
                                                 const std::optional<HostTransport>& transport) noexcept
{
    BlockReport report;
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        sampleRate = 0.0; // unknown: the filters keep their coefficients until a real rate arrives
    refreshSampleRate (sampleRate, report);
    refreshFilters();

    if (! transport.has_value() || left == nullptr)
        return report;

    report.processed = true;
    const bool mono = right == nullptr;
    const Pattern& pattern = patterns[std::clamp (engine.selectedPattern.get(), 0, PatternStorage::numPatterns - 1)];

    report.transport = follower.update (transport->isPlaying, transport->ppqPosition);
    const bool triplet = pattern.isTriplet();
    clock.updateClock (transport->bpm, transport->ppqPosition, sampleRate, triplet);
    const bool running = report.transport.running;

    // The count is read before the receiver, so a display attached in between is seen as new
    // in the next block at the latest.
    const unsigned attachment = feeds.waveDisplay.attachmentCount();
    BlockUse<MeterReceiver> inputMeter (feeds.inputMeter), outputMeter (feeds.outputMeter);
    BlockUse<WaveDisplayReceiver> display (feeds.waveDisplay);

    if (display.receiver != nullptr)
    {
        if (attachment != displayAttachment || ! displayToldRunning || running != displayRunning)
        {
            display.receiver->setRunning (running);
            displayAttachment = attachment;
            displayToldRunning = true;
            displayRunning = running;
        }
        display.receiver->setSamplesPerBeat ((float) clock.getSamplesPerBeat());
        if (report.transport.startedPlaying)
            display.receiver->restartCycle();
    }

    if (numSamples < 1)
        return report;

    // Settings are taken once per block: hosts deliver automation between blocks, and a
    // change from the editor is heard from the next block on.
    const auto shape = readShape();
    const float timeOffset = engine.timeOffset.get();
    const float swing = engine.swing.get();
    const bool bypass = engine.bypass.get();
    const bool muteAll = engine.muteAll.get();
    const bool fxOff = controls.globalFxOff.load (std::memory_order_relaxed);
    const float inputGain = bypass ? 1.0f : engine.inputGain.get();
    const float makeUp = engine.makeUpGain.get();
    const float mix = engine.mix.get();
    const float outputGain = engine.outputGain.get();
    const bool gating = ! bypass && ! muteAll;
    const bool shaping = gating && ! fxOff;
    refreshDrive();

    // The echo after the gate: with mute all it is fed the signal after the input gain.
    StereoEcho::Settings echoSettings;
    echoSettings.stereo = ! mono;
    echoSettings.echoOn = engine.echoOn.get();
    echoSettings.pingPong = engine.echoPingPong.get();
    echoSettings.level = engine.echoLevel.get();
    echoSettings.feedback = engine.echoFeedback.get();
    echoSettings.bypass = bypass;
    echoSettings.globalFxOff = fxOff;
    echoSettings.delaySamples = StereoEcho::delayInSamples (triplet ? engine.echoBeatsTriplet.get() : engine.echoBeatsNormal.get(),
                                                            clock.getSamplesPerBeat(), echoSettings.pingPong && ! mono);

    bool beatMarkPending = report.transport.startedPlaying;
    const int S = clock.getSamplesPerStepInt();

    for (int i = 0; i < numSamples; ++i)
    {
        // Step clock and envelope.
        const auto step = clock.advance (pattern, timeOffset, swing);
        if (step.beatMark)
            beatMarkPending = true;
        if (step.noteDue && (step.stepType == StepCode::shortStep || step.stepType == StepCode::longStep
                             || step.stepType == StepCode::stepLink))
            envelope.noteDue (step.stepType, step.stepVolume, step.previousTriggeredType, S, shape);
        envelope.advance (step.stepType, step.stepVolume, clock.getLastTriggeredType(), S, shape);

        float L = finiteOrSilence (left[i] * inputGain);
        float R = mono ? 0.0f : finiteOrSilence (right[i] * inputGain);

        if (inputMeter.receiver != nullptr)
        {
            inputMeter.receiver->pushLeft (std::abs (L));
            inputMeter.receiver->pushRight (mono ? 0.0f : std::abs (R));
        }

        if (shaping)
        {
            L = drive.process (lowpassL.process (L));
            if (! mono)
                R = drive.process (lowpassR.process (R));
        }
        if (gating && running)
        {
            L = envelope.gateGain (L, makeUp, mix);
            if (! mono)
                R = envelope.gateGain (R, makeUp, mix);
        }

        echo.echoStep (L, R, echoSettings);

        L *= outputGain;
        R *= outputGain;

        if (! bypass)
        {
            left[i] = muteAll ? 0.0f : L;
            if (! mono)
                right[i] = muteAll ? 0.0f : R;
        }

        if (beatMarkPending)
        {
            beatMarkPending = false;
            if (display.receiver != nullptr)
                display.receiver->restartCycle();
        }
        if (display.receiver != nullptr && ! muteAll)
            display.receiver->pushPeak (std::max (std::abs (L), std::abs (R)));

        if (outputMeter.receiver != nullptr)
        {
            outputMeter.receiver->pushLeft (std::abs (L));
            outputMeter.receiver->pushRight (mono ? 0.0f : std::abs (R));
        }

        left[i] += noise.nextNoise();
        if (! mono)
            right[i] += noise.nextNoise();

        clock.tick();
    }

    return report;
}

} // namespace korvane
