// Korvane MIDI's MIDI light in a window: a click through the window's peer opens the MIDI
// settings menu.
#include "entry/ThisPlugin.h"
#include "WindowDriver.h"
#include "../KorvaneMidiSetup.h"

using namespace korvane;
using namespace windowtest;

TEST (MidiLightInAWindow, AClickOpensTheMidiSettings)
{
    KorvaneAudioProcessor processor { korvane::testing::korvaneMidi() };
    EditorOnScreen screen (processor);
    screen.window().setSize (960, 540);
    auto& main = screen.main();

    auto* light = main.findControl ("MIDI");
    ASSERT_NE (light, nullptr);
    ASSERT_TRUE (light->isShowing());
    // Nothing is modal before the click, so the count of one checked after it can only come from
    // the menu the click opens.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // clickAt takes a point in main's coordinates, so the light's centre is mapped from the light
    // into main.
    clickAt (main, main.getLocalPoint (light, light->getLocalBounds().getCentre()));
    deliverPostedMessages();

    EXPECT_TRUE (main.isPopupMenuOpen());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1) << "the MIDI menu is open";
    // The menu is closed so no modal component outlives the test, and the posted messages then let
    // the closing finish.
    juce::PopupMenu::dismissAllActiveMenus();
    deliverPostedMessages();
}
