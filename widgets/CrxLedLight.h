/*
 * Declares the bar light with its level, glow, corner and colour settings and the shadow effect
 * that draws its glow.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// A bar-shaped light with a white glow. Below level 1.0 the bar fades out towards its right.
class CrxLedLight : public juce::Component
{
public:
    CrxLedLight();
    ~CrxLedLight() override;

    void setLedLevel (float level);
    void setGlowAlpha (float alpha);
    // These two setters do not repaint; the new value shows at the next paint.
    void setLedCornerSize (float size) noexcept { ledCornerSize = size; }
    void setLedColour (juce::Colour c) noexcept { ledColour = c; }

    float getLedLevel() const noexcept { return ledLevel; }
    float getGlowAlpha() const noexcept { return glowAlpha; }
    juce::Colour getLedColour() const noexcept { return ledColour; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void updateGlow();

    juce::Colour ledColour { juce::Colours::red };
    float ledLevel = 1.0f;
    float glowAlpha = 1.0f;
    float ledCornerSize = 1.0f;
    // Installed as the component's effect for its whole lifetime; its radius follows the width.
    juce::DropShadowEffect glow;
    // Pixel size cached by resized for paint and the glow radius.
    int width = 0, height = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxLedLight)
};

} // namespace korvane
