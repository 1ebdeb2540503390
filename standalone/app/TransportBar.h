#pragma once

#include "standalone/StandaloneTransport.h"
#include "standalone/TapTempo.h"
#include "standalone/app/TempoField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{

// The strip above the plug-in's editor in the Standalone window: play and stop, tempo (typed
// or dragged; what a typed text came to shows in the message line), tap tempo, the position in bars and beats, the input (device or a looped file),
// the audio device settings, and a line for messages.
class TransportBar : public juce::Component,
                     private juce::Timer
{
public:
    static constexpr int height = 64;
    // The narrowest width at which every control of the bar fits.
    static constexpr int minimumWidth = 640;

    explicit TransportBar (StandaloneTransport& transport);
    ~TransportBar() override;

    // Set by the window.
    std::function<void()> onPlayStateChanged, onTempoChanged, onOpenFile, onAudioSettings;
    std::function<void (bool useFile)> onInputChanged;

    void setUseFileInput (bool useFile);
    // What plays, beside Open File...: the file's name, or that the device input plays.
    void setFileName (const juce::String& name);
    void showDeviceInputPlays();
    // A message for the user; an error shows in red until the next message.
    void showMessage (const juce::String& text, bool isError);

    void togglePlay();
    void refreshFromTransport();

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    StandaloneTransport& transport;
    TapTempo tapTempo;

    juce::TextButton playButton { "Play" }, tapButton { "Tap" }, openButton { "Open File..." },
        audioButton { "Audio Settings..." };
    TempoField tempoSlider;
    // The tempo's message line shows what a typed text came to; the change that follows it
    // says nothing more.
    bool typedTempoShown = false;
    juce::Label positionLabel, fileLabel, messageLabel;
    juce::ComboBox inputBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransportBar)
};

} // namespace korvane
