// Values a host sets (its generic controls or an automation lane) meet the editor's SAVE, UNDO,
// REDO and preset loads, each clicked or typed in a window: what the host set plays on.
#include "entry/ThisPlugin.h"
#include "WindowDriver.h"

#include "presets/PresetRecord.h"
#include "presets/UserPresetFiles.h"

#include <functional>

using namespace korvane;
using namespace windowtest;

namespace
{
constexpr float hostHold = 0.63f;          // about 40 %
constexpr float hostPattern = 3.0f / 7.0f; // pattern D

// A value from the host, as the format wrappers hand it over: the parameter takes it, and the
// plug-in's own listeners hear of it.
void hostSets (KorvaneAudioProcessor& p, const juce::String& name, float value)
{
    auto* parameter = p.getParameters()[p.getParameterList().indexOf (name)];
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}

float hostReads (KorvaneAudioProcessor& p, const juce::String& name)
{
    return p.getParameters()[p.getParameterList().indexOf (name)]->getValue();
}

// A click, then the editor's next refresh (every 70 ms), which enables UNDO and REDO as the
// history allows, as a user sees it before the next click.
void clickOn (EditorOnScreen& screen, juce::Component& c)
{
    clickCentreOf (c);
    screen.main().refreshTick();
}

void clickOn (EditorOnScreen& screen, const juce::String& button)
{
    clickOn (screen, screen.live.button (button));
}

void typeText (juce::Component& window, const juce::String& text)
{
    for (auto c : text)
        pressKey (window, juce::KeyPress ((int) c, {}, c));
}

struct Fixture
{
    Fixture()
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }
    ~Fixture() { folder.deleteRecursively(); }
    juce::File folder = UserPresetFiles::defaultPresetsFolder();
};
} // namespace

TEST (HostChangesInAWindow, SaveUndoRedoAndPresetLoadsKeepWhatTheHostSet)
{
    struct Case
    {
        const char* what;
        std::function<void (EditorOnScreen&)> clicks;
    };
    const Case cases[] = {
        { "step click, UNDO", [] (auto& s) { clickOn (s, s.main().getStepButton (0)); clickOn (s, "UNDO"); } },
        { "step click, UNDO, REDO", [] (auto& s)
          { clickOn (s, s.main().getStepButton (0)); clickOn (s, "UNDO"); clickOn (s, "REDO"); } },
        { "NEXT, UNDO", [] (auto& s) { clickOn (s, "NEXT"); clickOn (s, "UNDO"); } },
        { "SAVE, a name, Return", [] (auto& s)
          {
              clickOn (s, "SAVE");
              typeText (s.window(), "Host Kept");
              pressKey (s.window(), juce::KeyPress (juce::KeyPress::returnKey));
          } },
    };

    for (const auto& c : cases)
    {
        Fixture fixture;
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        EditorOnScreen screen (processor);
        screen.window().setSize (960, 540);
        const float stepBefore = processor.getStepLength (0);

        hostSets (processor, "Hold", hostHold);
        hostSets (processor, "PatternSelect", hostPattern);
        c.clicks (screen);

        EXPECT_EQ (hostReads (processor, "Hold"), hostHold) << c.what;
        EXPECT_EQ (hostReads (processor, "PatternSelect"), hostPattern) << c.what;
        EXPECT_EQ (processor.getSelectedPattern(), 3) << c.what << ": the pattern that plays";
        if (juce::String (c.what) == "step click, UNDO")
        {
            EXPECT_EQ (processor.getStepLength (0), stepBefore) << c.what << ": the click was taken back";
        }
        if (juce::String (c.what) == "step click, UNDO, REDO")
        {
            EXPECT_NE (processor.getStepLength (0), stepBefore) << c.what << ": the click was made again";
        }
        if (juce::String (c.what).startsWith ("SAVE"))
        {
            EXPECT_EQ (screen.live.status(), "SAVE: OK, user preset was saved !");
            const auto saved = UserPresetFiles::readPresetFile (fixture.folder.getChildFile ("Host Kept.q7p"));
            ASSERT_TRUE (saved.isValid());
            auto& list = processor.getParameterList();
            EXPECT_EQ (readPresetValue (saved, list, list.indexOf ("Hold")), hostHold);
            EXPECT_EQ (readPresetValue (saved, list, list.indexOf ("PatternSelect")), hostPattern);
            EXPECT_EQ (processor.getCurrentPresetName(), "Host Kept");
        }
    }
}

// A save names the preset, a step UNDO takes back; the UNDO button lights with the save itself,
// not only when something else (a value from the host) happens to refresh it.
TEST (HostChangesInAWindow, UndoLightsWithTheSaveAndTakesBackOnlyItsName)
{
    Fixture fixture;
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    screen.window().setSize (960, 540);
    screen.main().refreshTick();
    auto& undo = screen.live.button ("UNDO");
    ASSERT_FALSE (undo.isEnabled()) << "nothing to undo in a fresh instance";

    clickOn (screen, "SAVE");
    typeText (screen.window(), "Lit");
    pressKey (screen.window(), juce::KeyPress (juce::KeyPress::returnKey));
    screen.main().refreshTick();
    EXPECT_TRUE (undo.isEnabled()) << "the save's new name is a step";

    hostSets (processor, "Hold", hostHold);
    clickOn (screen, "UNDO");
    EXPECT_EQ (processor.getCurrentPresetName(), "Default");
    EXPECT_EQ (hostReads (processor, "Hold"), hostHold) << "the host's value plays on";
    EXPECT_FALSE (undo.isEnabled());
}
