/*
 * Loads the two embedded display faces into one shared holder and builds fonts from them, falling
 * back to the default font at the requested height when a face is missing.
 */
#include "widgets/DisplayTypeface.h"

#include "KorvaneResources.h"

#include <juce_events/juce_events.h>

namespace korvane
{

DisplayTypefaces::DisplayTypefaces()
    : regular (juce::Typeface::createSystemTypefaceFor (KorvaneResources::RobotoCondensedRegular_ttf,
                                                        (size_t) KorvaneResources::RobotoCondensedRegular_ttfSize)),
      italic (juce::Typeface::createSystemTypefaceFor (KorvaneResources::RobotoCondensedItalic_ttf,
                                                       (size_t) KorvaneResources::RobotoCondensedItalic_ttfSize))
{
}

juce::Typeface::Ptr getDisplayTypeface (DisplayFace face)
{
    // The holder lives only while some SharedResourcePointer to it exists, so the faces stay
    // loaded as long as an owner keeps one.
    juce::SharedResourcePointer<DisplayTypefaces> typefaces;
    return face == DisplayFace::italic ? typefaces->italic : typefaces->regular;
}

juce::Font makeDisplayFont (DisplayFace face, float height)
{
    auto typeface = getDisplayTypeface (face);
    // Loading gave no face: use the default font instead.
    if (typeface == nullptr)
        return juce::Font (height);
    return juce::Font (typeface).withHeight (height);
}

} // namespace korvane
