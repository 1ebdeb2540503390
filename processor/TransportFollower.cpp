#include "processor/TransportFollower.h"

namespace korvane
{

void TransportFollower::detect (bool hostIsPlaying, double ppq) noexcept
{
    if (hostReportsPlaying)
    {
        stopped = ! hostIsPlaying;
        return;
    }

    if (hostIsPlaying)
    {
        hostReportsPlaying = true;
        stopped = false;
        return;
    }

    // A host that has never said it plays: the position decides. Such a host may hand over one
    // position twice while it plays on; only a second block at one position is a stop, so that
    // a single repeat never makes a stop and a new start (which re-anchors the clock and sounds
    // the current step again).
    const bool held = ppq == lastPpq;
    if (held)
    {
        if (stopped || heldOnce)
            stoodStill = true;
        stopped = stoodStill;
    }
    else if (stoodStill && (ppq < lastPpq - 0.5 || ppq > lastPpq + 0.5))
    {
        stopped = true; // relocated while stopped
    }
    else
    {
        stopped = false;
        stoodStill = false;
    }
    heldOnce = held;
    lastPpq = ppq;
}

TransportFollower::Update TransportFollower::update (bool hostIsPlaying, double ppqPosition) noexcept
{
    detect (hostIsPlaying, ppqPosition);
    // Written only when it changes: a sequentially consistent store is a locked operation.
    if (controls.hostPlaying.load (std::memory_order_relaxed) == stopped)
        controls.hostPlaying.store (! stopped);

    Update u;
    const bool playing = ! stopped;

    if (playing != playingState || forcePublish)
    {
        playingState = playing;
        if (playing)
        {
            controls.resyncRequested.store (true);
            u.startedPlaying = true;
        }
        u.publishPlaying = true;

        const bool running = playingState || controls.autoRun.load();
        if (running != controls.running.load() || forcePublish)
        {
            controls.running.store (running);
            u.publishRunning = true;
            controls.resyncRequested.store (true);
            forcePublish = false;
        }
    }

    u.playing = playingState;
    u.running = controls.running.load();
    return u;
}

} // namespace korvane
