#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// A label whose in-place editor accepts only a limited set of characters up to a maximum
// length, and opens with the whole name (without the modified marker) selected.
class CrxPresetNameLabel : public juce::Label
{
public:
    CrxPresetNameLabel (const juce::String& componentName, const juce::String& initialText,
                        int maxTextLength, const juce::String& allowedCharacters);

protected:
    void editorShown (juce::TextEditor*) override;

private:
    int maxTextLength;
    juce::String allowedCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxPresetNameLabel)
};

} // namespace korvane
