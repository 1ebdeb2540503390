// What a user sees after a host reopens a project, and what the host hears from the plug-in
// while it edits: the first UNDO takes back only the user's own change, the host is never
// called while the preset lock is held, and a Stop pressed during a block stays pressed.
#include "entry/ThisPlugin.h"
#include "GateRenderer.h"
#include "PresetTestSupport.h"

#include <future>
#include <thread>

using namespace korvane;
using namespace korvane::testing;

namespace
{
    using ProjectRestore = UserPresetFolderTest;

    juce::MemoryBlock projectState()
    {
        KorvaneAudioProcessor project { thisPlugin::setup() };
        project.loadFactoryPreset (3);
        edit (project, "Mix", 0.3f);
        edit (project, "Swing", 0.6f);
        edit (project, PluginParameterList::stepLengthName (5, 0), 0.875f);
        juce::MemoryBlock chunk;
        project.getStateInformation (chunk);
        return chunk;
    }

    std::array<float, 300> allValues (KorvaneAudioProcessor& p)
    {
        std::array<float, 300> v {};
        for (int i = 0; i < 300; ++i)
            v[(size_t) i] = p.getParameterList().getParameter (i);
        return v;
    }
}

TEST_F (ProjectRestore, FirstUndoAfterOpeningAProjectTakesBackOnlyTheUsersChange)
{
    const auto chunk = projectState();
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto opened = allValues (p);
    const auto openedName = p.getCurrentPresetName();
    EXPECT_FALSE (p.canUndo()) << "opening a project is not an edit to take back";

    edit (p, "Mix", 0.7f);
    p.undo();
    EXPECT_EQ (allValues (p), opened);
    EXPECT_EQ (p.getCurrentPresetName(), openedName);
    EXPECT_FALSE (p.canUndo());

    p.undo(); // nothing left: the project stays as it was opened
    EXPECT_EQ (allValues (p), opened);
}

TEST_F (ProjectRestore, RedoAfterARestoreNeverReplaysAnEditFromBeforeIt)
{
    // An edit undone back to the start leaves a REDO and no UNDO; then the host restores.
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.9f);
    p.undo();
    ASSERT_FALSE (p.canUndo());
    ASSERT_TRUE (p.canRedo());

    const auto chunk = projectState();
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto restored = allValues (p);
    EXPECT_FALSE (p.canRedo());
    p.redo();
    EXPECT_EQ (allValues (p), restored);
}

TEST_F (ProjectRestore, ARestoreAfterEditsIsAnUndoStepOfItsOwn)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Swing", 0.9f);
    const auto beforeRestore = allValues (p);

    const auto chunk = projectState();
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto restored = allValues (p);
    edit (p, "Mix", 0.7f);

    p.undo();
    EXPECT_EQ (allValues (p), restored) << "the user's edit alone";
    p.undo();
    EXPECT_EQ (allValues (p), beforeRestore) << "then the restore as a whole";
    p.undo();
    EXPECT_EQ (valueOf (p, "Swing"), 0.15f);
}

TEST_F (ProjectRestore, TheHostIsToldOfChangesOnlyAfterThePresetLockIsReleased)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };

    // A host listener that, like a host thread holding its own lock, needs the plug-in's
    // preset lock from another thread before it can return.
    struct HostListener : juce::AudioProcessorParameter::Listener
    {
        KorvaneAudioProcessor& processor;
        int calls = 0, blocked = 0;
        explicit HostListener (KorvaneAudioProcessor& pr) : processor (pr) {}
        void parameterValueChanged (int, float) override
        {
            ++calls;
            // Detached, so that a lock held here makes the test fail instead of hanging it.
            auto done = std::make_shared<std::promise<void>>();
            auto finished = done->get_future();
            std::thread ([&pr = processor, done] { pr.getCurrentPresetName(); done->set_value(); }).detach();
            if (finished.wait_for (std::chrono::seconds (2)) != std::future_status::ready)
                ++blocked;
        }
        void parameterGestureChanged (int, bool) override {}
    } listener (p);

    for (const char* name : { "Mix", "Swing", "PatternSelect" })
        p.getHostParameter (indexOf (p, name))->addListener (&listener);

    edit (p, "Mix", 0.4f);
    p.selectPattern (2);
    p.loadFactoryPreset (5);
    p.undo();

    for (const char* name : { "Mix", "Swing", "PatternSelect" })
        p.getHostParameter (indexOf (p, name))->removeListener (&listener);

    EXPECT_GE (listener.calls, 4);
    EXPECT_EQ (listener.blocked, 0);
}

TEST (ProcessorShell, AStopPressedDuringABlockIsNotUndoneByThatBlock)
{
    GateRenderer r;
    auto& p = r.processor;

    // The Stop arrives while the block that saw the host start is being processed.
    struct StopDuringBlock : WaveDisplayReceiver
    {
        KorvaneAudioProcessor* processor = nullptr;
        bool pressed = false;
        void setRunning (bool running) noexcept override
        {
            if (running && ! pressed)
            {
                pressed = true;
                processor->setInternalValue ("viIsRunningState", juce::var (false));
            }
        }
        void setSamplesPerBeat (float) noexcept override {}
        void restartCycle() noexcept override {}
        void pushPeak (float) noexcept override {}
    } display;
    display.processor = &p;
    p.setWaveDisplay (&display);

    r.render (512);
    p.setWaveDisplay (nullptr);

    ASSERT_TRUE (display.pressed);
    EXPECT_FALSE ((bool) p.getInternalValues().getValue ("viIsRunningState"));
    EXPECT_FALSE (p.getEngineControls().running.load());
}
