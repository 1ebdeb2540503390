/*
 * Builds every scheme colour from the fixed palette and the brightness b in the constructor, and
 * picks step button bases by groups of four.
 */
#include "widgets/CrxColourScheme.h"

#include "widgets/CrxPalette.h"

namespace korvane
{

CrxColourScheme::CrxColourScheme (float b)
    : brightness (b),
      accent (juce::Colours::darkgrey.brighter (b)),
      panel (palette::charcoal.brighter (b)),
      stepDisabled (panel),
      stepVolume (juce::Colours::black.brighter (0.5f * b)),
      beatStrip (panel.darker (0.1f))
{
}

juce::Colour CrxColourScheme::stepBase (int stepIndex) const
{
    // Integer division forms the groups: step 5 → group 1 (odd) → darker; step 9 → group 2 →
    // panel. Any negative index gets panel, because C++ division and remainder round toward zero.
    return ((stepIndex / 4) % 2 == 1) ? panel.darker (0.6f) : panel;
}

} // namespace korvane
