// Which MIDI messages switch or restart patterns: the eight pattern keys from the lowest key
// (pressed and released), the restart key above them, program changes 0 to 7, on the chosen
// channel or on any.
#include "processor/MidiPatternKeys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvane;

// Each case gets a fresh MidiPatternKeys with its own lowest key and channel, reads raw bytes, and
// checks which pattern the message asks for. For example, with lowest key 36 note 43 is 43 − 36 =
// 7, pattern H, and note 44 is one above the eight pattern keys, so it is the restart key.
TEST (MidiPatternKeys, NotesAndProgramChangesSelectAndRestartPatterns)
{
    // Short names keep each table row on one line; restart and nothing are compared against
    // asked.pattern just as the pattern indices are.
    constexpr int omni = MidiPatternSettings::omni, restart = PatternCue::restart, nothing = MidiPatternKeys::nothing;
    constexpr auto press = PatternCue::Kind::press, release = PatternCue::Kind::release, program = PatternCue::Kind::programChange;
    // kind defaults to press, so rows that expect nothing can leave it out; it is never checked
    // for them.
    struct Case { const char* what; int lowestKey, channel; std::vector<std::uint8_t> bytes; int asked; PatternCue::Kind kind = PatternCue::Kind::press; };
    const Case cases[] = {
        { "C1 selects A", 36, omni, { 0x90, 36, 100 }, 0, press },
        { "G1 selects H", 36, omni, { 0x90, 43, 1 }, 7, press },
        { "G#1 restarts", 36, omni, { 0x90, 44, 64 }, restart, press },
        { "A1 is no pattern key", 36, omni, { 0x90, 45, 64 }, nothing },
        { "B0 is below the keys", 36, omni, { 0x90, 35, 64 }, nothing },
        { "a note-off lets the key go", 36, omni, { 0x80, 38, 64 }, 2, release },
        { "velocity 0 is a note-off", 36, omni, { 0x90, 38, 0 }, 2, release },
        { "the restart key's note-off asks nothing", 36, omni, { 0x80, 44, 64 }, nothing },
        { "a note-off of another key asks nothing", 36, omni, { 0x80, 50, 64 }, nothing },
        { "a moved lowest key", 60, omni, { 0x90, 62, 90 }, 2, press },
        { "the highest lowest key restarts on 127", 119, omni, { 0x90, 127, 90 }, restart, press },
        { "any channel when omni", 36, omni, { 0x9f, 37, 90 }, 1, press },
        { "the chosen channel", 36, 10, { 0x99, 37, 90 }, 1, press },
        { "another channel", 36, 10, { 0x98, 37, 90 }, nothing },
        { "a note-off on another channel", 36, 10, { 0x88, 37, 90 }, nothing },
        { "program change 0", 36, omni, { 0xc0, 0 }, 0, program },
        { "program change 7", 36, 1, { 0xc0, 7 }, 7, program },
        { "program change 8", 36, omni, { 0xc0, 8 }, nothing },
        { "program change on another channel", 36, 2, { 0xc0, 3 }, nothing },
        { "a controller", 36, omni, { 0xb0, 36, 127 }, nothing },
        { "All Notes Off lets every key go", 36, omni, { 0xb3, 123, 0 }, restart, PatternCue::Kind::releaseAll },
        { "All Notes Off on another channel", 36, 2, { 0xb3, 123, 0 }, nothing },
        { "a system message", 36, omni, { 0xf8 }, nothing },
        { "a note-on cut short", 36, omni, { 0x90, 36 }, nothing },
    };
    for (const auto& c : cases)
    {
        MidiPatternKeys keys;
        keys.lowestKey = c.lowestKey;
        keys.channel = c.channel;
        // read takes a pointer and a byte count, so a cut-short message such as the two-byte
        // note-on reaches it as it stands.
        const auto asked = keys.read (c.bytes.data(), (int) c.bytes.size());
        EXPECT_EQ (asked.pattern, c.asked) << c.what;
        // The kind of cue is compared only when a pattern, a restart or a release-all is asked
        // for.
        if (c.asked != nothing)
        {
            EXPECT_EQ ((int) asked.kind, (int) c.kind) << c.what;
        }
    }
}

// within brings four raw integers into range in the order lowest key, channel, timing and key
// mode: 500 becomes the highest lowest key, −3 becomes omni, 99 becomes endOfPattern and 7 becomes
// gate.
TEST (MidiPatternKeys, SettingsFromADamagedStateAreBroughtIntoRange)
{
    const auto s = MidiPatternSettings::within (500, -3, 99, 7);
    EXPECT_EQ (s.lowestKey, MidiPatternSettings::highestLowestKey);
    EXPECT_EQ (s.channel, MidiPatternSettings::omni);
    EXPECT_EQ (s.timing, PatternSwitchTiming::endOfPattern);
    EXPECT_EQ (s.keyMode, PatternKeyMode::gate);
    // A negative key mode becomes latch while a too-large one becomes gate, so both ends of the
    // range are checked.
    EXPECT_EQ (MidiPatternSettings::within (36, 0, 2, -1).keyMode, PatternKeyMode::latch);
}
