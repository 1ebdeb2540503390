#pragma once

#include <algorithm>
#include <cmath>

namespace korvane
{

// Step-type codes. The engine compares these exact float values.
namespace StepCode
{
    constexpr float noStep = 0.125f;
    constexpr float shortStep = 0.375f;
    constexpr float longStep = 0.625f;
    constexpr float stepLink = 0.875f;
}

// Gain law of InputGain, OutputGain, MakeUpGain and DriveOutputGain: +/-24 dB on a square law
// around the centre, exactly unity at 0.5.
inline double gainLawDecibels (float value)
{
    // Hosts may send values outside 0..1; beyond the ends the law would grow without bound.
    const double e = 2.0 * std::clamp ((double) value, 0.0, 1.0) - 1.0;
    const double db = 24.0 * e * e;
    return e < 0.0 ? -db : db;
}

inline float gainLawLinear (float value)
{
    return (float) std::pow (10.0, gainLawDecibels (value) / 20.0);
}

inline float driveInputGainLinear (float value)
{
    return (float) std::pow (10.0, 24.0 * std::clamp ((double) value, 0.0, 1.0) / 20.0);
}

// Echo time in beats for EchoTypeNormal and EchoTypeTriplet; first matching row wins.
inline double echoTimeBeats (float value)
{
    if (value <= 0.16666667f) return 0.25;
    if (value <= 0.33333334f) return 0.5;
    if (value <= 0.5f)        return 0.75;
    if (value <= 0.6666667f)  return 1.0;
    if (value <= 0.8333334f)  return 1.0 / 3.0;
    return 2.0 / 3.0;
}

inline float quantiseStepType (float value)
{
    if (value < 0.25f) return StepCode::noStep;
    if (value < 0.5f)  return StepCode::shortStep;
    if (value < 0.75f) return StepCode::longStep;
    return StepCode::stepLink;
}

inline int quantisePatternLength (float value)
{
    if (value < 0.25f) return 1;
    if (value < 0.75f) return 2;
    return 4;
}

// PatternSelect: the integer part of 7 x value.
inline int patternIndexFromValue (float value)
{
    const float scaled = 7.0f * value;
    if (! std::isfinite (scaled))
        return -1;
    return (int) scaled;
}

} // namespace korvane
