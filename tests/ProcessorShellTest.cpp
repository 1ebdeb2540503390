/*
 * Tests what a host sees of the processor: its name, channel names and MIDI flags, and the bus
 * layouts it accepts. It also checks the parameter objects and how they line up with the
 * processor's parameter list. Host automation is followed into both the engine and the list. The
 * single program is named after the preset, and editor step calls act on the selected pattern.
 */
#include "entry/ThisPlugin.h"
#include "plugin/KorvaneAudioProcessor.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST (ProcessorShell, PresentsItsIdentityAndChannelNames)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    EXPECT_EQ (p.getName(), "Korvane");
    // Channel names are numbers that start at 1.
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getInputChannelName (1), "2");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST (ProcessorShell, AcceptsOnlyStereoAndMonoWithMatchingSides)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    using Set = juce::AudioChannelSet;
    // Builds a layout with one input bus and one output bus, so each case tests a single pairing
    // of sides.
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
    // A disabled input is refused even with a stereo output.
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));
}

TEST (ProcessorShell, HostSeesThreeHundredFiftyParameterObjects)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 350);
    // The bypass parameter is the first host object.
    EXPECT_EQ (p.getBypassParameter(), params[0]);

    juce::StringArray ids;
    for (int i = 0; i < params.size(); ++i)
    {
        auto* param = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (param, nullptr);
        // Host object i must have the name and default of list entry i, so a host index and a list
        // index point to the same parameter.
        EXPECT_EQ (param->getParameterIndex(), i);
        EXPECT_EQ (param->getName (100), p.getParameterList().getParameterName (i));
        EXPECT_EQ (param->getDefaultValue(), p.getParameterList().getParameterDefaultValue (i));
        // This is the largest int, which JUCE reports as the default step count for a continuous
        // parameter.
        EXPECT_EQ (param->getNumSteps(), 2147483647);
        EXPECT_TRUE (param->isAutomatable());
        EXPECT_FALSE (param->isMetaParameter());
        ids.add (param->paramID);
    }
    // Duplicates are removed and the count is checked again, so every one of the 350 IDs is
    // unique.
    ids.removeDuplicates (false);
    EXPECT_EQ (ids.size(), 350);
    EXPECT_EQ (params[10]->getCurrentValueAsText(), "2 %");
    EXPECT_EQ (params[349]->getName (100), "reserved");
    EXPECT_EQ (params[4]->getText (0.25f, 100), "-6.0dB");
    EXPECT_NEAR (params[4]->getValueForText ("-6.0dB"), 0.25f, 1e-6);
    EXPECT_NEAR (params[3]->getValueForText ("40 %"), 0.4f, 1e-6);
}

TEST (ProcessorShell, HostAutomationReachesTheEngineAndTheList)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // One host call must update both the engine's flag and the list value.
    p.getParameters()[1]->setValue (1.0f);
    EXPECT_TRUE (p.getEngineParameters().muteAll.get());
    EXPECT_EQ (p.getParameterList().getParameter (1), 1.0f);
}

TEST (ProcessorShell, ProgramIsNamedAfterThePresetAndNeverEmpty)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    EXPECT_FALSE (p.getProgramName (0).isEmpty());
    // There is only one program, so asking for program 5 leaves the current program at 0.
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    p.changeProgramName (0, "My Groove");
    EXPECT_EQ (p.getProgramName (0), "My Groove");
    p.setParameterFromEditor (3, 0.3f, true, true);
    EXPECT_EQ (p.getProgramName (0), "My Groove*");
}

TEST (ProcessorShell, EditorStepOperationsAddressTheSelectedPattern)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.selectPattern (2);
    EXPECT_EQ (p.getSelectedPattern(), 2);
    // Step 5 of the selected pattern lands on the parameter named StepLength-05-C. The getters
    // take indices from 0, and out-of-range indices read as 0.
    p.setStepLength (5, 0.75f);
    p.setStepVolume (16, 0.25f);
    auto& list = p.getParameterList();
    EXPECT_EQ (list.getParameter (list.indexOf ("StepLength-05-C")), 0.75f);
    EXPECT_EQ (p.getStepLength (4), 0.875f);
    EXPECT_EQ (p.getStepVolume (15), 0.25f);
    EXPECT_EQ (p.getStepVolume (16), 0.0f);
    EXPECT_EQ (p.getStepLength (-1), 0.0f);
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 4);
    EXPECT_TRUE (p.isPresetModified());
}
