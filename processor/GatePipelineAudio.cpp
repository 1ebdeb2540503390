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
// each sample alone (gains, gate, output) become vector loops, and the stages with state
// (filters and drive, echo) run as short loops of their own, or as one where the filters pace
// them.
template <bool mono, bool feeding>
void GatePipeline::runAudio (float* __restrict left, float* __restrict right, int count, const BlockSettings& b, Chunk& chunk) noexcept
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

    noise.fill (chunk.noiseLeft, mono ? nullptr : chunk.noiseRight, count);

    // Both filters on in stereo: the filters' chain of dependent operations sets the pace, so
    // the drive, the gate and the echo run in the same loop, in the time the filters leave.
    const bool gated = b.gating && b.running;
    if (! mono && b.shaping && lowpassL.isActive() && lowpassR.isActive())
    {
        if (StereoEcho::isSilent (b.echo))
        {
            gated ? shapeGateAndEcho<true, false> (count, b, chunk) : shapeGateAndEcho<false, false> (count, b, chunk);
            echo.writeSilence (count, true);
        }
        else
        {
            gated ? shapeGateAndEcho<true, true> (count, b, chunk) : shapeGateAndEcho<false, true> (count, b, chunk);
        }
    }
    else
    {
        if (b.shaping)
            shape<mono> (count, chunk);
        gateAndEcho<mono> (count, b, chunk);
    }

    writeOutput<mono, feeding> (left, right, count, b, chunk);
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
        for (int i = 0; i < count; ++i)
            left[i] = l[i] * gain + noiseL[i];
        if (! mono)
            for (int i = 0; i < count; ++i)
                right[i] = r[i] * gain + noiseR[i];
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
    {
        for (int i = 0; i < count; ++i)
            echo.echoStep (l[i], r[i], b.echo);
    }
}

// Filters, drive, gate and echo (when it is heard) sample by sample in one loop; each sample
// takes exactly the operations of the separate stages.
template <bool gated, bool echoing>
void GatePipeline::shapeGateAndEcho (int count, const BlockSettings& b, Chunk& chunk) noexcept
{
    float* const __restrict l = chunk.left;
    float* const __restrict r = chunk.right;
    const float* const __restrict level = chunk.gateLevel;
    CrxFoldbackDistortion fold = drive;
    LadderLowpassPair filters (lowpassL, lowpassR, filterPairCoefficients);
    for (int i = 0; i < count; ++i)
    {
        float L = l[i], R = r[i];
        filters.process (L, R);
        L = fold.process (L);
        R = fold.process (R);
        if (gated)
        {
            L = GateEnvelope::gateGain (L, level[i], b.makeUpGain, b.mix);
            R = GateEnvelope::gateGain (R, level[i], b.makeUpGain, b.mix);
        }
        if (echoing)
            echo.echoStep (L, R, b.echo);
        l[i] = L;
        r[i] = R;
    }
    filters.store();
}

// The filters and drive in place in the chunk, unless both filters are on in stereo (the pair
// in shapeGateAndEcho). Their state is worked on in local copies, which the compiler can keep
// in registers.
template <bool mono>
void GatePipeline::shape (int count, Chunk& chunk) noexcept
{
    float* const __restrict l = chunk.left;
    float* const __restrict r = chunk.right;
    CrxFoldbackDistortion fold = drive;

    if (! lowpassL.isActive() && (mono || ! lowpassR.isActive()) && ! fold.isActive())
        return; // nothing to do: both pass their input unchanged

    LadderLowpass filterL = lowpassL, filterR = lowpassR;
    for (int i = 0; i < count; ++i)
    {
        l[i] = fold.process (filterL.process (l[i]));
        if (! mono)
            r[i] = fold.process (filterR.process (r[i]));
    }
    lowpassL = filterL;
    lowpassR = filterR;
}

template void GatePipeline::gateAndEcho<true> (int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::gateAndEcho<false> (int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::shapeGateAndEcho<true, true> (int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::shapeGateAndEcho<true, false> (int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::shapeGateAndEcho<false, true> (int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::shapeGateAndEcho<false, false> (int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::writeOutput<true, true> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::writeOutput<true, false> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::writeOutput<false, true> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::writeOutput<false, false> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::runAudio<true, true> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::runAudio<true, false> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::runAudio<false, true> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;
template void GatePipeline::runAudio<false, false> (float*, float*, int, const BlockSettings&, Chunk&) noexcept;

} // namespace korvane
