/*
 * Paints a backdrop that takes no clicks: when enabled, a faint centred caption; when disabled, a
 * bracket of four stroked paths coloured by the highlighted row. Every measure is a fraction of
 * the cached width or height, so the drawing scales with the component. The colour and row setters
 * do not repaint, so their changes show at the next repaint; enablementChanged repaints because
 * the enabled state picks which drawing appears.
 */
#include "widgets/PatternCommandTabContentBackground.h"

#include "widgets/CrxQ7LookAndFeelV1.h"

namespace korvane
{

PatternCommandTabContentBackground::PatternCommandTabContentBackground()
{
    setInterceptsMouseClicks (false, false);
}

void PatternCommandTabContentBackground::setWideGap (bool wide)
{
    wideGap = wide;
    repaint();
}

void PatternCommandTabContentBackground::enablementChanged()
{
    repaint();
}

void PatternCommandTabContentBackground::resized()
{
    width = (float) getWidth();
    height = (float) getHeight();
}

juce::Colour PatternCommandTabContentBackground::strokeColour (int stroke, int row) const
{
    // The volume row lights the upper tail and the length row the lower tail, each fading its
    // row's other strokes; the all row lights every stroke.
    switch (row)
    {
        case noRow:     return lineColour;
        case volumeRow: return stroke == 1 ? highlightColour : fadedColour;
        case allRow:    return highlightColour;
        case lengthRow: return stroke == 3 ? highlightColour : fadedColour;
        default:        return juce::Colours::transparentBlack;
    }
}

void PatternCommandTabContentBackground::paint (juce::Graphics& g)
{
    const float w = width, h = height;

    if (isEnabled())
    {
        // Looked up on the first enabled paint and kept; without that look-and-feel, the current
        // font is used at the same height.
        if (captionFont == nullptr)
            if (auto* lf = dynamic_cast<CrxQ7LookAndFeelV1*> (&getLookAndFeel()))
                captionFont = &lf->getDisplayFont();

        g.setFont (captionFont != nullptr ? captionFont->withHeight (0.3f * h) : g.getCurrentFont().withHeight (0.3f * h));
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.drawFittedText ("PATTERN COMMANDS", getLocalBounds(), juce::Justification::centred, 2, 0.5f);
        return;
    }

    // With height 100, the gap's half-width is 13 pixels, or 22.75 when wide, on each side of the
    // point at 63 percent of the width.
    const float gap = 0.13f * h * (wideGap ? 1.75f : 1.0f);
    const float r = 0.08f * h;
    const float bendX = 0.25f * w, gapX = 0.63f * w;

    juce::Path strokes[4];
    // Upper bend: up from the tab row, a quarter turn to the right, then along to the gap.
    strokes[0].startNewSubPath (bendX, 0.37f * h);
    strokes[0].lineTo (bendX, 0.34f * h);
    // Centred one radius right of the bend, the arc runs from its leftmost point to its top at
    // 0.26 of the height, where the straight run continues.
    strokes[0].addCentredArc (bendX + r, 0.34f * h, r, r, 0.0f, -juce::MathConstants<float>::halfPi, 0.0f);
    strokes[0].lineTo (gapX - gap, 0.26f * h);
    strokes[1].startNewSubPath (gapX + gap, 0.26f * h);
    strokes[1].lineTo (w, 0.26f * h);
    // Lower bend: the mirror image below.
    strokes[2].startNewSubPath (bendX, 0.63f * h);
    strokes[2].lineTo (bendX, 0.66f * h);
    // From minus a quarter turn to minus a half turn, the arc ends at its bottom, 0.74 of the
    // height, where the lower run starts.
    strokes[2].addCentredArc (bendX + r, 0.66f * h, r, r, 0.0f, -juce::MathConstants<float>::halfPi,
                              -juce::MathConstants<float>::pi);
    strokes[2].lineTo (gapX - gap, 0.74f * h);
    strokes[3].startNewSubPath (gapX + gap, 0.74f * h);
    strokes[3].lineTo (w, 0.74f * h);

    const juce::PathStrokeType strokeType (0.1f * h, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (int i = 0; i < 4; ++i)
    {
        juce::Path outline;
        strokeType.createStrokedPath (outline, strokes[i]);
        // The loop index is the stroke number strokeColour expects: 0 is the upper bend, 3 the
        // lower tail.
        g.setColour (strokeColour (i, highlightedRow));
        g.fillPath (outline);
    }
}

} // namespace korvane
