#include "standalone/app/TempoField.h"

#include "standalone/StandaloneTransport.h"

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
    lookAndFeelChanged();
}

TempoField::~TempoField()
{
    if (auto* box = valueBox())
        box->removeListener (this);
}

juce::Label* TempoField::valueBox() const
{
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
        box->removeListener (this);
        box->addListener (this);
    }
}

void TempoField::editorShown (juce::Label*, juce::TextEditor& editor)
{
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

double TempoField::getValueFromText (const juce::String& text)
{
    const auto typed = TypedTempo::read (text, getValue());
    if (onTyped)
        onTyped (typed);
    return typed.tempo;
}

} // namespace korvane
