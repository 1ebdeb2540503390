// Korvane MIDI on the main screen: the MIDI light under the pattern buttons, which lights with
// every note or program change that chooses or restarts a pattern, and the MIDI settings menu
// (the lowest pattern key, when a switch takes effect, the channel listened to, how a key plays).
#include "editor/MainEditorComponent.h"

#include "plugin/KorvaneAudioProcessor.h"

namespace korvane
{

namespace
{
    // Result ids of the MIDI menu: each range start plus the chosen value. All are above the
    // settings menu's ids.
    enum MidiMenuItem
    {
        firstLowestKeyItem = 1000,   // + the key, 0..119
        firstTimingItem = 1200,      // + PatternSwitchTiming
        firstChannelItem = 1300,     // + 0 (omni) .. 16
        firstKeyModeItem = 1400      // + PatternKeyMode
    };

    constexpr juce::int64 lightTime = 150;   // ms a light stays on after a message

    // For example, key 60 gives "C3 (60)".
    juce::String noteName (int key)
    {
        // Middle C is C3, as hosts' piano rolls name it.
        return juce::MidiMessage::getMidiNoteName (key, true, true, 3) + " (" + juce::String (key) + ")";
    }

    // Values outside the enum give an empty name.
    const char* timingName (PatternSwitchTiming t)
    {
        switch (t)
        {
            case PatternSwitchTiming::atOnce:       return "At Once";
            case PatternSwitchTiming::nextStep:     return "At The Next Step";
            case PatternSwitchTiming::nextBeat:     return "At The Next Beat";
            case PatternSwitchTiming::endOfPattern: return "At The End Of The Pattern";
        }
        return "";
    }

    const char* keyModeName (PatternKeyMode m)
    {
        switch (m)
        {
            case PatternKeyMode::latch:     return "Latch";
            case PatternKeyMode::momentary: return "Momentary";
            case PatternKeyMode::gate:      return "Gate";
        }
        return "";
    }

    // What each mode does, in the menu and in the status line.
    const char* keyModeText (PatternKeyMode m)
    {
        switch (m)
        {
            case PatternKeyMode::latch:     return "a key switches, the pattern stays";
            case PatternKeyMode::momentary: return "a pattern plays while its key is held";
            case PatternKeyMode::gate:      return "the gate plays only while a key is held";
        }
        return "";
    }

    // The omni value gets its own name; any other value is shown as "Channel n".
    juce::String channelName (int channel)
    {
        return channel == MidiPatternSettings::omni ? juce::String ("Omni (All Channels)") : "Channel " + juce::String (channel);
    }
}

// The light is only made in MIDI pattern mode; other code checks it for null. The seen count
// starts at the processor's current count, so messages from before the editor opened do not light
// it.
void MainEditorComponent::createMidiLight()
{
    if (! processor.playsPatternsFromMidi())
        return;
    midiLight = std::make_unique<MidiActivityLight>();
    midiLight->setTooltip ("MIDI: lights with each note or program change that switches or restarts a pattern "
                           "(click for the MIDI settings)");
    midiLight->onClick = [this] { showMidiMenu(); };
    midiMessagesSeen = processor.getAcceptedMidiCount();
    addAndMakeVisible (*midiLight);
}

// Each call compares the processor's count of accepted messages with the last one seen. A change
// sets the off time to now + 150 ms, and the light is lit until then: a count change at 1000 ms
// keeps it lit through 1149 ms. The warning shows when no tempo is received.
void MainEditorComponent::updateMidiLight()
{
    if (midiLight == nullptr)
        return;
    const auto t = juce::Time::getCurrentTime().toMilliseconds();
    const auto count = processor.getAcceptedMidiCount();
    if (count != midiMessagesSeen)
    {
        midiMessagesSeen = count;
        midiLightOffTime = t + lightTime;
    }
    midiLight->setLit (t < midiLightOffTime);
    midiLight->setWarning (! processor.receivesTempo());
}

juce::PopupMenu MainEditorComponent::buildMidiMenu() const
{
    const auto settings = processor.getMidiPatternSettings();

    // The lowest key, an octave to a submenu; the eight pattern keys and the restart key above
    // them must fit below key 128.
    juce::PopupMenu keys;
    // One submenu per octave of 12 keys, the last one cut at highestLowestKey. If that is 119,
    // there are ten submenus, from 0..11 to 108..119.
    for (int octaveStart = 0; octaveStart <= MidiPatternSettings::highestLowestKey; octaveStart += 12)
    {
        juce::PopupMenu octave;
        const int last = std::min (octaveStart + 11, MidiPatternSettings::highestLowestKey);
        for (int key = octaveStart; key <= last; ++key)
            octave.addItem (firstLowestKeyItem + key, noteName (key), true, key == settings.lowestKey);
        // Ticks the octave submenu that holds the current lowest key.
        const bool holdsCurrent = settings.lowestKey >= octaveStart && settings.lowestKey <= last;
        keys.addSubMenu (juce::MidiMessage::getMidiNoteName (octaveStart, true, true, 3) + " ... "
                             + juce::MidiMessage::getMidiNoteName (last, true, true, 3),
                         octave, true, nullptr, holdsCurrent);
    }

    juce::PopupMenu timing;
    for (int t = 0; t < numPatternSwitchTimings; ++t)
        timing.addItem (firstTimingItem + t, timingName ((PatternSwitchTiming) t), true, (int) settings.timing == t);

    juce::PopupMenu channels;
    // 17 choices, 0 through 16, matching the channel range in handleMidiMenuResult.
    for (int c = 0; c <= 16; ++c)
        channels.addItem (firstChannelItem + c, channelName (c), true, settings.channel == c);

    juce::PopupMenu keyModes;
    for (int m = 0; m < numPatternKeyModes; ++m)
        keyModes.addItem (firstKeyModeItem + m,
                          juce::String (keyModeName ((PatternKeyMode) m)) + " (" + keyModeText ((PatternKeyMode) m) + ")",
                          true, (int) settings.keyMode == m);

    juce::PopupMenu menu;
    // Eight pattern keys from the lowest key upward, then the restart key. For example, lowest key
    // 36 gives patterns on 36..43 and restart on 44.
    menu.addSectionHeader ("Patterns A-H: " + noteName (settings.lowestKey) + " ... " + noteName (settings.lowestKey + 7)
                           + ", restart: " + noteName (settings.lowestKey + 8));
    menu.addSubMenu ("Lowest Pattern Key: " + noteName (settings.lowestKey), keys);
    menu.addSubMenu (juce::String ("Switch Patterns: ") + timingName (settings.timing), timing);
    menu.addSubMenu ("MIDI Channel: " + channelName (settings.channel), channels);
    menu.addSubMenu (juce::String ("Keys Play: ") + keyModeName (settings.keyMode), keyModes);
    return menu;
}

// Returns false for ids that are not MIDI items, so that handleMenuResult treats them as its own.
// Ranges are tested from the top down. Gaps between ranges, a channel above 16, a timing past the
// count or a key above highestLowestKey all return false without changing anything.
bool MainEditorComponent::handleMidiMenuResult (int result)
{
    if (result < firstLowestKeyItem || result >= firstKeyModeItem + numPatternKeyModes)
        return false;

    // The current settings are copied, one field is changed, and the whole set is written back.
    auto settings = processor.getMidiPatternSettings();
    juce::String message;
    if (result >= firstKeyModeItem)
    {
        settings.keyMode = (PatternKeyMode) (result - firstKeyModeItem);
        message = juce::String ("OK: ") + keyModeText (settings.keyMode) + " !";
    }
    else if (result > firstChannelItem + 16)
    {
        return false;
    }
    else if (result >= firstChannelItem)
    {
        settings.channel = result - firstChannelItem;
        message = "OK: patterns now follow MIDI on " + channelName (settings.channel).toLowerCase() + " !";
    }
    else if (result >= firstTimingItem)
    {
        if (result - firstTimingItem >= numPatternSwitchTimings)
            return false;
        settings.timing = (PatternSwitchTiming) (result - firstTimingItem);
        message = juce::String ("OK: a pattern chosen from MIDI now starts ") + juce::String (timingName (settings.timing)).toLowerCase() + " !";
    }
    else
    {
        if (result - firstLowestKeyItem > MidiPatternSettings::highestLowestKey)
            return false;
        settings.lowestKey = result - firstLowestKeyItem;
        message = "OK: pattern A is now on " + noteName (settings.lowestKey) + " !";
    }
    processor.setMidiPatternSettings (settings);
    setStatusTransient (message);
    return true;
}

} // namespace korvane
