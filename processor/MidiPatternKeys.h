#pragma once

#include "processor/PatternCue.h"

#include <algorithm>
#include <cstdint>

namespace korvane
{

// How MIDI plays the patterns: the lowest of the eight pattern keys, the channel listened to
// and when a chosen pattern starts to play.
struct MidiPatternSettings
{
    static constexpr int defaultLowestKey = 36;   // C1 where middle C is C3
    static constexpr int highestLowestKey = 119;  // the eight keys and the restart key fit below 128
    static constexpr int omni = 0;                // every channel

    int lowestKey = defaultLowestKey;
    int channel = omni;                           // omni, or 1..16
    PatternSwitchTiming timing = PatternSwitchTiming::nextBeat;

    // Any values brought into range, so a damaged state cannot ask for keys that do not exist.
    static MidiPatternSettings within (int lowestKey, int channel, int timing) noexcept
    {
        MidiPatternSettings s;
        s.lowestKey = std::clamp (lowestKey, 0, highestLowestKey);
        s.channel = std::clamp (channel, 0, 16);
        s.timing = static_cast<PatternSwitchTiming> (std::clamp (timing, 0, numPatternSwitchTimings - 1));
        return s;
    }

    bool operator== (const MidiPatternSettings& o) const noexcept
    {
        return lowestKey == o.lowestKey && channel == o.channel && timing == o.timing;
    }
};

// What a MIDI message asks of the pattern player: eight consecutive keys select patterns A to H,
// the key above them restarts the selected pattern, and program changes 0 to 7 select patterns
// as the keys do. Everything else (other keys, note-offs, other messages, other channels) asks
// nothing. Plain data and no allocation: read on the audio thread for every MIDI event.
struct MidiPatternKeys
{
    int lowestKey = MidiPatternSettings::defaultLowestKey;
    int channel = MidiPatternSettings::omni;

    // The pattern asked for (0..7), PatternCue::restart, or none.
    static constexpr int nothing = -2;

    int read (const std::uint8_t* bytes, int size) const noexcept
    {
        if (size < 2 || bytes[0] < 0x80 || bytes[0] >= 0xf0)
            return nothing;
        const int status = bytes[0] & 0xf0;
        const int messageChannel = (bytes[0] & 0x0f) + 1;
        if (channel != MidiPatternSettings::omni && messageChannel != channel)
            return nothing;
        if (status == 0xc0)
            return bytes[1] < 8 ? (int) bytes[1] : nothing;
        // A note-on with velocity 0 is a note-off.
        if (status != 0x90 || size < 3 || bytes[2] == 0)
            return nothing;
        const int key = bytes[1] - lowestKey;
        if (key >= 0 && key < 8)
            return key;
        return key == 8 ? PatternCue::restart : nothing;
    }
};

} // namespace korvane
