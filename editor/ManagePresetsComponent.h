#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

class KorvaneAudioProcessor;

// What the save dialog asks of the editor that shows it.
class SaveDialogHost
{
public:
    virtual ~SaveDialogHost() = default;
    virtual void saveDialogConfirmed() = 0;
    virtual void saveDialogCancelled() = 0;
};

// The small dialog in which the user names a user preset before it is saved: a name field
// prepared from the current preset, SAVE and CANCEL, Return to save and Escape to start over.
class ManagePresetsComponent : public juce::Component,
                               public juce::TextEditor::Listener,
                               public juce::Button::Listener
{
public:
    ManagePresetsComponent (KorvaneAudioProcessor&, SaveDialogHost&, const juce::Font* dialogFont);
    ~ManagePresetsComponent() override;

    void prepareName();
    void showDialog();
    juce::String getPresetName();

    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void buttonClicked (juce::Button*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // A name field that reports Return and Escape and then lets the parents see the key too.
    struct NameEditor : juce::TextEditor
    {
        bool keyPressed (const juce::KeyPress&) override;
    };

    KorvaneAudioProcessor& processor;
    SaveDialogHost& mainEditor;
    NameEditor nameEditor;
    juce::TextButton saveButton { "SAVE", "SAVE: click to save this as a user preset" },
        cancelButton { "CANCEL", "CANCEL: DO NOT SAVE this preset and close dialog" };
    juce::String presetName;
    const juce::Font* dialogFont;
    float width = 0.0f, height = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManagePresetsComponent)
};

} // namespace korvane
