#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Collects captioned pictures and lays them out in rows on one image for review.
class ContactSheet
{
public:
    ContactSheet (juce::String title, juce::Colour background);

    void add (const juce::String& caption, const juce::Image& picture);
    void newRow();
    juce::Image render() const;
    bool writePng (const juce::File& file) const;

private:
    struct Entry { juce::String caption; juce::Image picture; int row; };
    juce::String title;
    juce::Colour background;
    std::vector<Entry> entries;
    int row = 0;
};

// A snapshot of a component at the given scale, without needing a window.
juce::Image snapshot (juce::Component& c, float scale = 1.0f);
