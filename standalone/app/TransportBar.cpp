/*
 * The strip of controls above the editor, each wired either to the shared StandaloneTransport or
 * to a std::function the window sets. A 30 Hz timer calls refreshFromTransport, which keeps the
 * play button, the tempo and the bar position in line with the transport. That includes tempo
 * changes made elsewhere. The tempo flows from the slider through onValueChange into the
 * transport. A typed tempo shows its own message through onTyped and raises typedTempoShown, so
 * the value change that follows does not overwrite that message.
 */
#include "standalone/app/TransportBar.h"

#include <utility>

namespace korvane
{

TransportBar::TransportBar (StandaloneTransport& t) : transport (t)
{
    // The button's state comes only from the transport, in refreshFromTransport, so a click cannot
    // leave it out of step.
    playButton.setClickingTogglesState (false);
    playButton.setTooltip ("PLAY: start from bar 1, or stop (space bar)");
    playButton.onClick = [this] { togglePlay(); };
    addAndMakeVisible (playButton);

    tempoSlider.setValue (transport.getTempo(), juce::dontSendNotification);
    // Runs while the typed text is read, before the slider applies the value.
    tempoSlider.onTyped = [this] (const TypedTempo& typed)
    {
        showMessage (typed.message, typed.refused);
        typedTempoShown = true;
    };
    tempoSlider.onValueChange = [this]
    {
        transport.setTempo (tempoSlider.getValue());
        // Every change of the tempo (dragged, tapped, the wheel) shows on the message line.
        if (! std::exchange (typedTempoShown, false))
            showMessage ("TEMPO: " + TypedTempo::describe (transport.getTempo()), false);
        if (onTempoChanged) onTempoChanged();
    };
    addAndMakeVisible (tempoSlider);

    tapButton.setTooltip ("TAP: tap the beat to set the tempo");
    tapButton.onClick = [this]
    {
        // Seconds from the hi-res millisecond counter. The slider changes only when tap yields a
        // tempo, and then through onValueChange, which sets the transport.
        if (const auto bpm = tapTempo.tap (juce::Time::getMillisecondCounterHiRes() / 1000.0))
            tempoSlider.setValue (juce::jlimit (StandaloneTransport::minTempo, StandaloneTransport::maxTempo, *bpm));
    };
    addAndMakeVisible (tapButton);

    positionLabel.setJustificationType (juce::Justification::centred);
    positionLabel.setTooltip ("POSITION: bar and beat");
    addAndMakeVisible (positionLabel);

    inputBox.setName ("Input");
    // Id 1 is the device input and id 2 the looped file; onChange reports useFile as id == 2.
    inputBox.addItem ("Device input", 1);
    inputBox.addItem ("Looped file", 2);
    inputBox.setSelectedId (1, juce::dontSendNotification);
    inputBox.setTooltip ("INPUT: the audio device's input, or an audio file played in a loop");
    inputBox.onChange = [this] { if (onInputChanged) onInputChanged (inputBox.getSelectedId() == 2); };
    addAndMakeVisible (inputBox);

    openButton.setTooltip ("OPEN FILE: a WAV or AIFF file to play in a loop (or drop one on the window)");
    openButton.onClick = [this] { if (onOpenFile) onOpenFile(); };
    addAndMakeVisible (openButton);

    fileLabel.setMinimumHorizontalScale (0.5f);
    addAndMakeVisible (fileLabel);

    audioButton.setTooltip ("AUDIO SETTINGS: choose the audio device");
    audioButton.onClick = [this] { if (onAudioSettings) onAudioSettings(); };
    addAndMakeVisible (audioButton);

    messageLabel.setName ("Message");
    messageLabel.setMinimumHorizontalScale (0.5f);
    addAndMakeVisible (messageLabel);

    setSize (760, height);
    // Fills in the button text and position before the first timer tick.
    refreshFromTransport();
    startTimerHz (30);
}

TransportBar::~TransportBar() = default;

void TransportBar::togglePlay()
{
    transport.togglePlay();
    refreshFromTransport();
    if (onPlayStateChanged) onPlayStateChanged();
}

void TransportBar::refreshFromTransport()
{
    playButton.setButtonText (transport.isPlaying() ? "Stop" : "Play");
    playButton.setToggleState (transport.isPlaying(), juce::dontSendNotification);
    // Skipped while the mouse is down, so polling does not fight a drag in progress. Otherwise a
    // tempo set elsewhere is adopted without notifying, so it is not sent back into the transport.
    if (tempoSlider.getValue() != transport.getTempo() && ! tempoSlider.isMouseButtonDown())
    {
        tempoSlider.setValue (transport.getTempo(), juce::dontSendNotification);
        showMessage ("TEMPO: " + TypedTempo::describe (transport.getTempo()), false);
    }
    positionLabel.setText ("Bar " + StandaloneTransport::barsAndBeats (transport.getDisplayPpq()), juce::dontSendNotification);
}

void TransportBar::setUseFileInput (bool useFile)
{
    // No notification, so the window setting the box does not call onInputChanged back.
    inputBox.setSelectedId (useFile ? 2 : 1, juce::dontSendNotification);
}

void TransportBar::setFileName (const juce::String& name)
{
    fileLabel.setText (name.isEmpty() ? "(no file)" : name, juce::dontSendNotification);
}

void TransportBar::showDeviceInputPlays()
{
    fileLabel.setText ("(device input)", juce::dontSendNotification);
}

void TransportBar::showMessage (const juce::String& text, bool isError)
{
    messageLabel.setColour (juce::Label::textColourId, isError ? juce::Colours::orangered : juce::Colours::lightgrey);
    messageLabel.setText (text, juce::dontSendNotification);
}

void TransportBar::timerCallback()
{
    refreshFromTransport();
}

void TransportBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202428));
}

void TransportBar::resized()
{
    // With a height of 64, each row is 28 px tall. At a width of 760 the inner width is 752; the
    // fixed pieces of the top row take 366 on the left and 136 on the right, which leaves 250, so
    // the input box gets 130.
    auto r = getLocalBounds().reduced (4, 2);
    auto top = r.removeFromTop (r.getHeight() / 2).reduced (0, 1);
    auto bottom = r.reduced (0, 1);

    playButton.setBounds (top.removeFromLeft (64));
    top.removeFromLeft (6);
    tempoSlider.setBounds (top.removeFromLeft (140));
    top.removeFromLeft (6);
    tapButton.setBounds (top.removeFromLeft (48));
    top.removeFromLeft (6);
    positionLabel.setBounds (top.removeFromLeft (90));
    top.removeFromLeft (6);
    audioButton.setBounds (top.removeFromRight (130));
    top.removeFromRight (6);
    inputBox.setBounds (top.removeFromLeft (juce::jmin (130, top.getWidth())));

    openButton.setBounds (bottom.removeFromLeft (100));
    bottom.removeFromLeft (6);
    // The file name gets at most half of what is left; at 760 wide that is min(220, 646/2) = 220,
    // and the message line keeps the remaining 426.
    fileLabel.setBounds (bottom.removeFromLeft (juce::jmin (220, bottom.getWidth() / 2)));
    messageLabel.setBounds (bottom);
}

} // namespace korvane
