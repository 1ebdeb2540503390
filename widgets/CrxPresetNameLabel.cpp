/*
 * Restricts the label's in-place editor as it opens: the base class sets it up first, then the
 * text loses its markers, gets the length and character limits, and is selected whole.
 */
#include "widgets/CrxPresetNameLabel.h"

namespace korvane
{

CrxPresetNameLabel::CrxPresetNameLabel (const juce::String& name, const juce::String& initialText,
                                        int maxLength, const juce::String& allowed)
    : juce::Label (name, initialText), maxTextLength (maxLength), allowedCharacters (allowed)
{
}

void CrxPresetNameLabel::editorShown (juce::TextEditor* nameEditor)
{
    juce::Label::editorShown (nameEditor);
    if (nameEditor == nullptr)
        return;

    // Every '*' is removed, not only a trailing one.
    const auto cleaned = nameEditor->getText().removeCharacters ("*");
    nameEditor->setInputRestrictions (maxTextLength, allowedCharacters);
    nameEditor->setText (cleaned, true);
    nameEditor->selectAll();
}

} // namespace korvane
