/*
 * Holds the factory bank as a table of compact text rows and turns one row into pairs of a
 * parameter name and a value text. definitions() builds the table once, on its first call, and
 * hands out the same vector from then on. overridesOf reads a row's three text fields in turn: it
 * expands the step letters through stepCodeText and splits the two comma lists. Each resulting
 * pair carries the decimal text that the preset stores for that parameter.
 */
#include "presets/FactoryPresets.h"
#include "processor/PluginParameterList.h"

namespace korvane
{

const std::vector<FactoryPresets::Definition>& FactoryPresets::definitions()
{
    // This is a function-local static, so it is built on the first call and the reference returned
    // below stays valid for the rest of the program. Each row gives a name, the step letters in
    // groups of four, and then the step volume list and the other override list, either of which
    // may be empty.
    static const std::vector<Definition> bank {
        { "Default", "SSKS SSKS SSKS SSKS", "", "" },
        { "House Rhythm 01 + Echo", "LNNL NNLN NLNN LNLN", "", "Release 0.3, Swing 0.3, EchoActive 1, EchoTypeNormal 0.2, PatternLength-A 1" },
        { "House Rhythm 02 + Echo", "LNNL NNLN LNNL NNLN", "", "Attack 0.2, Release 0.35, Swing 0.4, EchoActive 1, EchoTypeNormal 0.2, PatternLength-A 1" },
        { "TranceGate 01 + Echo", "SSKS SSKS SSKS SSKS", "", "ShortStepLength 0.7, EchoActive 1, PatternLength-A 1" },
        { "TranceGate 02 + Echo", "SSKS SSKS SSKS SKSL", "", "ShortStepLength 0.7, EchoActive 1, PatternLength-A 1" },
        { "TranceGate 03 + Echo", "SSKS SSSS SSSS SSSS", "1=0.35", "ShortStepLength 0.7, EchoActive 1, PatternLength-A 0" },
        { "TranceGate 04 + Echo", "SSKS SLKS SSSS SSSS", "1=0.35, 5=0.35", "ShortStepLength 0.7, EchoActive 1, PatternLength-A 0.5" },
        { "TranceGate 05 + Echo", "SSKS SSLS SSSS SSSS", "1=0.35, 5=0.35", "ShortStepLength 0.7, LongStepLength 0.2, EchoActive 1, PatternLength-A 0.5" },
        { "Groove Rhythm 01 + Echo", "LNSK SKSN LSSK SKSN", "1=0.2, 5=0.2, 9=0.2, 13=0.2",
          "Attack 0.15, Hold 0.15, Release 0.35, Swing 0.4, ShortStepLength 0.3, LongStepLength 0.85, EchoActive 1, PatternLength-A 1" },
        { "Groove Rhythm 02 + Echo", "KSLN LNSK SKLN NSKS", "1=0.2, 5=0.2, 9=0.2, 13=0.2",
          "Attack 0.2, Hold 0.15, Release 0.3, Swing 0.4, ShortStepLength 0.4, LongStepLength 0.85, EchoActive 1, PatternLength-A 1" },
        { "Like A SideChain 01", "SKKK SSSS SSSS SSSS", "1=0.8",
          "Attack 1, Hold 0, Decay 0, Sustain 1, Release 0.3, Swing 0, ShortStepLength 0.1, PatternLength-A 0" },
        { "Like A SideChain 02", "NKKK SSSS SSSS SSSS", "", "Attack 1, Hold 0, Decay 0, Sustain 1, Release 0.1, Swing 0, PatternLength-A 0" },
        { "Like A SideChain 02 + Echo", "NKKK SSSS SSSS SSSS", "",
          "Attack 1, Hold 0, Decay 0, Sustain 1, Release 0.1, Swing 0, EchoActive 1, PatternLength-A 0" },
        { "Like A SideChain 03", "NKKK SSSS SSSS SSSS", "1=0, 2=0.33, 3=0.66, 4=1",
          "Attack 0.42, Hold 0, Decay 0.5, Sustain 1, Release 0.1, Swing 0, PatternLength-A 0" },
        { "Simple Triplet 01 + Echo", "SSSS SSSS SSSS SSSS", "", "TripletMode-A 1, EchoActive 1, PatternLength-A 0" },
        { "Simple Triplet 02 + Echo", "SSSS SSSS SSSS SSSS", "1=0.35", "TripletMode-A 1, EchoActive 1, PatternLength-A 0" },
        { "DarkSide Triplet", "NNLS NNLS NNLS NSLS", "", "EchoActive 1, TripletMode-A 1, PatternLength-A 1" },
        { "Isolate Snare/Clap", "NNNN KSNN SSSS SSSS", "", "Sustain 1, PatternLength-A 0.5" },
        { "Isolate Snare/Clap + Echo", "NNNN KSNN SSSS SSSS", "", "Sustain 1, EchoActive 1, PatternLength-A 0.5" },
        { "Isolate Offbeat", "NNLN SSSS SSSS SSSS", "", "Sustain 1, PatternLength-A 0" },
        { "Isolate Offbeat + Echo", "NNLN SSSS SSSS SSSS", "", "Sustain 1, EchoActive 1, PatternLength-A 0" },
        { "Reggaeton", "NNNL NNKS SSSS SSSS", "", "ShortStepLength 0.4, LongStepLength 0.3, Swing 0.4, PatternLength-A 0.5" },
        { "Reggaeton + Echo", "NNNL NNKS SSSS SSSS", "", "ShortStepLength 0.4, LongStepLength 0.3, Swing 0.4, EchoActive 1, PatternLength-A 0.5" },
        { "Tremolo 8th", "KKKK SSSS SSSS SSSS", "1=1, 2=0, 3=1, 4=0",
          "Mix 0.8, Hold 0, Decay 0.65, Sustain 1, Release 0, Swing 0, TimeOffset 0.22, PatternLength-A 0" },
        { "Tremolo 4th", "KKKK SSSS SSSS SSSS", "1=1, 2=1, 3=1, 4=0",
          "Mix 0.7, Hold 0, Decay 0.65, Sustain 1, Release 0, Swing 0, TimeOffset 0.35, PatternLength-A 0" },
        { "Psychodelic Echo", "NKLN NNNN NNNN NNNN", "",
          "Attack 0.7, Swing 0.3, TimeOffset 0.7, LowpassActive 1, LowpassCutoff 0.7, DriveActive 1, DriveInputGain 0.3, DriveOutputGain 0.3, EchoActive 1, PatternLength-A 1" },
        { "Slight Volume Modulation + Echo", "KKKL KKKL KKKL KKKL",
          "1=0.22, 2=0.84, 3=1, 4=0.125, 5=0.23, 6=0.97, 7=0.81, 8=0.93, 9=0.21, 10=0.82, 11=1, 12=0.81, 13=0.24, 14=0.99, 15=0.83, 16=0.96",
          "Attack 0.4, Release 0.4, Swing 0.4, Mix 0.35, EchoActive 1, PatternLength-A 1" },
        { "Init", "SSSS SSSS SSSS SSSS", "", "" },
    };
    return bank;
}

// Maps a step letter to the value text written for that step. N gives "0.125", L gives "0.625" and
// K gives "0.875". Every other character, S included, gives "0.375", so an unknown letter is
// stored as a ShortStep.
static const char* stepCodeText (juce::juce_wchar letter)
{
    switch (letter)
    {
        case 'N': return "0.125";
        case 'L': return "0.625";
        case 'K': return "0.875";
        default:  return "0.375";
    }
}

std::vector<std::pair<juce::String, juce::String>> FactoryPresets::overridesOf (const Definition& preset)
{
    std::vector<std::pair<juce::String, juce::String>> overrides;

    // The spaces only group the letters. Once they are removed, the letter at index s sets step s
    // + 1, so in "SSKS SSKS ..." step 3 gets the StepLink text "0.875".
    const auto letters = juce::String (preset.stepLengths).removeCharacters (" ");
    for (int s = 0; s < letters.length(); ++s)
        overrides.emplace_back (PluginParameterList::stepLengthName (s + 1, 0), stepCodeText (letters[s]));

    // Each comma token has the form "step=value", so "5=0.35" becomes the volume name for step 5
    // with the text "0.35". Tokens without "=" are dropped, and an empty list yields no tokens at
    // all.
    for (const auto& pair : juce::StringArray::fromTokens (preset.stepVolumes, ",", ""))
        if (pair.containsChar ('='))
            overrides.emplace_back (PluginParameterList::stepVolumeName (pair.upToFirstOccurrenceOf ("=", false, false).trim().getIntValue(), 0),
                                    pair.fromFirstOccurrenceOf ("=", false, false).trim());

    // Each token has the form "Name value" and is split at the first space after trimming, so "
    // Release 0.3" gives ("Release", "0.3"). Blank tokens are skipped. A token with no space keeps
    // its whole text as the name and gets an empty value text.
    for (const auto& pair : juce::StringArray::fromTokens (preset.otherOverrides, ",", ""))
        if (pair.trim().isNotEmpty())
            overrides.emplace_back (pair.trim().upToFirstOccurrenceOf (" ", false, false),
                                    pair.trim().fromFirstOccurrenceOf (" ", false, false).trim());

    // The pairs keep the order of the fields and of the tokens within each field. Nothing is
    // merged or removed, so a name that is given twice appears twice.
    return overrides;
}

} // namespace korvane
