#pragma once

#include <string>

namespace korvane
{

// How a parameter's normalised value is shown to the user and the host.
enum class ValueTextKind
{
    Percent,
    SquaredPercent,
    PercentFromOne,
    PercentFromFifty,
    FeedbackPercent,
    BipolarPercent,
    OnOff,
    BypassState,
    MuteAllState,
    DriveGainDb,
    GainDb,
    PatternLetter,
    EchoTime,
    PatternBeats,
    StepType
};

// The display text of a normalised value under the given rule. Rounds to nearest, ties to even.
std::string valueText (ValueTextKind kind, float value);

// Best-effort inverse of valueText for hosts that let the user type a value.
// Returns false when the text cannot be read under that rule.
bool valueFromText (ValueTextKind kind, const std::string& text, float& value);

} // namespace korvane
