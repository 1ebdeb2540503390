#pragma once

namespace korvane
{

// The tempos Korvane plays at where it supplies the transport itself: the Standalone's tempo
// field and korvane-render's --tempo (or a MIDI file's own tempo there). In a host, the host's
// tempo is taken as it comes.
namespace TempoRange
{
    constexpr double lowest = 20.0;
    constexpr double highest = 300.0;
}

} // namespace korvane
