#include "processor/GatePipeline.h"
#include "processor/LadderLowpassPair.h"

#include <cmath>
#include <cstring>

namespace korvane
{
namespace
{
    // A sample that is not finite (a host glitch, a runaway gain) is heard as silence so that it
    // cannot lodge in the filter or echo state.
    inline float finiteOrSilence (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }
}

// The audio of one chunk, stage by stage over the chunk's own arrays: the stages that treat
// each sample alone (gains, drive, gate, output) become vector loops, and the stages with
// state (filters, echo) run as short loops of their own, the echo in vector loops too when
// its delay is longer than the chunk.
// The host's samples after the input gain into the chunk (non-finite ones as silence), and
// kept for the input meter when the displays are fed.
template <bool mono, bool feeding>
void GatePipeline::takeInput (const float* __restrict left, const float* __restrict right, int count, const BlockSettings& b,
                              Chunk& chunk) noexcept
{
    float* const __restrict l = chunk.left;
    float* const __restrict r = chunk.right;
    for (int i = 0; i < count; ++i)
    {
        l[i] = finiteOrSilence (left[i] * b.inputGain);
        r[i] = mono ? 0.0f : finiteOrSilence (right[i] * b.inputGain);
    }
    if (feeding)
    {
        std::memcpy (chunk.inLeft, l, sizeof (float) * (size_t) count);
        std::memcpy (chunk.inRight, r, sizeof (float) * (size_t) count);
    }
}

template <bool mono, bool feeding>
void GatePipeline::runAudio (float* __restrict left, float* __restrict right, int count, const BlockSettings& b, Chunk& chunk) noexcept
{
    noise.fill (chunk.noiseLeft, mono ? nullptr : chunk.noiseRight, count);

    // Nothing between the gains and the gate, no echo heard and no displays fed: the whole
    // chunk is one pass over the host's buffer.
    const bool effectsIdle = ! b.shaping || ! (lowpassL.isActive() || (! mono && lowpassR.isActive()) || drive.isActive());
    if (! feeding && b.gating && effectsIdle && StereoEcho::isSilent (b.echo))
    {
        b.running ? gateInOnePass<mono, true> (left, right, count, b, chunk) : gateInOnePass<mono, false> (left, right, count, b, chunk);
        echo.writeSilence (count, ! mono);
        return;
    }

    takeInput<mono, feeding> (left, right, count, b, chunk);

    if (b.shaping)
        shape<mono> (count, chunk);
    gateAndEcho<mono> (count, b, chunk);

    writeOutput<mono, feeding> (left, right, count, b, chunk);
}

// Gate mode with no key held, or on its way in or out: the gate's output times its share, plus
// the host's audio, untouched as through BYPASS, times the rest. The echo is fed the gate's share
// only, so with no key held it hears nothing new while its repeats ring out.
template <bool mono, bool feeding>
void GatePipeline::runAudioPassing (float* __restrict left, float* __restrict right, int count, const BlockSettings& b, Chunk& chunk,
                                    const float* __restrict share) noexcept
{
    float* const __restrict l = chunk.left;
    float* const __restrict r = chunk.right;
    float dryLeft[chunkSize], dryRight[chunkSize];

    noise.fill (chunk.noiseLeft, mono ? nullptr : chunk.noiseRight, count);

    for (int i = 0; i < count; ++i)
    {
        dryLeft[i] = finiteOrSilence (left[i]);
        dryRight[i] = mono ? 0.0f : finiteOrSilence (right[i]);
    }
    takeInput<mono, feeding> (left, right, count, b, chunk);

    if (b.shaping)
        shape<mono> (count, chunk);
    if (b.running)
    {
        const float* const __restrict level = chunk.gateLevel;
        for (int i = 0; i < count; ++i)
        {
            l[i] = GateEnvelope::gateGain (l[i], level[i], b.makeUpGain, b.mix);
            if (! mono)
                r[i] = GateEnvelope::gateGain (r[i], level[i], b.makeUpGain, b.mix);
        }
    }
    for (int i = 0; i < count; ++i)
    {
        l[i] *= share[i];
        r[i] *= share[i];
    }
    if (StereoEcho::isSilent (b.echo))
        echo.writeSilence (count, ! mono);
    else
        echo.process (l, r, count, b.echo);

    const float gain = b.outputGain;
    float* const __restrict outL = chunk.outLeft;
    float* const __restrict outR = chunk.outRight;
    for (int i = 0; i < count; ++i)
    {
        outL[i] = l[i] * gain + (1.0f - share[i]) * dryLeft[i];
        outR[i] = r[i] * gain + (1.0f - share[i]) * dryRight[i];
    }
    for (int i = 0; i < count; ++i)
        left[i] = outL[i] + chunk.noiseLeft[i];
    if (! mono)
        for (int i = 0; i < count; ++i)
            right[i] = outR[i] + chunk.noiseRight[i];
}

// Input gain, gate, output gain and noise for each sample in one loop, exactly as the stages
// give them one after the other.
template <bool mono, bool gated>
void GatePipeline::gateInOnePass (float* __restrict left, float* __restrict right, int count, const BlockSettings& b, const Chunk& chunk) noexcept
{
    const float* const __restrict level = chunk.gateLevel;
    const float* const __restrict noiseL = chunk.noiseLeft;
    const float* const __restrict noiseR = chunk.noiseRight;
    const float inputGain = b.inputGain, makeUpGain = b.makeUpGain, mix = b.mix, outputGain = b.outputGain;
    for (int i = 0; i < count; ++i)
    {
        float L = finiteOrSilence (left[i] * inputGain);
        if (gated)
            L = GateEnvelope::gateGain (L, level[i], makeUpGain, mix);
        left[i] = L * outputGain + noiseL[i];
    }
    if (! mono)
        for (int i = 0; i < count; ++i)
        {
            float R = finiteOrSilence (right[i] * inputGain);
            if (gated)
                R = GateEnvelope::gateGain (R, level[i], makeUpGain, mix);
            right[i] = R * outputGain + noiseR[i];
        }
}

// Output gain, then the host's buffer: left as it came while bypassed, silent with mute all,
// and the faint output noise in every case. Each case is a loop of its own over local values,
// so that the compiler makes vector instructions of it.
template <bool mono, bool feeding>
void GatePipeline::writeOutput (float* __restrict left, float* __restrict right, int count, const BlockSettings& b, Chunk& chunk) noexcept
{
    const float* const __restrict l = chunk.left;
    const float* const __restrict r = chunk.right;
    const float* const __restrict noiseL = chunk.noiseLeft;
    const float* const __restrict noiseR = chunk.noiseRight;
    const float gain = b.outputGain;

    // What the meters and the display see: the output before the noise.
    if (feeding)
    {
        float* const __restrict outL = chunk.outLeft;
        float* const __restrict outR = chunk.outRight;
        for (int i = 0; i < count; ++i)
        {
            outL[i] = l[i] * gain;
            outR[i] = r[i] * gain;
        }
    }

    if (b.bypass)
    {
        for (int i = 0; i < count; ++i)
            left[i] += noiseL[i];
        if (! mono)
            for (int i = 0; i < count; ++i)
                right[i] += noiseR[i];
    }
    else if (b.muteAll)
    {
        for (int i = 0; i < count; ++i)
            left[i] = 0.0f + noiseL[i];
        if (! mono)
            for (int i = 0; i < count; ++i)
                right[i] = 0.0f + noiseR[i];
    }
    else
    {
        // With the displays fed, the output gain was applied for them already.
        if (feeding)
        {
            for (int i = 0; i < count; ++i)
                left[i] = chunk.outLeft[i] + noiseL[i];
            if (! mono)
                for (int i = 0; i < count; ++i)
                    right[i] = chunk.outRight[i] + noiseR[i];
        }
        else
        {
            for (int i = 0; i < count; ++i)
                left[i] = l[i] * gain + noiseL[i];
            if (! mono)
                for (int i = 0; i < count; ++i)
                    right[i] = r[i] * gain + noiseR[i];
        }
    }
}

template <bool mono>
void GatePipeline::gateAndEcho (int count, const BlockSettings& b, Chunk& chunk) noexcept
{
    float* const __restrict l = chunk.left;
    float* const __restrict r = chunk.right;

    if (b.gating && b.running)
    {
        const float* const __restrict level = chunk.gateLevel;
        for (int i = 0; i < count; ++i)
        {
            l[i] = GateEnvelope::gateGain (l[i], level[i], b.makeUpGain, b.mix);
            if (! mono)
                r[i] = GateEnvelope::gateGain (r[i], level[i], b.makeUpGain, b.mix);
        }
    }

    // The echo after the gate: with mute all it is fed the signal after the input gain.
    if (StereoEcho::isSilent (b.echo))
        echo.writeSilence (count, ! mono);
    else
        echo.process (l, r, count, b.echo);
}

// The filters, then the drive, in place in the chunk. With both filters on in stereo they run
// side by side in vector registers; a single filter's state is worked on in a local copy,
// which the compiler can keep in registers.
template <bool mono>
void GatePipeline::shape (int count, Chunk& chunk) noexcept
{
    float* const __restrict l = chunk.left;
    float* const __restrict r = chunk.right;

    if (! mono && lowpassL.isActive() && lowpassR.isActive())
    {
        LadderLowpassPair filters (lowpassL, lowpassR, filterPairCoefficients);
        filters.process (l, r, count);
        filters.store();
    }
    else
    {
        if (lowpassL.isActive())
        {
            LadderLowpass filter = lowpassL;
            for (int i = 0; i < count; ++i)
                l[i] = filter.process (l[i]);
            lowpassL = filter;
        }
        if (! mono && lowpassR.isActive())
        {
            LadderLowpass filter = lowpassR;
            for (int i = 0; i < count; ++i)
                r[i] = filter.process (r[i]);
            lowpassR = filter;
        }
    }

    drive.process (l, count);
    if (! mono)
        drive.process (r, count);
}

template void GatePipeline::gateAndEcho<true> (int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::gateAndEcho<false> (int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::writeOutput<true, true> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::writeOutput<true, false> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::writeOutput<false, true> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::writeOutput<false, false> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::runAudioPassing<true, true> (float*, float*, int, const BlockSettings&, Chunk&, const float*) noexcept;
template void GatePipeline::runAudioPassing<true, false> (float*, float*, int, const BlockSettings&, Chunk&, const float*) noexcept;
template void GatePipeline::runAudioPassing<false, true> (float*, float*, int, const BlockSettings&, Chunk&, const float*) noexcept;
template void GatePipeline::runAudioPassing<false, false> (float*, float*, int, const BlockSettings&, Chunk&, const float*) noexcept;
template void GatePipeline::runAudio<true, true> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::runAudio<true, false> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::runAudio<false, true> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::runAudio<false, false> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;

} // namespace korvane
