#include "standalone/TypedTempo.h"

#include "standalone/StandaloneTransport.h"
#include "processor/PlainNumber.h"

#include <cmath>

namespace korvane
{

namespace
{
    // Sign, digits, at most one decimal point or comma, and at least one digit.
    bool isPlainNumber (const juce::String& t)
    {
        auto p = t.getCharPointer();
        if (*p == '+' || *p == '-')
            ++p;
        int digits = 0, points = 0;
        for (; ! p.isEmpty(); ++p)
        {
            if (juce::CharacterFunctions::isDigit (*p))
                ++digits;
            else if ((*p == '.' || *p == ',') && points++ == 0)
                continue;
            else
                return false;
        }
        return digits > 0;
    }
}

juce::String TypedTempo::describe (double tempo)
{
    // With a point in every locale, as the plug-in's numbers are.
    return juce::String (PlainNumber::formatFixed (tempo, 1)) + " BPM";
}

TypedTempo TypedTempo::read (const juce::String& text, double currentTempo)
{
    auto t = text.trim();
    if (t.endsWithIgnoreCase ("bpm"))
        t = t.dropLastCharacters (3).trimEnd();

    TypedTempo result;
    if (! isPlainNumber (t))
    {
        result.tempo = currentTempo;
        result.refused = true;
        result.message = "TEMPO: \"" + text.trim() + "\" is not a tempo, kept " + describe (currentTempo);
        return result;
    }

    // The digits as written, locale-independent; a run of digits too long for a double reads
    // as infinite, which is above the range like any other large number.
    const double typed = t.replaceCharacter (',', '.').getDoubleValue();
    const double lowest = StandaloneTransport::minTempo, highest = StandaloneTransport::maxTempo;
    result.tempo = std::isnan (typed) ? currentTempo : juce::jlimit (lowest, highest, typed);
    const auto asTyped = t.replaceCharacter (',', '.') + " BPM";
    if (typed > highest)
        result.message = "TEMPO: " + asTyped + " is above " + describe (highest) + ", limited to " + describe (result.tempo);
    else if (typed < lowest)
        result.message = "TEMPO: " + asTyped + " is below " + describe (lowest) + ", limited to " + describe (result.tempo);
    else
        result.message = "TEMPO: " + describe (result.tempo);
    return result;
}

} // namespace korvane
