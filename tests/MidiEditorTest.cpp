// Korvane MIDI's part of the main screen: the MIDI light that flashes with each accepted note,
// and the MIDI settings in the settings menu. Korvane itself shows neither.
#include "entry/ThisPlugin.h"
#include "EditorTestSupport.h"
#include "GateRenderer.h"
#include "KorvaneMidiSetup.h"

#include <thread>

using namespace korvane;
using korvane::testing::korvaneMidi;
using namespace testsupport;

namespace
{
std::vector<int> tickedMidiItems (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked && it.getItem().itemID >= 1000)
            ids.push_back (it.getItem().itemID);
    return ids;
}

bool hasMidiSubmenu (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().text == "MIDI Pattern Keys")
            return true;
    return false;
}

// Korvane MIDI prepared for blocks of 256 samples, with its main screen open.
struct MidiScreen
{
    KorvaneAudioProcessor processor { korvaneMidi() };
    bool prepared = (processor.setPlayConfigDetails (2, 2, 48000.0, 256), processor.prepareToPlay (48000.0, 256), true);
    LiveEditor editor { processor };
    MidiActivityLight* light = dynamic_cast<MidiActivityLight*> (editor.main.findControl ("MIDI"));
};

bool hasMenuItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().text == text)
            return true;
    return false;
}

void playNote (KorvaneAudioProcessor& processor, int key)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 10);
    processor.processBlock (buffer, midi);
}
} // namespace

TEST (MidiOnTheMainScreen, KorvaneShowsNoMidiLightOrSettings)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    EXPECT_EQ (e.main.findControl ("MIDI"), nullptr);
    EXPECT_FALSE (hasMidiSubmenu (e.main.buildSettingsMenu()));
}

TEST (MidiOnTheMainScreen, TheLightFlashesForPatternKeysOnly)
{
    MidiScreen screen;
    auto& processor = screen.processor;
    auto& e = screen.editor;
    auto* light = screen.light;
    ASSERT_NE (light, nullptr);
    EXPECT_TRUE (light->isVisible());
    EXPECT_FALSE (light->getBounds().isEmpty());

    e.main.refreshTick();
    EXPECT_FALSE (light->isLit());

    playNote (processor, 50);   // no pattern key
    e.main.refreshTick();
    EXPECT_FALSE (light->isLit());

    playNote (processor, 38);   // pattern C
    e.main.refreshTick();
    EXPECT_TRUE (light->isLit());

    std::this_thread::sleep_for (std::chrono::milliseconds (250));
    e.main.refreshTick();
    EXPECT_FALSE (light->isLit()) << "a flash, not a lasting light";
}

TEST (MidiOnTheMainScreen, TheSettingsMenuSetsKeyTimingChannelAndKeyMode)
{
    KorvaneAudioProcessor processor { korvaneMidi() };
    LiveEditor e (processor);
    ASSERT_TRUE (hasMidiSubmenu (e.main.buildSettingsMenu()));
    EXPECT_EQ (tickedMidiItems (e.main.buildMidiMenu()), (std::vector<int> { 1036, 1202, 1300, 1400 }))
        << "C1, at the next beat, omni, latch";

    struct Case { int item; const char* status; };
    const Case cases[] = {
        { 1048, "C2 (48)" },
        { 1200, "at once" },
        { 1310, "channel 10" },
        { 1401, "a pattern plays while its key is held" },
        { 1402, "the gate plays only while a key is held" },
    };
    for (const auto& c : cases)
    {
        e.main.handleMenuResult (c.item);
        EXPECT_TRUE (e.status().contains (c.status)) << e.status();
    }
    const auto s = processor.getMidiPatternSettings();
    EXPECT_EQ (s.lowestKey, 48);
    EXPECT_EQ (s.timing, PatternSwitchTiming::atOnce);
    EXPECT_EQ (s.channel, 10);
    EXPECT_EQ (s.keyMode, PatternKeyMode::gate);
    EXPECT_EQ (tickedMidiItems (e.main.buildMidiMenu()), (std::vector<int> { 1048, 1200, 1310, 1402 }));
    EXPECT_TRUE (hasMenuItem (e.main.buildMidiMenu(), "Keys Play: Gate"));
    e.main.handleMenuResult (1403);   // no fourth mode
    EXPECT_EQ (processor.getMidiPatternSettings().keyMode, PatternKeyMode::gate);

    // The gate mode chosen in the menu is what the audio hears: no key held, the audio passes.
    korvane::testing::GateRenderer r (48000.0, 2, 512, korvaneMidi());
    LiveEditor e2 (r.processor);
    e2.main.handleMenuResult (1402);
    r.setSteps ({});
    const auto out = r.render (1024)[0];
    EXPECT_NEAR (out[1000], 1.0f, 1.0e-4f) << "pattern A is silent, yet the audio passes";
}

TEST (MidiOnTheMainScreen, WithoutATempoFromTheHostTheScreenSaysSo)
{
    // An LV2 host that leaves Korvane MIDI's MIDI input unconnected sends it no tempo either:
    // the MIDI light glows orange and says why, the tempo field says NO TEMPO; a block with a
    // tempo puts both back.
    MidiScreen screen;
    auto& processor = screen.processor;
    auto& e = screen.editor;
    auto* light = screen.light;
    ASSERT_NE (light, nullptr);
    const auto bpmText = [&e]
    {
        auto* label = dynamic_cast<juce::Label*> (e.main.findControl ("BPM Label"));
        return label != nullptr ? label->getText() : juce::String ("(no tempo field)");
    };

    playNote (processor, 50); // no play head at all
    e.main.refreshTick();
    EXPECT_TRUE (light->isWarning());
    EXPECT_TRUE (light->getTooltip().contains ("no tempo from the host"));
    EXPECT_EQ (bpmText(), "NO TEMPO");

    korvane::testing::TestPlayHead head;
    head.position = korvane::testing::TestPlayHead::playingAt (120.0, 0.0);
    processor.setPlayHead (&head);
    playNote (processor, 50);
    e.main.refreshTick();
    EXPECT_FALSE (light->isWarning());
    EXPECT_FALSE (light->getTooltip().contains ("no tempo"));
    EXPECT_EQ (bpmText(), "120.00 BPM");
    processor.setPlayHead (nullptr);
}
