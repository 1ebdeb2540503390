#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// Lies behind the pattern-command buttons. With no tab open (enabled) it shows the faint
// caption "PATTERN COMMANDS"; with a tab open (disabled) it draws the bracket that joins the
// command rows to the tab row, highlighting the stroke that leads to the hovered row.
class PatternCommandTabContentBackground : public juce::Component
{
public:
    enum Row { noRow = 0, volumeRow = 1, allRow = 2, lengthRow = 3 };

    PatternCommandTabContentBackground();

    void setWideGap (bool wide);
    void setLineColour (juce::Colour c)      { lineColour = c; }
    void setHighlightColour (juce::Colour c) { highlightColour = c; }
    void setFadedColour (juce::Colour c)     { fadedColour = c; }
    void setHighlightedRow (int row)         { highlightedRow = row; }
    int getHighlightedRow() const noexcept   { return highlightedRow; }

    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The colour of stroke 0..3 (upper bend, upper tail, lower bend, lower tail) for a row.
    juce::Colour strokeColour (int stroke, int row) const;

private:
    const juce::Font* captionFont = nullptr;
    bool wideGap = false;
    juce::Colour lineColour { juce::Colours::grey };
    juce::Colour highlightColour { juce::Colours::black };
    juce::Colour fadedColour { juce::Colours::grey.withAlpha (0.2f) };
    int highlightedRow = noRow;
    float width = 0.0f, height = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternCommandTabContentBackground)
};

} // namespace korvane
