#pragma once

#include <cstdint>

namespace korvane
{

struct HostPositionReport;

// Some hosts (LV2 hosts that send the bar and the beat in the bar, but no beat count from the
// start) give a position that counts every bar as if the bar's meter had held from the start of
// the timeline: after 8 bars of 4/4, bar 8 of 3/4 is reported at 24 quarters, while 32 quarter
// notes have passed. Other hosts count the quarter notes themselves, and the pattern, which
// counts quarter notes, lines up with theirs.
//
// While the host plays on without a jump, this counts the quarters of the bars that pass, so
// the position keeps counting quarter notes through meter changes. A jump (a locate, a loop, a
// start elsewhere) starts the count afresh from the reported position: the bars before it are
// not known.
class BarQuarterCounter
{
public:
    // The position in quarter notes for a report whose position counts bars in the current
    // meter. reportedPpq is that position; continuedPpq where the last block's transport would
    // have taken the host by now (NaN when there is none).
    double count (const HostPositionReport& report, double reportedPpq, double continuedPpq) noexcept;

    // After every block, with or without a report: the host's time moves on while it plays.
    void blockPassed (int blockLength) noexcept
    {
        if (playing)
            expectedTime += blockLength;
    }

    // A report of another kind: the next counted one starts afresh.
    void forget() noexcept { primed = false; }

private:
    bool primed = false;
    double offset = 0.0;              // quarters to add to the reported position
    std::int64_t lastBar = 0;
    double lastQuartersPerBar = 0.0;
    bool timeKnown = false;
    std::int64_t expectedTime = 0;    // the host's time in samples if it played on
    bool playing = false;
};

} // namespace korvane
