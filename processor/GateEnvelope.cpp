/*
 * Starts the gate envelope's phases when a note is due. Each length runs from a sample-rate
 * minimum up to two steps, or eight for release, scaled by the shape. advance() in the header then
 * plays the phases sample by sample. setSampleRate replaces the default minimums.
 */
#include "processor/GateEnvelope.h"
#include "processor/EngineLaws.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
    // Single-precision length, truncated toward zero and never negative.
    int lengthFrom (float samples) noexcept
    {
        // The negated test also catches NaN, since any comparison with NaN is false.
        if (! (samples > 0.0f))
            return 0;
        // Capped at 2^30 so that the conversion to int cannot overflow.
        return (int) std::min (samples, 1073741824.0f);
    }


}

void GateEnvelope::setSampleRate (double sampleRate) noexcept
{
    // Example: at 48 kHz this gives 96 samples of attack and 192 of decay and release.
    const double twoMs = sampleRate > 0.0 ? sampleRate / 1000.0 * 2.0 : 0.0;
    minAttack = (int) std::lround (std::min (twoMs, 1.0e9));
    minDecay = 2 * minAttack;
    minRelease = 2 * minAttack;
}

void GateEnvelope::startAttack (float volume) noexcept
{
    state = State::Attack;
    attackStart = samples;
    gateStart = samples;
    // The ramp starts from the current level, so a retriggered note rises from wherever the gate
    // stands.
    slope = (volume - level) / divisor (attackLen);
}

void GateEnvelope::startRelease (int S, const Shape& shape) noexcept
{
    state = State::Release;
    releaseStart = samples;
    // In double: 8 * S overflows an int at tempos below about 0.004 BPM.
    releaseLen = lengthFrom ((float) (8.0 * S - minRelease) * shape.release + (float) minRelease);
    // Applied once per sample, this factor brings the level to 5% of its starting value after
    // releaseLen samples.
    releaseFactor = std::pow (0.05f, 1.0f / divisor (releaseLen));
    slope = 0.0f;
}

void GateEnvelope::noteDue (float type, float volume, float previousType, int S, const Shape& shape) noexcept
{
    // Example with S = 1000, minAttack = 96 and shape.attack = 0.5: (2000 - 96) × 0.5 + 96 = 1048
    // samples.
    attackLen = lengthFrom ((float) (2.0 * S - minAttack) * shape.attack + (float) minAttack);
    holdLen = lengthFrom ((float) (2.0 * S) * shape.hold);
    decayLen = lengthFrom ((float) (2.0 * S - minDecay) * shape.decay + (float) minDecay);

    if (type == StepCode::stepLink)
    {
        gateLen = S;
        // A link after a link keeps the running note unless the envelope has already fallen idle.
        if (previousType != StepCode::stepLink || state == State::Idle)
            startAttack (volume);
    }
    else
    {
        if (type == StepCode::shortStep)
            gateLen = (int) std::trunc ((double) S * (double) shape.shortStepLength * 0.5);
        else
            gateLen = (int) std::trunc ((double) S * (double) shape.longStepLength);

        if (previousType == StepCode::stepLink)
        {
            // The linked note goes on without a new attack.
            gateStart = samples;
            if (state == State::Sustain || state == State::Release || state == State::Idle)
            {
                state = State::Sustain;
                slope = 0.0f;
            }
        }
        else
        {
            startAttack (volume);
        }
    }

    // Linked notes of a different volume glide to the new level over the decay time.
    const float target = volume * shape.sustain;
    if (state == State::Sustain && level != target)
    {
        state = State::Decay;
        decayStart = samples;
        decayTarget = target;
        slope = (target - level) / divisor (decayLen);
    }
}

} // namespace korvane
