#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

class MainEditorComponent;

// The corner resizer of the editor: keeps the window's aspect ratio and limits through the
// constrainer and tells the main component when a resize starts and ends, so that it can
// hide its controls meanwhile.
class ResizerForEditor : public juce::ResizableCornerComponent
{
public:
    ResizerForEditor (juce::Component* editor, juce::ComponentBoundsConstrainer* constrainer, MainEditorComponent* mainComponent);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    MainEditorComponent* mainComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizerForEditor)
};

} // namespace korvane
