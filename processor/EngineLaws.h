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

// The echo times of EchoTypeNormal and EchoTypeTriplet: a value plays the first row whose upper
// bound it does not exceed, and reads as that row's text; the editor's echo-time menu lists the
// rows.
struct EchoTimeRow
{
    float upTo;
    double beats;
    const char* text;
};

inline constexpr EchoTimeRow echoTimes[] = {
    { 0.16666667f, 0.25,       "1/16" },
    { 0.33333334f, 0.5,        "1/8" },
    { 0.5f,        0.75,       "3/16" },
    { 0.6666667f,  1.0,        "1/4" },
    { 0.8333334f,  1.0 / 3.0,  "1/8T" },
    { 1.0f,        2.0 / 3.0,  "2/8T" },   // and everything above
};
constexpr int numEchoTimes = 6;

inline int echoTimeRow (float value)
{
    for (int row = 0; row < numEchoTimes - 1; ++row)
        if (value <= echoTimes[row].upTo)
            return row;
    return numEchoTimes - 1;
}

inline double echoTimeBeats (float value) { return echoTimes[echoTimeRow (value)].beats; }

// The value the editor sets for a row of its echo-time menu: the middle of the row's sixth.
inline float echoTimeValueForRow (int row)
{
    return (float) (row + 1) / (float) numEchoTimes - 0.5f / (float) numEchoTimes;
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

// PatternSelect: the integer part of 7 x value; -1 for a value that is not a number.
inline int patternIndexFromValue (float value)
{
    const float scaled = 7.0f * value;
    if (! std::isfinite (scaled))
        return -1;
    return (int) scaled;
}

// The PatternSelect value that selects pattern n (0..7).
inline float valueForPattern (int n) { return (float) n / 7.0f; }

// How a parameter's normalised value becomes the value the engine plays with.
enum class EngineLaw : unsigned char
{
    switchOn,       // on above 0.5
    tripletOn,      // on from 0.5
    linear,         // the value itself
    squared,        // value²
    cubed,          // value³
    bipolar,        // 2 × value − 1
    upperHalf,      // 0.5 × value + 0.5
    feedback,       // 0.9 × value
    gain,           // the gain law, ±24 dB
    driveGain,      // 0 to +24 dB
    echoTime,       // beats, from the echo-time rows
    patternSelect,  // the pattern index
    patternBeats,   // 1, 2 or 4 beats
    stepType        // a step-type code
};

// The engine's value under a law, computed in the precision the engine keeps it in (a switch
// gives 1 or 0); every result is exact as a double.
inline double engineValue (EngineLaw law, float value)
{
    switch (law)
    {
        case EngineLaw::switchOn:      return value > 0.5f ? 1.0 : 0.0;
        case EngineLaw::tripletOn:     return value >= 0.5f ? 1.0 : 0.0;
        case EngineLaw::linear:        return value;
        case EngineLaw::squared:       return value * value;
        case EngineLaw::cubed:         return value * value * value;
        case EngineLaw::bipolar:       return 2.0f * value - 1.0f;
        case EngineLaw::upperHalf:     return 0.5f * value + 0.5f;
        case EngineLaw::feedback:      return 0.9f * value;
        case EngineLaw::gain:          return gainLawLinear (value);
        case EngineLaw::driveGain:     return driveInputGainLinear (value);
        case EngineLaw::echoTime:      return echoTimeBeats (value);
        case EngineLaw::patternSelect: return patternIndexFromValue (value);
        case EngineLaw::patternBeats:  return quantisePatternLength (value);
        case EngineLaw::stepType:      return quantiseStepType (value);
    }
    return 0.0;
}

} // namespace korvane
