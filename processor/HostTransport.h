#pragma once

#include "processor/BarQuarterCounter.h"

#include <cstdint>
#include <optional>

namespace korvane
{

// What the host's play head reported for one block, with each field's presence. Filled from
// the framework's position record by the processor; plain data so the engine never sees it.
struct HostPositionReport
{
    bool isPlaying = false;
    std::optional<double> bpm;
    std::optional<double> ppqPosition;
    std::optional<std::int64_t> timeInSamples;
    std::optional<std::int64_t> barCount;
    int timeSigNumerator = 0;
    int timeSigDenominator = 0;
    // The position counts every bar in the current meter (it was made from the bar number and
    // the beat in the bar): the resolver counts the quarters of the bars that pass instead.
    bool ppqCountsBarsInCurrentMeter = false;
};

// A usable transport for one block: a finite positive tempo and a finite position in quarter notes.
struct HostTransport
{
    bool isPlaying = false;
    double bpm = 120.0;
    double ppqPosition = 0.0;
    // The host's position in samples, when it gave one.
    bool hasTimeInSamples = false;
    std::int64_t timeInSamples = 0;
    // False when the host gave no position for this block and the last one was continued.
    bool reported = true;
};

// Turns what hosts really send into a usable transport, or none.
// - A position without ppq takes it from the time in samples and the tempo, or else from the
//   bar count and time signature (hosts that send only frame and bar).
// - A position without a usable tempo (missing, 0, negative, non-finite) counts as no position.
// - Once a host has given a position, a block without one continues from the last known
//   transport, advanced by the previous block's length when it was playing (hosts that send
//   the position only when the transport changes).
// - A position counted in bars of the current meter keeps counting quarter notes through meter
//   changes while the host plays on (BarQuarterCounter).
// - Before any usable position there is none, and the block passes untouched.
class HostTransportResolver
{
public:
    std::optional<HostTransport> resolve (const HostPositionReport* report, double sampleRate, int blockLength) noexcept;

private:
    // False when the report gives no way to a position. The position comes back through ppq
    // rather than an optional: gathered into registers through memory, an optional return
    // stalls the processor on every block.
    static bool derivePpq (const HostPositionReport& report, double bpm, double sampleRate, double& ppq) noexcept;

    // Where the last block's transport has taken the host by the start of this block.
    double continued() const noexcept;

    bool known = false;
    HostTransport last;
    BarQuarterCounter barQuarters;
    int lastBlockLength = 0;
    double lastSampleRate = 0.0;
};

} // namespace korvane
