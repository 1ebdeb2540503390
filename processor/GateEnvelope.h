#pragma once

#include "processor/EngineLaws.h"

#include <algorithm>
#include <cstdint>

namespace korvane
{

// The gate's attack-hold-decay-sustain-release envelope, its lengths measured in steps so that
// it follows the tempo. One envelope serves both channels.
class GateEnvelope
{
public:
    enum class State { Attack, Hold, Decay, Sustain, Release, Idle };

    // The envelope's engine values at the moment of use (attack, hold and decay already squared,
    // release cubed, step lengths as fractions).
    struct Shape
    {
        float attack = 0.0f, hold = 0.0f, decay = 0.0f, sustain = 1.0f, release = 0.0f;
        float shortStepLength = 0.9f, longStepLength = 0.95f;
    };

    // Minimum lengths: 2 ms of attack, 4 ms of decay and release.
    void setSampleRate (double sampleRate) noexcept;

    // Silent and idle, as before any note.
    void reset() noexcept
    {
        state = State::Idle;
        level = 0.0f;
        slope = 0.0f;
    }

    // A step's note is due. type is the step's code (never NoStep), previousType the code of the
    // step that was triggered before it, samplesPerStep the clock's whole-sample step length.
    void noteDue (float type, float volume, float previousType, int samplesPerStep, const Shape& shape) noexcept;

    // Once per sample with the type and volume of the step at the current position and the type
    // of the last triggered step. Returns the new level.
    float advance (float currentType, float currentVolume, float lastTriggeredType, int samplesPerStep, const Shape& shape) noexcept;

    // count advance() calls with the same arguments, their levels written to levels. The
    // stretches between phase changes are worked as tight loops of their own.
    inline void advanceRun (float currentType, float currentVolume, float lastTriggeredType, int samplesPerStep,
                            const Shape& shape, float* levels, int count) noexcept;

    // x x level x make-up gain x mix + (1 - mix) x x
    static float gateGain (float x, float level, float makeUpGain, float mix) noexcept
    {
        return x * level * makeUpGain * mix + (1.0f - mix) * x;
    }

    State getState() const noexcept { return state; }
    float getLevel() const noexcept { return level; }
    int getMinAttack() const noexcept { return minAttack; }
    int getMinDecay() const noexcept { return minDecay; }
    int getMinRelease() const noexcept { return minRelease; }
    int getAttackLength() const noexcept { return attackLen; }
    int getGateLength() const noexcept { return gateLen; }
    int getReleaseLength() const noexcept { return releaseLen; }

private:
    // Lengths of 0 (a sample rate below 250 Hz, or no step length) divide as one sample.
    static float divisor (int length) noexcept { return (float) std::max (1, length); }

    void startAttack (float volume) noexcept;
    void startRelease (int samplesPerStep, const Shape& shape) noexcept;

    State state = State::Idle;
    float level = 0.0f;
    float slope = 0.0f;
    float releaseFactor = 1.0f;
    float decayTarget = 0.0f;

    // One sample count, and where each phase's count started: a phase has lasted
    // samples - its start. 64 bits never wrap.
    std::int64_t samples = 0;
    std::int64_t attackStart = 0, holdStart = 0, decayStart = 0, gateStart = 0, releaseStart = 0;
    int attackLen = 0, holdLen = 0, decayLen = 0, gateLen = 0, releaseLen = 0;

    int minAttack = 96, minDecay = 192, minRelease = 192;
};

// Called once per sample: defined here so that the pipeline inlines it.
inline float GateEnvelope::advance (float T, float V, float lastTriggeredType, int S, const Shape& shape) noexcept
{
    ++samples;

    if (state == State::Attack && samples - attackStart > attackLen)
    {
        state = State::Hold;
        holdStart = samples;
        slope = 0.0f;
    }

    if (state == State::Hold && samples - holdStart > holdLen)
    {
        state = State::Decay;
        decayStart = samples;
        decayTarget = V * shape.sustain;
        slope = (decayTarget - level) / divisor (decayLen);
    }

    if (state == State::Decay && samples - decayStart > decayLen)
    {
        state = State::Sustain;
        slope = 0.0f;
    }

    const bool sounding = state == State::Attack || state == State::Hold || state == State::Decay || state == State::Sustain;
    if (sounding && samples - gateStart > std::max (gateLen, holdLen) && T != StepCode::stepLink
        && (lastTriggeredType != StepCode::stepLink || T == StepCode::noStep))
        startRelease (S, shape);

    if (state == State::Release && samples - releaseStart > releaseLen)
    {
        state = State::Idle;
        level = 0.0f;
        slope = 0.0f;
    }

    if (state == State::Release)
    {
        level *= releaseFactor;
    }
    else if (state == State::Attack || state == State::Hold)
    {
        level += slope;
    }
    else if (state == State::Decay)
    {
        // A decay that starts on the sample its hold ends takes one step more than its length;
        // it stops at its target instead of passing it (a sustain of 0 would otherwise leave
        // the signal faintly inverted).
        level += slope;
        level = slope < 0.0f ? std::max (level, decayTarget) : std::min (level, decayTarget);
    }

    return level;
}

inline void GateEnvelope::advanceRun (float T, float V, float lastTriggeredType, int S, const Shape& shape,
                                      float* levels, int count) noexcept
{
    // Whether a sounding note may be released during the run: its step types do not change.
    const bool releasable = T != StepCode::stepLink && (lastTriggeredType != StepCode::stepLink || T == StepCode::noStep);

    int i = 0;
    while (i < count)
    {
        // The samples before the first one on which advance() would change the phase: each
        // phase ends on the sample after its length has passed, counted from its start.
        const std::int64_t next = samples + 1;
        std::int64_t quiet = count - i;
        const auto changesAt = [&quiet, next] (std::int64_t start, std::int64_t length)
        {
            quiet = std::min (quiet, start + length + 1 - next);
        };
        switch (state)
        {
            case State::Attack:  changesAt (attackStart, attackLen); break;
            case State::Hold:    changesAt (holdStart, holdLen); break;
            case State::Decay:   changesAt (decayStart, decayLen); break;
            case State::Release: changesAt (releaseStart, releaseLen); break;
            case State::Sustain:
            case State::Idle:    break;
        }
        if (releasable && state != State::Release && state != State::Idle)
            changesAt (gateStart, std::max (gateLen, holdLen));

        if (quiet <= 0)
        {
            levels[i++] = advance (T, V, lastTriggeredType, S, shape);
            continue;
        }

        const int n = (int) quiet;
        samples += n;
        float* const out = levels + i;
        float x = level;
        if (state == State::Release)
        {
            const float factor = releaseFactor;
            for (int j = 0; j < n; ++j)
                out[j] = x *= factor;
        }
        else if (state == State::Decay)
        {
            const float s = slope, target = decayTarget;
            for (int j = 0; j < n; ++j)
            {
                x += s;
                out[j] = x = s < 0.0f ? std::max (x, target) : std::min (x, target);
            }
        }
        else
        {
            // Attack and hold add their slope (none in hold); sustain and idle hold their level.
            const float s = state == State::Attack || state == State::Hold ? slope : 0.0f;
            int j = 0;
            if (s != 0.0f)
                for (; j < n; ++j)
                    out[j] = x += s;
            else if (state == State::Attack || state == State::Hold)
                x += s;
            for (; j < n; ++j)
                out[j] = x;
        }
        level = x;
        i += n;
    }
}

} // namespace korvane
