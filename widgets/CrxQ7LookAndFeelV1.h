#pragma once

#include "widgets/DisplayTypeface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// The one look-and-feel of the editor: every framework control (text buttons, knobs, combo
// boxes, labels, popup menus, the corner resizer) is drawn here in the display font. (The name:
// "Crx" marks the product's own classes, "Q7" its stored names, "V1" the first look.)
class CrxQ7LookAndFeelV1 : public juce::LookAndFeel_V3
{
public:
    CrxQ7LookAndFeelV1();

    const juce::Font& getDisplayFont() const noexcept { return displayFont; }
    void setAccentColour (juce::Colour c) noexcept { accentColour = c; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    void setCornerSize (float s) noexcept { cornerSize = s; }
    float getCornerSize() const noexcept { return cornerSize; }

    // Button
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;

    // PopupMenu
    juce::Font getPopupMenuFont() override;

    // ComboBox
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    // Label
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Slider
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // ResizableWindow
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // Height of the popup-menu and combo-box font on a display of the given total height.
    static float menuFontHeightFor (int displayHeight) noexcept;

private:
    juce::SharedResourcePointer<DisplayTypefaces> typefaces;
    juce::Font displayFont;
    juce::Colour accentColour { 0xffff2222 };
    float cornerSize = 4.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxQ7LookAndFeelV1)
};

} // namespace korvane
