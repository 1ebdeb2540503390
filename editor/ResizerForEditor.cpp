/*
 * Passes mouse down and up to the corner resizer first, then tells the main component, if there is
 * one, that a resize started or ended, so it can hide and restore its controls.
 */
#include "editor/ResizerForEditor.h"

#include "editor/MainEditorComponent.h"

namespace korvane
{

ResizerForEditor::ResizerForEditor (juce::Component* editor, juce::ComponentBoundsConstrainer* sizeLimits, MainEditorComponent* main)
    : juce::ResizableCornerComponent (editor, sizeLimits), mainComponent (main)
{
}

void ResizerForEditor::mouseDown (const juce::MouseEvent& e)
{
    juce::ResizableCornerComponent::mouseDown (e);
    if (mainComponent != nullptr)
        mainComponent->resizeStarted();
}

void ResizerForEditor::mouseUp (const juce::MouseEvent& e)
{
    juce::ResizableCornerComponent::mouseUp (e);
    if (mainComponent != nullptr)
        mainComponent->resizeEnded();
}

} // namespace korvane
