#pragma once

// Standard MIDI Files written byte by byte, so that a test can hold exactly the form it checks
// (running status, sysex packets, escapes, unknown chunks, damage at a known byte).
#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace korvane::testing
{
using Bytes = std::vector<std::uint8_t>;

inline Bytes& operator<< (Bytes& b, std::initializer_list<int> values)
{
    for (const int v : values)
        b.push_back ((std::uint8_t) v);
    return b;
}

inline Bytes& operator<< (Bytes& b, const Bytes& more)
{
    b.insert (b.end(), more.begin(), more.end());
    return b;
}

// A variable-length number as the standard writes it.
inline Bytes variableLength (std::uint32_t value)
{
    Bytes b { (std::uint8_t) (value & 0x7f) };
    while ((value >>= 7) != 0)
        b.insert (b.begin(), (std::uint8_t) (0x80 | (value & 0x7f)));
    return b;
}

inline Bytes bigEndian (std::uint32_t value, int bytes)
{
    Bytes b;
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back ((std::uint8_t) (value >> (8 * i)));
    return b;
}

inline Bytes chunk (const char* type, const Bytes& body)
{
    Bytes b (type, type + 4);
    b << bigEndian ((std::uint32_t) body.size(), 4) << body;
    return b;
}

// The header chunk; extraBytes zeros after the six a header has (a longer header is allowed).
inline Bytes midiHeader (int format, int tracks, int division, int extraBytes = 0)
{
    Bytes body;
    body << bigEndian ((std::uint32_t) format, 2) << bigEndian ((std::uint32_t) tracks, 2) << bigEndian ((std::uint32_t) division, 2);
    body.insert (body.end(), (size_t) extraBytes, 0);
    return chunk ("MThd", body);
}

// A track's events: each a delta time and its bytes exactly as given (running status, sysex
// lengths and all are the caller's).
struct TrackBytes
{
    Bytes body;

    TrackBytes& at (std::uint32_t delta, std::initializer_list<int> event)
    {
        body << variableLength (delta) << event;
        return *this;
    }
    TrackBytes& end (std::uint32_t delta = 0) { return at (delta, { 0xff, 0x2f, 0x00 }); }
    Bytes chunk (const char* type = "MTrk") const { return testing::chunk (type, body); }
};

inline juce::MemoryBlock toBlock (const Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }

} // namespace korvane::testing
