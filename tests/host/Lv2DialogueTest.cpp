// What an LV2 host and Korvane say to each other, through the built bundle's library loaded as
// an LV2 host loads it (lv2_descriptor, features, ports, run) in this process: the messages a
// host sends on the control port (patch:Get, patch:Set), its bypass switch (the "enabled"
// port), its state save and restore, and every patch:Set the plug-in writes back on its
// notification port, which is all a host knows of the plug-in's values.
// The bundle is named by KORVANE_LV2_BUNDLE.
#include "Lv2TestHost.h"

namespace
{
using namespace lv2host;

// Korvane's stored parameters in host order: 28 global ones, then 34 for each pattern A to H.
std::vector<std::string> storedParameterNames()
{
    std::vector<std::string> names { "Bypass", "MuteAll", "InputGain", "Mix", "OutputGain", "Attack",
        "Hold", "Decay", "Sustain", "Release", "Swing", "MakeUpGain", "TimeOffset", "ShortStepLength",
        "LongStepLength", "LowpassActive", "LowpassCutoff", "LowpassReso", "DriveActive", "DriveInputGain",
        "DriveOutputGain", "EchoActive", "EchoLevel", "EchoFeedback", "EchoTypeNormal", "EchoTypeTriplet",
        "EchoPingPong", "PatternSelect" };
    for (char letter = 'A'; letter <= 'H'; ++letter)
    {
        names.push_back (std::string ("PatternLength-") + letter);
        names.push_back (std::string ("TripletMode-") + letter);
        for (int step = 1; step <= 16; ++step)
        {
            const std::string nn = (step < 10 ? "0" : "") + std::to_string (step);
            names.push_back ("StepLength-" + nn + "-" + letter);
            names.push_back ("StepVolume-" + nn + "-" + letter);
        }
    }
    return names;
}

class Lv2Dialogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (bundlePath().empty())
            GTEST_SKIP() << "KORVANE_LV2_BUNDLE names no bundle";
        plugin = std::make_unique<Lv2Instance> (bundlePath());
        ASSERT_TRUE (plugin->isRunning());
    }

    std::unique_ptr<Lv2Instance> plugin;
    const std::vector<std::string> stored = storedParameterNames();
};

// Every stored parameter's value appears exactly once in `reply`, with the `expected` values,
// and nothing else: the reserved indices are not offered to LV2 hosts.
void expectEveryStoredValue (const Reply& reply, const std::vector<std::string>& stored,
                             const std::map<std::string, float>& expected)
{
    for (const auto& name : stored)
    {
        EXPECT_EQ (reply.count (name), 1) << name;
        if (const auto it = expected.find (name); it != expected.end())
            EXPECT_FLOAT_EQ (reply.valueOf (name).value_or (-1.0f), it->second) << name;
    }
    EXPECT_EQ (reply.sets.size(), stored.size());
    EXPECT_TRUE (reply.otherMessages.empty());
}
} // namespace

//============================================================================== values
TEST_F (Lv2Dialogue, TheFirstBlockTellsTheHostEveryStoredValue)
{
    // The starting sound is the factory preset "Default", whose pattern A links steps 3, 7, 11
    // and 15 (StepLink, 0.875) where the parameters' defaults in the bundle are ShortSteps: a
    // host that showed the bundle's defaults would show the wrong steps.
    const auto first = plugin->run();
    expectEveryStoredValue (first, stored, { { "Bypass", 0.0f }, { "Mix", 1.0f }, { "Hold", 0.22f },
        { "Swing", 0.15f }, { "EchoTypeTriplet", 0.9f }, { "StepLength-01-A", 0.375f }, { "StepLength-03-A", 0.875f },
        { "StepLength-15-A", 0.875f }, { "StepVolume-16-H", 1.0f } });
}

TEST_F (Lv2Dialogue, PatchGetIsAnsweredWithTheValuesInUse)
{
    plugin->run();
    plugin->set ("Hold", 0.4f);
    plugin->set ("PatternSelect", 3.0f / 7.0f);
    plugin->set ("StepVolume-05-C", 0.25f);
    plugin->runBlocks (3);

    plugin->askForAll();
    expectEveryStoredValue (plugin->run(), stored, { { "Hold", 0.4f }, { "PatternSelect", 3.0f / 7.0f },
        { "StepVolume-05-C", 0.25f }, { "Swing", 0.15f }, { "Bypass", 0.0f } });
}

TEST_F (Lv2Dialogue, PatchGetForOneParameterIsAnsweredForThatParameterOnly)
{
    plugin->run();
    plugin->set ("Decay", 0.6f);
    plugin->run();

    plugin->askFor ("Decay");
    const auto reply = plugin->run();
    ASSERT_EQ (reply.sets.size(), 1u);
    EXPECT_EQ (reply.sets[0].first, "Decay");
    EXPECT_FLOAT_EQ (reply.sets[0].second, 0.6f);
}

TEST_F (Lv2Dialogue, ARestoredStateReachesTheHostWithTheNextBlock)
{
    plugin->run();
    const std::map<std::string, float> edited { { "Hold", 0.4f }, { "EchoActive", 1.0f }, { "TripletMode-B", 1.0f },
                                                { "StepLength-07-G", 0.875f }, { "OutputGain", 0.3f } };
    for (const auto& [name, value] : edited)
        plugin->set (name, value);
    plugin->run();
    auto saved = plugin->save();

    Lv2Instance opened (bundlePath());
    ASSERT_TRUE (opened.isRunning());
    opened.run();
    opened.restore (saved);
    expectEveryStoredValue (opened.run(), stored, edited);

    opened.askForAll();
    expectEveryStoredValue (opened.run(), stored, edited);
}

//============================================================================== quiet
TEST_F (Lv2Dialogue, NothingIsSentWhileNothingChanges)
{
    plugin->run();
    const auto idle = plugin->runBlocks (400); // about two seconds
    EXPECT_TRUE (idle.sets.empty()) << idle.sets.size() << " values sent, the first for " << idle.sets.front().first;
    EXPECT_TRUE (idle.otherMessages.empty());
}

TEST_F (Lv2Dialogue, AValueSetByTheHostIsNotEchoed)
{
    plugin->run();
    plugin->set ("Attack", 0.5f);
    const auto reply = plugin->runBlocks (10);
    EXPECT_TRUE (reply.sets.empty());
}

//============================================================================== bypass
TEST_F (Lv2Dialogue, TheHostsBypassSwitchSetsBypassOnceForEachChange)
{
    plugin->run();
    struct Case { bool enabled; float bypass; };
    for (const auto& c : { Case { false, 1.0f }, Case { true, 0.0f }, Case { false, 1.0f } })
    {
        plugin->setEnabled (c.enabled);
        const auto changed = plugin->run();
        ASSERT_EQ (changed.sets.size(), 1u) << "switch " << c.enabled;
        EXPECT_EQ (changed.sets[0].first, "Bypass");
        EXPECT_EQ (changed.sets[0].second, c.bypass);
        EXPECT_TRUE (plugin->runBlocks (50).sets.empty()) << "switch " << c.enabled;
    }
}

TEST_F (Lv2Dialogue, BypassSetAsAParameterStaysWhileTheHostDoesNotBypass)
{
    plugin->run();
    plugin->set ("Bypass", 1.0f);
    plugin->runBlocks (20);
    plugin->askFor ("Bypass");
    EXPECT_EQ (plugin->run().valueOf ("Bypass"), 1.0f);

    // The host bypasses and then resumes: when its bypass goes off, so does Bypass.
    plugin->setEnabled (false);
    plugin->run();
    plugin->setEnabled (true);
    EXPECT_EQ (plugin->run().valueOf ("Bypass"), 0.0f);
}

TEST_F (Lv2Dialogue, WhileTheHostBypassesKorvaneStaysBypassed)
{
    plugin->run();
    plugin->setEnabled (false);
    plugin->run();

    // Bypass switched off by the host's Bypass control (as by the editor or a preset) while
    // the host's own bypass is on: it is on again in the same block, and the host is told once.
    plugin->set ("Bypass", 0.0f);
    const auto reply = plugin->run();
    ASSERT_EQ (reply.sets.size(), 1u);
    EXPECT_EQ (reply.sets[0].first, "Bypass");
    EXPECT_EQ (reply.sets[0].second, 1.0f);
    EXPECT_TRUE (plugin->runBlocks (50).sets.empty());
}

TEST_F (Lv2Dialogue, ARestoredBypassIsKeptWhileTheHostsSwitchIsOn)
{
    plugin->run();
    plugin->set ("Bypass", 1.0f);
    plugin->run();
    auto saved = plugin->save();

    Lv2Instance opened (bundlePath());
    ASSERT_TRUE (opened.isRunning());
    opened.restore (saved);
    opened.runBlocks (5);
    opened.askFor ("Bypass");
    EXPECT_EQ (opened.run().valueOf ("Bypass"), 1.0f);
}

//============================================================================== real time
TEST_F (Lv2Dialogue, AnsweringTheHostAllocatesNothingOnTheAudioThread)
{
    if (! allocationsCounted)
        GTEST_SKIP() << "allocations are not counted in this build";
    plugin->runBlocks (2);

    allocationCount = 0;
    plugin->askForAll();
    plugin->run (true);
    plugin->set ("Hold", 0.3f);
    plugin->askFor ("Hold");
    plugin->run (true);
    plugin->setEnabled (false);
    plugin->run (true);
    plugin->setEnabled (true);
    plugin->run (true);
    for (int i = 0; i < 20; ++i)
        plugin->run (true);
    EXPECT_EQ (allocationCount.load(), 0);
}

// A private HOME and XDG_CONFIG_HOME: the plug-in keeps a settings file and a presets folder
// there, never in the real user's.
int main (int argc, char** argv)
{
    char folder[] = "/tmp/korvane-lv2-dialogue-XXXXXX";
    if (mkdtemp (folder) != nullptr)
    {
        setenv ("HOME", folder, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (folder) + "/.config").c_str(), 1);
    }
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
