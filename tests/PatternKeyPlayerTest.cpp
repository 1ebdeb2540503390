// How pattern keys play in each key mode: what a press, a release, a program change, the restart
// key and All Notes Off ask of the pattern player, and when the gate mode passes the audio.
#include "processor/PatternKeyPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace korvane;

namespace
{
using Kind = PatternKeyAction::Kind;
using Cue = PatternCue::Kind;

// One step of a sequence: what arrives, the pattern the player has chosen by then, and what
// must come of it.
struct Event
{
    Cue kind;
    int pattern;          // a key or program (0..7), or PatternCue::restart
    int chosen;           // what plays, or waits to play, when it arrives
    PatternKeyAction asked;
    bool passes;          // the gate mode's pass-through afterwards
};

std::string describe (PatternKeyMode mode, size_t index)
{
    const char* names[] = { "latch", "momentary", "gate" };
    return std::string (names[(int) mode]) + ", event " + std::to_string (index);
}

void play (PatternKeyMode mode, const std::vector<Event>& events)
{
    PatternKeyPlayer player;
    player.setMode (mode);
    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& e = events[i];
        PatternCue cue;
        cue.kind = e.kind;
        cue.pattern = e.pattern;
        const auto action = player.take (cue, e.chosen);
        EXPECT_EQ ((int) action.kind, (int) e.asked.kind) << describe (mode, i);
        EXPECT_EQ (action.pattern, e.asked.pattern) << describe (mode, i);
        EXPECT_EQ (player.passesThrough(), e.passes) << describe (mode, i);
    }
}

constexpr int restart = PatternCue::restart;
} // namespace

TEST (PatternKeyPlayer, LatchedKeysSwitchAndStayReleasesAskNothing)
{
    play (PatternKeyMode::latch, {
        { Cue::press, 1, 0, { Kind::choose, 1 }, false },
        { Cue::release, 1, 1, {}, false },
        { Cue::press, 2, 1, { Kind::choose, 2 }, false },
        { Cue::programChange, 5, 2, { Kind::choose, 5 }, false },
        { Cue::press, restart, 5, { Kind::restart, -1 }, false },
        { Cue::release, restart, 5, {}, false },
        { Cue::releaseAll, restart, 5, {}, false },
        { Cue::press, 8, 5, {}, false },       // no such key
    });
}

TEST (PatternKeyPlayer, AMomentaryKeyPlaysWhileHeldAndThePatternBeforeReturns)
{
    play (PatternKeyMode::momentary, {
        // A plays; B held and let go: A returns.
        { Cue::press, 1, 0, { Kind::choose, 1 }, false },
        { Cue::release, 1, 1, { Kind::choose, 0 }, false },
        // B, then C on top: C plays; C let go while B is held: B again; B let go: A.
        { Cue::press, 1, 0, { Kind::choose, 1 }, false },
        { Cue::press, 2, 1, { Kind::choose, 2 }, false },
        { Cue::release, 2, 2, { Kind::choose, 1 }, false },
        { Cue::release, 1, 1, { Kind::choose, 0 }, false },
        // B, C, D held; C let go under D: D plays on; D let go: B; B let go: A.
        { Cue::press, 1, 0, { Kind::choose, 1 }, false },
        { Cue::press, 2, 1, { Kind::choose, 2 }, false },
        { Cue::press, 3, 2, { Kind::choose, 3 }, false },
        { Cue::release, 2, 3, {}, false },
        { Cue::release, 3, 3, { Kind::choose, 1 }, false },
        { Cue::release, 1, 1, { Kind::choose, 0 }, false },
        // The first press finds E still waiting for its boundary: E is what returns.
        { Cue::press, 1, 4, { Kind::choose, 1 }, false },
        { Cue::release, 1, 1, { Kind::choose, 4 }, false },
        // A key let go that was never held (pressed before the mode was chosen) asks nothing.
        { Cue::release, 6, 4, {}, false },
        // A program change while B is held latches: F plays, and stays after the release.
        { Cue::press, 1, 4, { Kind::choose, 1 }, false },
        { Cue::programChange, 5, 1, { Kind::choose, 5 }, false },
        { Cue::release, 1, 5, { Kind::choose, 5 }, false },
        // The restart key restarts whatever plays and leaves the keys held as they are.
        { Cue::press, 2, 5, { Kind::choose, 2 }, false },
        { Cue::press, restart, 2, { Kind::restart, -1 }, false },
        { Cue::release, 2, 2, { Kind::choose, 5 }, false },
        // All Notes Off lets every key go.
        { Cue::press, 1, 5, { Kind::choose, 1 }, false },
        { Cue::press, 2, 1, { Kind::choose, 2 }, false },
        { Cue::releaseAll, restart, 2, { Kind::choose, 5 }, false },
        { Cue::release, 2, 5, {}, false },
        { Cue::releaseAll, restart, 5, {}, false },
    });
}

TEST (PatternKeyPlayer, InGateModeAKeyStartsItsPatternAndTheLastReleasePassesTheAudio)
{
    play (PatternKeyMode::gate, {
        { Cue::release, 1, 0, {}, true },
        { Cue::press, 1, 0, { Kind::start, 1 }, false },
        { Cue::release, 1, 1, {}, true },
        // B held, C on top starts C; C let go: B plays on at once; B let go: the audio passes.
        { Cue::press, 1, 1, { Kind::start, 1 }, false },
        { Cue::press, 2, 1, { Kind::start, 2 }, false },
        { Cue::release, 2, 2, { Kind::switchNow, 1 }, false },
        { Cue::release, 1, 1, {}, true },
        // A key pressed again while held starts its pattern again.
        { Cue::press, 3, 1, { Kind::start, 3 }, false },
        { Cue::press, 3, 3, { Kind::start, 3 }, false },
        // Program changes choose as in latch, the restart key restarts; neither opens or closes.
        { Cue::programChange, 4, 3, { Kind::choose, 4 }, false },
        { Cue::press, restart, 4, { Kind::restart, -1 }, false },
        { Cue::release, 3, 4, {}, true },
        { Cue::programChange, 6, 4, { Kind::choose, 6 }, true },
        { Cue::press, restart, 6, { Kind::restart, -1 }, true },
        // All Notes Off.
        { Cue::press, 0, 6, { Kind::start, 0 }, false },
        { Cue::press, 7, 0, { Kind::start, 7 }, false },
        { Cue::releaseAll, restart, 7, {}, true },
    });
}

TEST (PatternKeyPlayer, ANewModeForgetsTheKeysHeld)
{
    PatternKeyPlayer player;
    player.setMode (PatternKeyMode::gate);
    EXPECT_TRUE (player.passesThrough());
    player.take ({ 0, 2, Cue::press }, 0);
    EXPECT_FALSE (player.passesThrough());
    player.setMode (PatternKeyMode::gate);
    EXPECT_EQ (player.keysHeld(), 1) << "the same mode again changes nothing";

    player.setMode (PatternKeyMode::momentary);
    EXPECT_EQ (player.keysHeld(), 0);
    EXPECT_FALSE (player.passesThrough());
    EXPECT_EQ ((int) player.take ({ 0, 2, Cue::release }, 2).kind, (int) Kind::nothing) << "no pattern to return to";
    player.setMode (PatternKeyMode::gate);
    EXPECT_TRUE (player.passesThrough());
}

TEST (PassThroughFade, AQuarterCosineOfSevenMillisecondsThatTurnsBackWhereItIs)
{
    PassThroughFade fade;
    fade.setSampleRate (48000.0);
    ASSERT_EQ (fade.getLength(), 336);
    EXPECT_TRUE (fade.isOpen());

    // Out: from the gate's output to the untouched audio.
    fade.setOpening (false);
    EXPECT_FALSE (fade.isOpen());
    std::vector<float> share (400);
    fade.fill (share.data(), 400);
    EXPECT_EQ (share[335], 0.0f);
    EXPECT_EQ (share[399], 0.0f);
    EXPECT_NEAR (share[335 - 224], 0.5f, 1.0e-3f) << "half way after two thirds of the time, on the way in";
    // For a sine of a quarter period of the fade's length, the input times (1 - share) never
    // moves by more per sample than the sine itself: share' <= w * sqrt (share * (2 - share)).
    const double w = 2.0 * 3.14159265358979 * 48000.0 / (4.0 * 336.0) / 48000.0;
    for (size_t i = 1; i < 336; ++i)
    {
        EXPECT_LT (share[i], share[i - 1]);
        const double g = share[i - 1], slope = share[i - 1] - share[i];
        EXPECT_LE (slope, w * std::sqrt (g * (2.0 - g)) * 1.01 + 1.0e-6) << "sample " << i;
    }
    EXPECT_LT (share[334], 1.0e-4f) << "the untouched audio comes and goes gently";

    // Turned back at 100 samples in, it comes back the way it went.
    fade.setOpening (true);
    fade.fill (share.data(), 100);
    fade.setOpening (false);
    std::vector<float> down (100);
    fade.fill (down.data(), 100);
    fade.setOpening (true);
    std::vector<float> back (100);
    fade.fill (back.data(), 100);
    for (int i = 0; i < 99; ++i)
        EXPECT_FLOAT_EQ (back[(size_t) i], down[(size_t) (98 - i)]);
    fade.skip (1000);
    EXPECT_TRUE (fade.isOpen());

    // A new sample rate keeps the time: two thirds stay two thirds.
    fade.setOpening (false);
    fade.skip (112);
    fade.setSampleRate (96000.0);
    EXPECT_EQ (fade.getLength(), 672);
    fade.fill (share.data(), 1);
    EXPECT_NEAR (share[0], 0.5f, 0.01f);
    EXPECT_EQ (PassThroughFade::lengthFor (44100.0), 309);
}
