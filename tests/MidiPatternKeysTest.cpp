// Which MIDI messages switch or restart patterns: the eight pattern keys from the lowest key,
// the restart key above them, program changes 0 to 7, on the chosen channel or on any.
#include "processor/MidiPatternKeys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvane;

TEST (MidiPatternKeys, NotesAndProgramChangesSelectAndRestartPatterns)
{
    constexpr int omni = MidiPatternSettings::omni, restart = PatternCue::restart, nothing = MidiPatternKeys::nothing;
    struct Case { const char* what; int lowestKey, channel; std::vector<std::uint8_t> bytes; int asked; };
    const Case cases[] = {
        { "C1 selects A", 36, omni, { 0x90, 36, 100 }, 0 },
        { "G1 selects H", 36, omni, { 0x90, 43, 1 }, 7 },
        { "G#1 restarts", 36, omni, { 0x90, 44, 64 }, restart },
        { "A1 is no pattern key", 36, omni, { 0x90, 45, 64 }, nothing },
        { "B0 is below the keys", 36, omni, { 0x90, 35, 64 }, nothing },
        { "a note-off asks nothing", 36, omni, { 0x80, 38, 64 }, nothing },
        { "velocity 0 is a note-off", 36, omni, { 0x90, 38, 0 }, nothing },
        { "a moved lowest key", 60, omni, { 0x90, 62, 90 }, 2 },
        { "the highest lowest key restarts on 127", 119, omni, { 0x90, 127, 90 }, restart },
        { "any channel when omni", 36, omni, { 0x9f, 37, 90 }, 1 },
        { "the chosen channel", 36, 10, { 0x99, 37, 90 }, 1 },
        { "another channel", 36, 10, { 0x98, 37, 90 }, nothing },
        { "program change 0", 36, omni, { 0xc0, 0 }, 0 },
        { "program change 7", 36, 1, { 0xc0, 7 }, 7 },
        { "program change 8", 36, omni, { 0xc0, 8 }, nothing },
        { "program change on another channel", 36, 2, { 0xc0, 3 }, nothing },
        { "a controller", 36, omni, { 0xb0, 36, 127 }, nothing },
        { "a system message", 36, omni, { 0xf8 }, nothing },
        { "a note-on cut short", 36, omni, { 0x90, 36 }, nothing },
    };
    for (const auto& c : cases)
    {
        MidiPatternKeys keys;
        keys.lowestKey = c.lowestKey;
        keys.channel = c.channel;
        EXPECT_EQ (keys.read (c.bytes.data(), (int) c.bytes.size()), c.asked) << c.what;
    }
}

TEST (MidiPatternKeys, SettingsFromADamagedStateAreBroughtIntoRange)
{
    const auto s = MidiPatternSettings::within (500, -3, 99);
    EXPECT_EQ (s.lowestKey, MidiPatternSettings::highestLowestKey);
    EXPECT_EQ (s.channel, MidiPatternSettings::omni);
    EXPECT_EQ (s.timing, PatternSwitchTiming::endOfPattern);
}
