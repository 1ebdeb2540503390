#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace korvane
{

// Places registered components and draws shaded panels in proportions of the editor height,
// so that the whole screen scales with the window.
//
// Anchor bits: 1 and 2 govern x, 4 and 8 govern y. Both bits of a pair centre the entry on
// that axis; the higher bit alone measures from the right (bottom) edge; otherwise from the
// left (top) edge. A scaled entry takes its width and height from the height alone.
class ProportionalLayout
{
public:
    enum Anchor { left = 1, right = 2, centredX = 3, top = 4, bottom = 8, centredY = 12 };

    ProportionalLayout (float displayHeight, float defaultRatio, float aspectRatio);

    void addComponent (juce::Component* component, float x, float y, float w, float h, int anchors, bool scaled);
    void layoutAll (float newHeight);
    void drawPanel (juce::Graphics&, float x, float y, float w, float h) const;

    float getHeight() const noexcept { return height; }
    float getAspectRatio() const noexcept { return aspectRatio; }
    float getScale() const noexcept { return scale; }
    float getDisplayHeight() const noexcept { return displayHeight; }

    // The pixel bounds that entry i gets at the current height.
    juce::Rectangle<int> boundsFor (size_t entry) const;

private:
    float height;
    float displayHeight;
    float defaultRatio;
    float scale = 1.0f;
    float aspectRatio;
    float cornerFactor = 0.01f;
    juce::Colour panelFill { juce::Colours::black.withAlpha (0.07f) };
    juce::Colour panelOutline { juce::Colours::black.withAlpha (0.3f) };

    std::vector<juce::Component*> components;
    std::vector<juce::Rectangle<float>> rects;
    std::vector<int> anchors;
    std::vector<bool> scaled;
};

} // namespace korvane
