#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"

#include <atomic>
#include <thread>

using namespace korvane;
using namespace korvane::testing;

// A host may restore a state on its own thread while the user edits in the editor. Both sides
// use the preset record and the undo history; neither may crash or corrupt them.
TEST (StateThreading, ARestoreOnAnotherThreadWhileTheEditorEditsIsSafe)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    juce::MemoryBlock chunks[2];
    {
        KorvaneAudioProcessor source { thisPlugin::setup() };
        source.loadFactoryPreset (8);
        source.getStateInformation (chunks[0]);
        source.loadFactoryPreset (23);
        source.getStateInformation (chunks[1]);
    }

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int n = 0; ! done.load() || n < 50; ++n)
        {
            const auto& chunk = chunks[n % 2];
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            p.getProgramName (0);
        }
    });

    const int mix = indexOf (p, "Mix");
    for (int n = 0; n < 300; ++n)
    {
        p.setParameterFromEditor (mix, (float) (n % 10) / 10.0f, true, true);
        p.shiftPattern (true, true, n % 2 == 0);
        if (n % 7 == 0) p.undo();
        if (n % 11 == 0) p.redo();
        if (n % 13 == 0) p.loadFactoryPreset (n % 28);
        if (n % 17 == 0) p.renamePresetFromEditor ("Take " + juce::String (n));
        p.getCurrentPresetName();
        p.canUndo();
    }
    done.store (true);
    host.join();

    // The record still mirrors every parameter once the threads are done.
    p.setStateInformation (chunks[1].getData(), (int) chunks[1].getSize());
    const auto record = p.getCurrentPreset();
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ (readPresetValue (record, p.getParameterList(), i), p.getParameterList().getParameter (i))
            << p.getParameterList().getParameterName (i);
}
