#pragma once

#include "processor/PatternCue.h"
#include "processor/PatternKeyPlayer.h"

#include <algorithm>
#include <cstdint>

namespace korvane
{

// How MIDI plays the patterns: the lowest of the eight pattern keys, the channel listened to,
// when a chosen pattern starts to play and how a key plays (latch, momentary or gate).
struct MidiPatternSettings
{
    static constexpr int defaultLowestKey = 36;   // C1 where middle C is C3
    static constexpr int highestLowestKey = 119;  // the eight keys and the restart key fit below 128
    static constexpr int omni = 0;                // every channel

    int lowestKey = defaultLowestKey;
    int channel = omni;                           // omni, or 1..16
    PatternSwitchTiming timing = PatternSwitchTiming::nextBeat;
    PatternKeyMode keyMode = PatternKeyMode::latch;

    // Any values brought into range, so a damaged state cannot ask for keys that do not exist.
    static MidiPatternSettings within (int lowestKey, int channel, int timing, int keyMode = 0) noexcept
    {
        MidiPatternSettings s;
        s.lowestKey = std::clamp (lowestKey, 0, highestLowestKey);
        s.channel = std::clamp (channel, 0, 16);
        s.timing = static_cast<PatternSwitchTiming> (std::clamp (timing, 0, numPatternSwitchTimings - 1));
        s.keyMode = static_cast<PatternKeyMode> (std::clamp (keyMode, 0, numPatternKeyModes - 1));
        return s;
    }

    bool operator== (const MidiPatternSettings& o) const noexcept
    {
        return lowestKey == o.lowestKey && channel == o.channel && timing == o.timing && keyMode == o.keyMode;
    }
};

// What a MIDI message asks of the pattern player: eight consecutive keys select patterns A to H
// (pressed, and released: a note-off or a note-on with velocity 0), the key above them restarts
// the selected pattern, program changes 0 to 7 select patterns as the keys do, and All Notes Off
// lets every key go. Everything else (other keys, the restart key's release, other messages,
// other channels) asks nothing. Plain data and no allocation: read on the audio thread for every
// MIDI event.
struct MidiPatternKeys
{
    int lowestKey = MidiPatternSettings::defaultLowestKey;
    int channel = MidiPatternSettings::omni;

    // A pattern asked for (0..7) or PatternCue::restart, and how; pattern is `nothing` when
    // the message asks nothing.
    static constexpr int nothing = -2;
    struct Request
    {
        int pattern = nothing;
        PatternCue::Kind kind = PatternCue::Kind::press;
    };

    Request read (const std::uint8_t* bytes, int size) const noexcept
    {
        using Kind = PatternCue::Kind;
        if (size < 2 || bytes[0] < 0x80 || bytes[0] >= 0xf0)
            return {};
        const int status = bytes[0] & 0xf0;
        const int messageChannel = (bytes[0] & 0x0f) + 1;
        if (channel != MidiPatternSettings::omni && messageChannel != channel)
            return {};
        if (status == 0xc0)
            return bytes[1] < 8 ? Request { (int) bytes[1], Kind::programChange } : Request {};
        if (status == 0xb0)
            return size >= 3 && bytes[1] == 123 ? Request { PatternCue::restart, Kind::releaseAll } : Request {};
        if ((status != 0x90 && status != 0x80) || size < 3)
            return {};
        const int key = bytes[1] - lowestKey;
        if (key < 0 || key > 8)
            return {};
        // A note-on with velocity 0 is a note-off.
        const bool pressed = status == 0x90 && bytes[2] != 0;
        if (key == 8)
            return pressed ? Request { PatternCue::restart, Kind::press } : Request {};
        return { key, pressed ? Kind::press : Kind::release };
    }
};

} // namespace korvane
