/*
 * A dialog for naming a user preset. The name field is filled from program 0 with the '*' marker
 * removed, and it accepts at most 39 of the allowed characters. SAVE or Return asks the host to
 * confirm and CANCEL asks it to cancel. Escape only restores the prepared name, and getPresetName
 * gives the name to save.
 */
#include "editor/ManagePresetsComponent.h"

#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

bool ManagePresetsComponent::NameEditor::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::escapeKey)
    {
        juce::TextEditor::keyPressed (key);   // tells the listeners
        return false;                         // and lets the parents see the key as well
    }
    return juce::TextEditor::keyPressed (key);
}

// prepareName runs last, so the field already holds a name when the dialog first appears.
ManagePresetsComponent::ManagePresetsComponent (KorvaneAudioProcessor& p, SaveDialogHost& host, const juce::Font* font)
    : processor (p), mainEditor (host), dialogFont (font)
{
    nameEditor.setName ("Preset Name Editor");
    nameEditor.setMultiLine (false, false);
    nameEditor.setPopupMenuEnabled (false);
    nameEditor.setSelectAllWhenFocused (true);
    nameEditor.setInputRestrictions (39, KorvaneAudioProcessor::getAllowedPresetNameCharacters());
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::darkgrey);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, palette::blue);
    nameEditor.setColour (juce::TextEditor::highlightColourId, palette::blue);
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    for (auto* b : { &saveButton, &cancelButton })
    {
        b->setName (b->getButtonText());
        b->setColour (juce::TextButton::buttonColourId, palette::charcoal.brighter (0.3f));
        b->setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
        b->addListener (this);
        addAndMakeVisible (*b);
    }
    prepareName();
}

ManagePresetsComponent::~ManagePresetsComponent() = default;

void ManagePresetsComponent::prepareName()
{
    // presetName keeps the name as the processor gives it. The field shows it without '*' and
    // fully selected, so typing replaces it.
    presetName = processor.getProgramName (0);
    nameEditor.setText (presetName.removeCharacters ("*"), false);
    nameEditor.selectAll();
}

void ManagePresetsComponent::showDialog()
{
    prepareName();
    setVisible (true);
    if (isShowing())
        nameEditor.grabKeyboardFocus();
}

// An empty field falls back to the last stored name. For example, if the user clears the field and
// presses Return, the prepared name is returned.
juce::String ManagePresetsComponent::getPresetName()
{
    if (nameEditor.getText().isNotEmpty())
        presetName = nameEditor.getText();
    // never the modified marker, never an empty name
    return presetName.removeCharacters ("*");
}

void ManagePresetsComponent::buttonClicked (juce::Button* b)
{
    if (b == &saveButton)
        mainEditor.saveDialogConfirmed();
    else if (b == &cancelButton)
        mainEditor.saveDialogCancelled();
}

void ManagePresetsComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    mainEditor.saveDialogConfirmed();
}

// Escape brings back the prepared name and keeps focus in the field; the dialog stays open.
void ManagePresetsComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    prepareName();
    if (isShowing())
        nameEditor.grabKeyboardFocus();
}

void ManagePresetsComponent::resized()
{
    // The font is 14% of the dialog's height, 14 at 100 pixels, and the field and buttons take
    // fixed fractions of the area.
    width = (float) getWidth();
    height = (float) getHeight();
    if (dialogFont != nullptr)
        nameEditor.applyFontToAllText (dialogFont->withHeight (0.14f * height), true);
    nameEditor.setBoundsRelative (0.05f, 0.25f, 0.9f, 0.22f);
    saveButton.setBoundsRelative (0.05f, 0.7f, 0.425f, 0.2f);
    cancelButton.setBoundsRelative (0.525f, 0.7f, 0.425f, 0.2f);
}

void ManagePresetsComponent::paint (juce::Graphics& g)
{
    // Corner radii are 1% of the parent's height, or of this component's screen height without a
    // parent. The inner panel is inset by 5% of the dialog's height, and the label box is measured
    // from the width.
    const float P = getParentComponent() != nullptr ? (float) getParentHeight() : (float) getScreenBounds().getHeight();
    const float w = (float) getWidth(), h = (float) getHeight();
    if (dialogFont != nullptr)
        g.setFont (dialogFont->withHeight (0.14f * h));

    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (area, 0.01f * P);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRoundedRectangle (area.reduced (0.05f * h), 0.01f * P);

    g.setColour (juce::Colours::darkgrey);
    g.drawFittedText ("Preset Name:", juce::Rectangle<float> (0.05f * w, 0.04f * w, 0.9f * w, 0.2f * w).toNearestInt(),
                      juce::Justification::topLeft, 1, 1.0f);
}

} // namespace korvane
