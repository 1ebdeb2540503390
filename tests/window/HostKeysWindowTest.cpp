// Keys in a host's window: the editor keeps only those a text field being edited takes; every
// other key (the space bar above all, the host's play and stop) is left to the host.
#include "entry/ThisPlugin.h"
#include "WindowDriver.h"

#include "presets/UserPresetFiles.h"

using namespace korvane;
using namespace windowtest;

namespace
{
const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');
}

TEST (HostKeysInAWindow, TheMainScreenLeavesEveryKeyItDoesNotUseToTheHost)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    screen.window().setSize (960, 540);
    auto& main = screen.main();

    // After a click on each kind of control, the control does not keep the keyboard, and the
    // space bar, arrows and Return change nothing in Korvane (in a host they go on to the
    // host's window: HostKeyboardFocusWindowTest).
    std::vector<juce::Component*> clicked { &main.getStepButton (3), &main.getPatternButton (2), &screen.live.control ("UNDO") };
    for (auto* c : clicked)
    {
        clickCentreOf (*c);
        EXPECT_FALSE (c->hasKeyboardFocus (true)) << c->getName();
        const int pattern = processor.getSelectedPattern();
        const auto steps = processor.getPatternStorage()[pattern].load();
        for (const auto& key : { space, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::leftKey),
                                 juce::KeyPress (juce::KeyPress::upKey), juce::KeyPress ('a', {}, 'a') })
            pressKey (screen.window(), key);
        EXPECT_EQ (processor.getSelectedPattern(), pattern);
        EXPECT_EQ (processor.getPatternStorage()[pattern].load().lengthType, steps.lengthType) << "the space bar pressed no step";
    }
}

TEST (HostKeysInAWindow, TheSaveDialogTakesTheSpaceBarAsASpace)
{
    const auto folder = UserPresetFiles::defaultPresetsFolder();
    folder.deleteRecursively();
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    screen.window().setSize (960, 540);

    clickCentreOf (screen.live.button ("SAVE"));
    for (const auto& key : { juce::KeyPress ('M', {}, 'M'), juce::KeyPress ('y', {}, 'y'), space, juce::KeyPress ('S', {}, 'S') })
        EXPECT_TRUE (pressKey (screen.window(), key)) << key.getTextDescription();
    EXPECT_EQ (screen.main().getSaveDialog().getNameEditor().getText(), "My S");
    pressKey (screen.window(), juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (folder.getChildFile ("My S.q7p").existsAsFile());
    EXPECT_EQ (processor.getCurrentPresetName(), "My S");
    folder.deleteRecursively();
}

