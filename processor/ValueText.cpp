/*
 * Turns a parameter's normalised value in 0..1 into its display text under one of the
 * ValueTextKind rules, and reads such text back into a value. valueText handles numeric kinds with
 * a scale, an offset and round-to-nearest, and word kinds with thresholds. valueFromText first
 * tries exact word tables, then reads a leading number, inverts the numeric mapping and clamps the
 * result to 0..1. Its first switch returns for every word kind and breaks for every numeric one,
 * and its second switch handles only the numeric kinds, so each kind is read in exactly one place.
 */
#include "processor/ValueText.h"
#include "processor/EngineLaws.h"
#include "processor/PlainNumber.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
    // Round to nearest, ties to even (the default floating-point rounding mode).
    long nearest (double x) { return (long) std::nearbyint (x); }

    // Appends a space and a percent sign, so 42 becomes "42 %".
    std::string percent (long v) { return std::to_string (v) + " %"; }

    std::string oneDecimal (double x)
    {
        return PlainNumber::formatFixed (x, 1);
    }

    // Only values above 0.5 show the on text; exactly 0.5 shows the off text.
    std::string onOff (float value, const char* on, const char* off) { return value > 0.5f ? on : off; }

    bool leadingNumber (const std::string& text, double& number)
    {
        std::size_t begin = 0;
        // Leading spaces and plus signs are skipped so that text such as "+6.0dB", as valueText
        // writes it, reads back; a minus sign is left in place for parseLeading.
        while (begin < text.size() && (text[begin] == ' ' || text[begin] == '+'))
            ++begin;
        const auto parsed = PlainNumber::parseLeading (std::string_view (text).substr (begin));
        // Text with no leading number, or with an infinite or NaN one, is refused, so no
        // non-finite value reaches the mappings below.
        if (! parsed.has_value() || ! std::isfinite (*parsed))
            return false;
        number = *parsed;
        return true;
    }

    // Every numeric reading ends here, so an out-of-range entry such as 150 % becomes 1.
    float clamp01 (double x) { return (float) std::clamp (x, 0.0, 1.0); }
} // namespace

std::string valueText (ValueTextKind kind, float value)
{
    // NaN or infinite values give empty text rather than a number.
    if (! std::isfinite (value))
        return {};

    const double v = value;

    switch (kind)
    {
        case ValueTextKind::Percent:          return percent (nearest (v * 100.0));
        case ValueTextKind::SquaredPercent:   return percent (nearest (v * v * 100.0));
        // Maps 0..1 to 1..100 %; 0.5 gives nearest(49.5) = 50 because ties go to even, so it shows
        // 51 %.
        case ValueTextKind::PercentFromOne:   return percent (nearest (v * 99.0) + 1);
        // Maps 0..1 to 50..100 %.
        case ValueTextKind::PercentFromFifty: return percent (nearest (v * 50.0) + 50);
        // Maps 0..1 to 0..90 %.
        case ValueTextKind::FeedbackPercent:  return percent (nearest (v * 90.0));

        case ValueTextKind::BipolarPercent:
        {
            // The centre value 0.5 is zero, 0 shows -50 % and 1 shows +50 %; positive results get
            // a plus sign, and negative ones keep the minus from to_string.
            const long p = nearest (v * 100.0 - 50.0);
            if (p == 0) return "+/-0 %";
            return (p >= 1 ? "+" : "") + std::to_string (p) + " %";
        }

        case ValueTextKind::OnOff:        return onOff (value, "ON", "OFF");
        case ValueTextKind::BypassState:  return onOff (value, "BYPASS ACTIVE", "BYPASS OFF");
        case ValueTextKind::MuteAllState: return onOff (value, "MUTE-ALL ACTIVE", "NO MUTE-ALL");

        case ValueTextKind::DriveGainDb:
            // Linear over 0..+24 dB, so 0.5 shows "+12.0dB"; only an exact zero is shown without a
            // sign.
            if (value == 0.0f) return "0.0dB";
            return "+" + oneDecimal (24.0 * v) + "dB";

        case ValueTextKind::GainDb:
        {
            if (value == 0.5f) return "+/-0dB";
            // The distance e from the centre is squared, scaled to 24 dB and rounded to a tenth:
            // 0.75 gives e = 0.5, 0.25 * 24 = 6, so "+6.0dB", and 0 gives "-24.0dB".
            const double e = 2.0 * v - 1.0;
            const double m = (double) nearest (e * e * 24.0 * 10.0) / 10.0;
            return (value > 0.5f ? "+" : "-") + oneDecimal (m) + "dB";
        }

        case ValueTextKind::PatternLetter:
        {
            // The clamp keeps the letter within A..H, the same range valueFromText accepts.
            const int index = std::clamp (patternIndexFromValue (value), 0, 7);
            return std::string (1, (char) ('A' + index));
        }

        case ValueTextKind::EchoTime: return echoTimes[echoTimeRow (value)].text;

        case ValueTextKind::PatternBeats:
            // The bands split at 0.25 and 0.75; valueFromText writes 0, 0.5 and 1, each inside its
            // own band.
            if (value < 0.25f) return "1 Beat";
            if (value < 0.75f) return "2 Beats";
            return "4 Beats";

        case ValueTextKind::StepType:
            // Four bands of equal width; valueFromText writes the band centres 0.125 to 0.875, so
            // a round trip lands on the same word.
            if (value < 0.25f) return "NoStep";
            if (value < 0.5f)  return "ShortStep";
            if (value < 0.75f) return "LongStep";
            return "StepLink";
    }

    // Reached only if kind holds a value outside the listed enumerators.
    return {};
}

bool valueFromText (ValueTextKind kind, const std::string& text, float& value)
{
    // A whole-text, case-sensitive match; value is written only when a label matches.
    auto matchAny = [&text, &value] (std::initializer_list<std::pair<const char*, float>> table)
    {
        for (const auto& [label, v] : table)
            if (text == label) { value = v; return true; }
        return false;
    };

    double n = 0.0;

    switch (kind)
    {
        case ValueTextKind::OnOff:        return matchAny ({ { "ON", 1.0f }, { "OFF", 0.0f } });
        case ValueTextKind::BypassState:  return matchAny ({ { "BYPASS ACTIVE", 1.0f }, { "BYPASS OFF", 0.0f } });
        case ValueTextKind::MuteAllState: return matchAny ({ { "MUTE-ALL ACTIVE", 1.0f }, { "NO MUTE-ALL", 0.0f } });
        case ValueTextKind::EchoTime:
            return matchAny ({ { "1/16", 0.0f }, { "1/8", 0.25f }, { "3/16", 0.5f },
                               { "1/4", 0.6f }, { "1/8T", 0.75f }, { "2/8T", 1.0f } });
        case ValueTextKind::PatternBeats:
            return matchAny ({ { "1 Beat", 0.0f }, { "2 Beats", 0.5f }, { "4 Beats", 1.0f } });
        case ValueTextKind::StepType:
            return matchAny ({ { "NoStep", 0.125f }, { "ShortStep", 0.375f }, { "LongStep", 0.625f }, { "StepLink", 0.875f } });
        case ValueTextKind::PatternLetter:
            // Exactly one uppercase letter A to H; lowercase letters or any extra characters are
            // refused.
            if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'H')
            {
                value = valueForPattern (text[0] - 'A');
                return true;
            }
            return false;
        case ValueTextKind::Percent:
        case ValueTextKind::SquaredPercent:
        case ValueTextKind::PercentFromOne:
        case ValueTextKind::PercentFromFifty:
        case ValueTextKind::FeedbackPercent:
        case ValueTextKind::BipolarPercent:
        case ValueTextKind::DriveGainDb:
        case ValueTextKind::GainDb:
            break; // numbers, read below
    }

    // rfind at position 0 tests for a prefix. Text starting with "+/-0", as valueText writes at
    // the centre of BipolarPercent and GainDb, reads as zero without any number parsing.
    if (text.rfind ("+/-0", 0) == 0)
        n = 0.0;
    else if (! leadingNumber (text, n))
        return false;

    switch (kind)
    {
        case ValueTextKind::Percent:          value = clamp01 (n / 100.0); return true;
        // Negative entries are floored at 0 before the square root; 25 % gives sqrt(0.25) = 0.5.
        case ValueTextKind::SquaredPercent:   value = clamp01 (std::sqrt (std::max (0.0, n) / 100.0)); return true;
        // 1 % reads as 0 and 100 % reads as 1.
        case ValueTextKind::PercentFromOne:   value = clamp01 ((n - 1.0) / 99.0); return true;
        case ValueTextKind::PercentFromFifty: value = clamp01 ((n - 50.0) / 50.0); return true;
        case ValueTextKind::FeedbackPercent:  value = clamp01 (n / 90.0); return true;
        // -50 reads as 0, 0 as 0.5 and +50 as 1.
        case ValueTextKind::BipolarPercent:   value = clamp01 ((n + 50.0) / 100.0); return true;
        case ValueTextKind::DriveGainDb:      value = clamp01 (n / 24.0); return true;
        case ValueTextKind::GainDb:
        {
            // Inverts e² * 24: the magnitude is capped at 24 dB, square-rooted, and its sign is
            // restored around the centre, so -6 dB gives e = 0.5 and a value of 0.25.
            const double e = std::sqrt (std::min (1.0, std::abs (n) / 24.0));
            value = clamp01 (0.5 + (n < 0.0 ? -e : e) * 0.5);
            return true;
        }
        case ValueTextKind::OnOff:
        case ValueTextKind::BypassState:
        case ValueTextKind::MuteAllState:
        case ValueTextKind::PatternLetter:
        case ValueTextKind::EchoTime:
        case ValueTextKind::PatternBeats:
        case ValueTextKind::StepType:
            break; // read as words above
    }
    return false;
}

} // namespace korvane
