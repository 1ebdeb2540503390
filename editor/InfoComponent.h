#pragma once

#include "widgets/CrxPresetNameLabel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{

class KorvaneAudioProcessor;

// What the info screen asks of the editor that shows it.
class InfoScreenHost
{
public:
    virtual ~InfoScreenHost() = default;
    virtual void closeInfoScreen() = 0;
    // Gives the window the processor's default height.
    virtual void restoreDefaultSize() = 0;
    // Opens the maker's web site in the default browser.
    virtual void openWebSite() = 0;
};

// The info and settings screen laid over the main view: title, version and host format, the
// credits and build date, facts about the host, the current and default window sizes with
// their actions, clearing of the undo history and the host timing offset.
class InfoComponent : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Label::Listener
{
public:
    InfoComponent (KorvaneAudioProcessor&, InfoScreenHost&, const juce::Font* textFont);
    ~InfoComponent() override;

    void setTimingOffsetText (int samples);
    void setTimingOffsetEnabled (bool enabled);
    void updateButtonStates();

    // The format name ("VST 64bit", empty for other formats) and its description line.
    static juce::String formatName (juce::AudioProcessor::WrapperType);
    static juce::String formatDescription (juce::AudioProcessor::WrapperType);
    // What the info screen names as the host: "Standalone", the host the framework recognises,
    // or "VST3 host" / "LV2 host" for one it does not.
    static juce::String hostDescription (juce::AudioProcessor::WrapperType type);
    // The rights notice that opens the build text: the licence Korvane is released under.
    static juce::String licenceNotice();
    // Reads a typed offset: leading digits with an optional sign, anything else 0.
    static int parseOffset (const juce::String& text);

    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::TextButton& getResizeToDefaultButton() noexcept { return resizeToDefaultButton; }
    juce::TextButton& getSetCurrentAsDefaultButton() noexcept { return setCurrentAsDefaultButton; }
    juce::TextButton& getResetDefaultSizeButton() noexcept { return resetDefaultSizeButton; }
    juce::TextButton& getClearUndoButton() noexcept { return clearUndoButton; }
    juce::TextButton& getTimingOffsetButton() noexcept { return timingOffsetButton; }
    juce::Label& getTimingOffsetLabel() noexcept { return timingOffsetLabel; }
    const juce::TextEditor& getAboutText() const noexcept { return aboutText; }
    const juce::TextEditor& getBuildText() const noexcept { return buildText; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;
    // A click on the maker's logo opens the maker's web site.
    void mouseDown (const juce::MouseEvent&) override;
    juce::Rectangle<float> getLogoArea() const noexcept;

private:
    void setDefaultRatio (float ratio);

    KorvaneAudioProcessor& processor;
    InfoScreenHost& mainEditor;
    float screenHeight = 0.0f;
    const juce::Font* textFont;

    juce::TextButton closeButton { "CLOSE" }, resizeToDefaultButton { "RESIZE TO DEFAULT" },
        setCurrentAsDefaultButton { "SET CURRENT AS DEFAULT" }, resetDefaultSizeButton { "RESET DEFAULT SIZE" },
        clearUndoButton { "CLEAR UNDO HISTORY" }, timingOffsetButton { "DAW TIMING OFFSET" };
    juce::TextEditor aboutText, buildText;
    CrxPresetNameLabel timingOffsetLabel { "GlobalSamplesOffsetLabel", "0", 8, "+-01234567890" };
    bool timingOffsetEnabled = false;
    std::unique_ptr<juce::Drawable> logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoComponent)
};

} // namespace korvane
