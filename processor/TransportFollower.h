#pragma once

#include "processor/EngineParameters.h"

namespace korvane
{

// Decides once per block whether the host is playing and whether the gate runs.
//
// The detector trusts the host's playing flag once the host has reported playing at all; until
// then it watches the position: a position unchanged for two blocks means stopped (one repeat
// is a host handing over a position twice), a moving one means playing,
// and a jump of more than half a beat while standing still is a relocation, not playback.
//
// The running state lives in EngineControls because the editor's run and stop buttons and the
// auto-run switch also set it from the message thread.
class TransportFollower
{
public:
    explicit TransportFollower (EngineControls& engineControls) noexcept : controls (engineControls) {}

    struct Update
    {
        bool startedPlaying = false;   // the host started playing in this block
        bool publishPlaying = false;   // viIsPlayingState must be set to playing
        bool publishRunning = false;   // viIsRunningState must be set to running
        bool playing = false;
        bool running = false;
    };

    Update update (bool hostIsPlaying, double ppqPosition) noexcept;


private:
    void detect (bool hostIsPlaying, double ppqPosition) noexcept;

    EngineControls& controls;

    // detector
    bool stopped = true;
    bool stoodStill = true;
    bool hostReportsPlaying = false;
    bool heldOnce = false;           // the last block repeated the position before it
    double lastPpq = 0.0;

    bool playingState = false;
    bool forcePublish = true;
};

} // namespace korvane
