/*
 * Draws an AHDSR envelope display. Shared helpers paint a rounded black background whose corner
 * radius scales with the parent's height. getTimes turns the four amounts into breakpoint times.
 * paint shows either a MUTE ALL/BYPASS word, or the filled envelope with an optional highlighted
 * segment, dashed markers and a white outline, using the size cached by resized.
 */
#include "widgets/CrxEnvAHDSRComponent.h"

#include "widgets/CrxPalette.h"

namespace korvane
{

// The radius therefore follows the whole parent rather than this display. Without a parent, the
// component's own screen height is used.
float displayCornerReference (const juce::Component& c)
{
    if (auto* parent = c.getParentComponent())
        return (float) parent->getHeight();
    return (float) c.getScreenBounds().getHeight();
}

void drawDisplayBackground (juce::Graphics& g, const juce::Component& c)
{
    // Radius is 1% of the reference, e.g. a 600 px parent gives 6 px. The lighter inner area is
    // inset by 5% of the display's own height on every side.
    const float radius = 0.01f * displayCornerReference (c);
    const auto area = c.getLocalBounds().toFloat();
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (area, radius);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRoundedRectangle (area.reduced (0.05f * area.getHeight()), radius);
}

CrxEnvAHDSRComponent::Times CrxEnvAHDSRComponent::getTimes() const noexcept
{
    // With all amounts at 0 this gives a = 0, o = 0.01, q = 0.03, s = 1, r = 1.04, c = 1.01. Each
    // segment keeps a minimum length, and the sustain always ends at time 1 or later.
    Times t {};
    t.a = 2.0f * attackAmount;
    t.o = t.a + 0.01f + 1.99f * holdAmount;
    t.q = t.o + 0.02f + 1.98f * decayAmount;
    t.s = juce::jmax (t.q, 1.0f);
    t.r = t.s + 0.04f + 1.96f * releaseAmount;
    // c is the time of the release curve's control point, a quarter of the release length after s.
    t.c = t.s + 0.25f * (0.04f + 1.96f * releaseAmount);
    return t;
}

void CrxEnvAHDSRComponent::resized()
{
    width = (float) getWidth();
    height = (float) getHeight();
}

void CrxEnvAHDSRComponent::paint (juce::Graphics& g)
{
    const float w = width, h = height;
    const float P = displayCornerReference (*this);
    drawDisplayBackground (g, *this);

    // MUTE ALL wins over BYPASS. In either case the envelope is not drawn, and without statusFont
    // only the background shows.
    if (isMutedAll || isBypassed)
    {
        if (statusFont != nullptr)
        {
            // Half the display's height, made smaller (never squeezed) where the word would
            // not fit the width in this typeface.
            const juce::String word (isMutedAll ? "MUTE ALL" : "BYPASS");
            auto font = statusFont->withHeight (0.5f * h);
            const float textWidth = font.getStringWidthFloat (word);
            // Example: h = 100 gives 50 px text. If the word measures 300 px in a 200 px display
            // (limit 180), the height becomes 50·180/300 = 30.
            if (textWidth > 0.9f * w)
                font = font.withHeight (font.getHeight() * 0.9f * w / textWidth);
            g.setFont (font);
            g.setColour (isMutedAll ? palette::blue : palette::orange);
            g.drawFittedText (word, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
        }
        return;
    }

    // Keeps drawing out of a right-hand strip 0.05·h wide, the same inset as the inner background,
    // e.g. the last 5 px when h = 100.
    g.excludeClipRegion ({ getWidth() - juce::roundToInt (0.05f * h), 0, juce::roundToInt (0.05f * h), getHeight() });

    const auto t = getTimes();
    // Time t sits at 0.05w + 0.45w·t, so time 1 lands at 0.5w and time 2 at 0.95w. Later times
    // fall outside the drawable area.
    auto x = [w] (float time) { return 0.05f * w + time * 0.45f * w; };
    const float top = 0.1f * h, base = 0.9f * h;
    // Sustain 1 maps to the top and 0 to the base. The control point at a quarter of the level
    // bows the release down; e.g. h = 100, sustain 0.8 gives sustainY = 26 and controlY = 74.
    const float sustainY = 0.1f * h + (1.0f - sustainLevel) * 0.8f * h;
    const float controlY = 0.1f * h + (1.0f - 0.25f * sustainLevel) * 0.8f * h;

    juce::Path envelope;
    envelope.startNewSubPath (x (0.0f), base);
    envelope.lineTo (x (t.a), top);
    envelope.lineTo (x (t.o), top);
    envelope.lineTo (x (t.q), sustainY);
    envelope.lineTo (x (t.s), sustainY);
    envelope.quadraticTo (x (t.c), controlY, x (t.r), base);
    // Returning along the base to time 0 closes the area under the curve, so the fill covers it.
    envelope.lineTo (x (0.0f), base);
    envelope.closeSubPath();

    const auto fillColour = juce::Colours::grey.brighter (0.2f);
    g.setGradientFill (juce::ColourGradient (fillColour, 0.0f, top, fillColour.darker (0.3f), 0.0f, base, false));
    g.fillPath (envelope);

    // Only values from attack to release get a highlight. Release is handled by the default
    // branch.
    if (highlightedSegment >= attackSegment && highlightedSegment <= releaseSegment)
    {
        juce::Path area;
        float upperY = top;
        switch (highlightedSegment)
        {
            case attackSegment:
                area.addTriangle (x (0.0f), base, x (t.a), top, x (t.a), base);
                break;
            case holdSegment:
                area.addRectangle (x (t.a), top, x (t.o) - x (t.a), base - top);
                break;
            case decaySegment:
                area.startNewSubPath (x (t.o), base);
                area.lineTo (x (t.o), top);
                area.lineTo (x (t.q), sustainY);
                area.lineTo (x (t.q), base);
                area.closeSubPath();
                break;
            case sustainSegment:
                area.addRectangle (x (t.q), sustainY, x (t.s) - x (t.q), base - sustainY);
                // upperY is where the highlight's gradient starts: the top for attack, hold and
                // decay, the sustain line otherwise.
                upperY = sustainY;
                break;
            default:
                area.startNewSubPath (x (t.s), base);
                area.lineTo (x (t.s), sustainY);
                area.quadraticTo (x (t.c), controlY, x (t.r), base);
                area.closeSubPath();
                upperY = sustainY;
                break;
        }
        const auto hi = palette::blue.withAlpha (0.8f);
        g.setGradientFill (juce::ColourGradient (hi, 0.0f, upperY, hi.darker (0.2f), 0.0f, base, false));
        g.fillPath (area);
    }

    const float dashes[] = { 0.1f * h, 0.05f * h };
    g.setColour (juce::Colours::grey.brighter (0.5f));
    auto dashedLine = [&] (float lineX, float upperY)
    {
        g.drawDashedLine ({ lineX, base, lineX, upperY }, dashes, 2, 0.01f * h);
    };
    // A marker is drawn only where a segment exceeds its built-in minimum from getTimes, so a zero
    // amount draws no line. The sustain end is always marked.
    if (t.a > 0.0f)                  dashedLine (x (t.a), top);
    if (t.o - t.a > 0.01f)           dashedLine (x (t.o), top);
    if (t.q - t.o > 0.02f)           dashedLine (x (t.q), sustainY);
    dashedLine (x (t.s), sustainY);

    g.setColour (juce::Colours::white);
    // The outline width is 0.5% of the corner reference, e.g. 3 px for a 600 px parent.
    g.strokePath (envelope, juce::PathStrokeType (0.005f * P));
}

} // namespace korvane
