/*
 * A tempo slider that handles its own dragging and mouse wheel, and makes every click in the typed
 * text select all of it. The slider's text box is found among its children as a Label, and the
 * class listens to it. When the label opens its editor, a SelectAllOnClick listener is attached to
 * that editor. The mouse handlers hand events to the Slider only while that editor is open. Typed
 * text is read through TypedTempo, and the result goes to onTyped before it becomes the value.
 */
#include "standalone/app/TempoField.h"

#include "standalone/StandaloneTransport.h"

#include <cmath>

namespace korvane
{

TempoField::TempoField() : juce::Slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft)
{
    setName ("Tempo");
    setRange (StandaloneTransport::minTempo, StandaloneTransport::maxTempo, 0.1);
    setNumDecimalPlacesToDisplay (1);
    setTextValueSuffix (" BPM");
    setTextBoxIsEditable (true);
    setTooltip ("TEMPO: drag, or click and type a tempo from 20 to 300 BPM");
    // Called here because the Slider constructor's own call cannot reach this override; without it
    // the existing text box would never get this listener.
    lookAndFeelChanged();
}

TempoField::~TempoField()
{
    // The label can outlive this object, so the listener is removed first.
    if (auto* box = valueBox())
        box->removeListener (this);
}

juce::Label* TempoField::valueBox() const
{
    // The first Label child counts as the value box; with no text box this returns null.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

juce::TextEditor* TempoField::getTextEditor() const
{
    auto* box = valueBox();
    return box != nullptr ? box->getCurrentTextEditor() : nullptr;
}

void TempoField::lookAndFeelChanged()
{
    // The slider makes its text box anew here.
    juce::Slider::lookAndFeelChanged();
    if (auto* box = valueBox())
    {
        // Removing first keeps a label that survives the call from being listened to twice.
        box->removeListener (this);
        box->addListener (this);
    }
}

void TempoField::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // A SafePointer, so the pointer becomes null once the editor is deleted when typing ends.
    selectAll.editor = &editor;
    editor.addMouseListener (&selectAll, true);
}

void TempoField::SelectAllOnClick::mouseUp (const juce::MouseEvent& e)
{
    // A click, not a drag that selects part of the text on purpose; after the editor's own
    // handling, which would have placed the caret or picked a word.
    if (editor != nullptr && ! e.mouseWasDraggedSinceMouseDown())
        editor->selectAll();
}

void TempoField::SelectAllOnClick::mouseDoubleClick (const juce::MouseEvent&)
{
    if (editor != nullptr)
        editor->selectAll();
}

void TempoField::mouseDown (const juce::MouseEvent& e)
{
    // While the text is open, the mouse works in it.
    draggingTempo = getTextEditor() == nullptr;
    if (! draggingTempo)
    {
        juce::Slider::mouseDown (e);
        return;
    }
    dragStartTempo = getValue();
}

void TempoField::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggingTempo)
    {
        juce::Slider::mouseDrag (e);
        return;
    }
    // Upward drags give a negative Y distance, so up counts as right. For example, 10 px right and
    // 4 px up gives 10 - (-4) = 14 px; from 120 that is 127 BPM, or 121.4 with Shift.
    const int pixels = e.getDistanceFromDragStartX() - e.getDistanceFromDragStartY();
    const bool fine = e.mods.isShiftDown();
    double tempo = dragStartTempo + pixels * (fine ? bpmPerPixelFine : bpmPerPixel);
    tempo = fine ? std::round (tempo * 10.0) / 10.0 : std::round (tempo);
    setValue (juce::jlimit (StandaloneTransport::minTempo, StandaloneTransport::maxTempo, tempo), juce::sendNotificationSync);
}

void TempoField::mouseUp (const juce::MouseEvent& e)
{
    if (! draggingTempo)
        juce::Slider::mouseUp (e);
    draggingTempo = false;
}

void TempoField::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float delta = std::abs (wheel.deltaY) >= std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    if (delta == 0.0f)
        return;
    const double step = (wheel.isReversed ? -1.0 : 1.0) * (delta > 0.0f ? 1.0 : -1.0);
    // Only the sign of the delta is used, so each wheel event moves one BPM whatever its size; at
    // 300 a step up stays at 300.
    setValue (juce::jlimit (StandaloneTransport::minTempo, StandaloneTransport::maxTempo, getValue() + step), juce::sendNotificationSync);
}

double TempoField::getValueFromText (const juce::String& text)
{
    // The current value is passed along with the text. onTyped sees the whole result before the
    // slider applies its tempo.
    const auto typed = TypedTempo::read (text, getValue());
    if (onTyped)
        onTyped (typed);
    return typed.tempo;
}

} // namespace korvane
