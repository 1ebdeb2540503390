#include "widgets/CrxPresetNameLabel.h"

namespace korvane
{

CrxPresetNameLabel::CrxPresetNameLabel (const juce::String& componentName, const juce::String& initialText,
                                        int maxLength, const juce::String& allowed)
    : juce::Label (componentName, initialText), maxTextLength (maxLength), allowedCharacters (allowed)
{
}

void CrxPresetNameLabel::editorShown (juce::TextEditor* editor)
{
    juce::Label::editorShown (editor);
    if (editor == nullptr)
        return;

    const auto cleaned = editor->getText().removeCharacters ("*");
    editor->setInputRestrictions (maxTextLength, allowedCharacters);
    editor->setText (cleaned, true);
    editor->selectAll();
}

} // namespace korvane
