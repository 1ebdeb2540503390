#pragma once

#include "processor/PatternCue.h"

#include <cmath>

namespace korvane
{

// How a pattern key plays (Korvane MIDI): it switches and the pattern stays (latch), its pattern
// plays while it is held and the one before returns on release (momentary), or the gate plays
// only while a key is held and the audio passes untouched otherwise (gate).
enum class PatternKeyMode
{
    latch = 0,
    momentary,
    gate
};

constexpr int numPatternKeyModes = 3;

// What the pattern player does at a cue's sample.
struct PatternKeyAction
{
    enum class Kind
    {
        nothing,
        choose,      // play `pattern`, landing where the switch timing says (a latched choice)
        switchNow,   // play `pattern` from this sample on, at the same place in the bar
        start,       // play `pattern` from its step 1, which begins on this sample
        restart      // the pattern chosen last starts over: its step 1 begins on this sample
    };

    Kind kind = Kind::nothing;
    int pattern = -1;

    bool operator== (const PatternKeyAction& o) const noexcept { return kind == o.kind && pattern == o.pattern; }
};

// The pattern keys held and what each press, release, program change or restart asks in the
// chosen key mode. Plain data, no allocation: the audio thread asks it for every cue.
//
// - Latch: a key or program change chooses its pattern, which stays; releases ask nothing.
// - Momentary: a key plays its pattern while held; with several held, the one pressed last
//   (of those still held) plays; the last release brings back the pattern chosen before the
//   first press. Program changes latch: one made while keys are held is what the last release
//   returns to.
// - Gate: while no key is held the audio passes untouched (passesThrough); a press starts its
//   pattern from step 1 on its note; a release that leaves keys held plays the last one pressed
//   of them at once; the last release passes the audio again. Program changes choose as in
//   latch.
// In every mode the restart key starts the pattern chosen last over.
class PatternKeyPlayer
{
public:
    PatternKeyMode getMode() const noexcept { return mode; }

    // A new mode forgets the keys held: what plays stays as it is.
    void setMode (PatternKeyMode newMode) noexcept
    {
        if (newMode == mode)
            return;
        mode = newMode;
        numHeld = 0;
    }

    // What the cue asks. chosen: the pattern the player will play once any switch still
    // waiting has landed (the pattern a momentary key's release returns to).
    PatternKeyAction take (const PatternCue& cue, int chosen) noexcept
    {
        using Kind = PatternKeyAction::Kind;
        if (cue.kind == PatternCue::Kind::releaseAll)
            return releaseAll();
        if (cue.pattern == PatternCue::restart)
            return cue.kind == PatternCue::Kind::press ? PatternKeyAction { Kind::restart, -1 } : PatternKeyAction {};
        if (cue.pattern < 0 || cue.pattern >= numKeys)
            return {};

        if (cue.kind == PatternCue::Kind::programChange || mode == PatternKeyMode::latch)
        {
            if (cue.kind == PatternCue::Kind::release)
                return {};
            if (mode == PatternKeyMode::momentary && numHeld > 0)
                returnPattern = cue.pattern;
            return { Kind::choose, cue.pattern };
        }

        if (cue.kind == PatternCue::Kind::press)
        {
            if (numHeld == 0)
                returnPattern = chosen;
            forget (cue.pattern);
            held[numHeld++] = cue.pattern;
            return { mode == PatternKeyMode::gate ? Kind::start : Kind::choose, cue.pattern };
        }

        // A release: only the key that plays hands over to another.
        if (! isHeld (cue.pattern))
            return {};
        const bool wasPlaying = held[numHeld - 1] == cue.pattern;
        forget (cue.pattern);
        if (! wasPlaying)
            return {};
        if (numHeld > 0)
            return { mode == PatternKeyMode::gate ? Kind::switchNow : Kind::choose, held[numHeld - 1] };
        return mode == PatternKeyMode::momentary ? PatternKeyAction { Kind::choose, returnPattern } : PatternKeyAction {};
    }

    // In gate mode with no key held: the audio passes untouched.
    bool passesThrough() const noexcept { return mode == PatternKeyMode::gate && numHeld == 0; }
    int keysHeld() const noexcept { return numHeld; }

private:
    static constexpr int numKeys = 8;

    PatternKeyAction releaseAll() noexcept
    {
        const bool anyHeld = numHeld > 0;
        numHeld = 0;
        if (anyHeld && mode == PatternKeyMode::momentary)
            return { PatternKeyAction::Kind::choose, returnPattern };
        return {};
    }

    bool isHeld (int key) const noexcept
    {
        for (int i = 0; i < numHeld; ++i)
            if (held[i] == key)
                return true;
        return false;
    }

    // Takes the key out of the held ones, keeping the others in the order they were pressed.
    void forget (int key) noexcept
    {
        int kept = 0;
        for (int i = 0; i < numHeld; ++i)
            if (held[i] != key)
                held[kept++] = held[i];
        numHeld = kept;
    }

    PatternKeyMode mode = PatternKeyMode::latch;
    int held[numKeys] {};   // the keys held, the one pressed last at the end
    int numHeld = 0;
    int returnPattern = 0;
};

// The gate mode's way in and out: a crossfade between the audio passing untouched (share 0) and
// the gate's own output (share 1), 7 ms long, started on the note's sample. The gate's share
// follows a quarter cosine, 1 - cos (pi/2 * t/T), from zero slope: where the gate is closed the
// output is the input times (1 - share), which for a sine of 1 / (4 T) = 36 Hz or higher changes
// by no more from one sample to the next than the sine does by itself (the steepest fade that
// does so); the raised cosine would need twice the time for the same frequencies. A fade turned
// back half way returns the way it came.
class PassThroughFade
{
public:
    static constexpr double seconds = 0.007;

    static int lengthFor (double sampleRate) noexcept
    {
        const double n = std::round (seconds * (sampleRate > 0.0 ? sampleRate : 48000.0));
        return n < 1.0 ? 1 : (n > 1.0e5 ? 100000 : (int) n);
    }

    // The gate's share position samples into a fade of the given length.
    static float shareAt (int position, int length) noexcept
    {
        if (position >= length)
            return 1.0f;
        if (position <= 0)
            return 0.0f;
        return (float) (1.0 - std::cos (1.57079632679489661923 * (double) position / (double) length));
    }

    void setSampleRate (double sampleRate) noexcept
    {
        const int newLength = lengthFor (sampleRate);
        position = (int) std::lround ((double) position * newLength / length);
        length = newLength;
    }

    // Towards the gate's output (true) or the untouched audio (false), from the next sample.
    void setOpening (bool shouldOpen) noexcept { opening = shouldOpen; }
    bool isOpening() const noexcept { return opening; }
    // The gate's output alone, and no fade under way.
    bool isOpen() const noexcept { return opening && position == length; }
    // At the end it is heading for, at once.
    void jumpToEnd() noexcept { position = opening ? length : 0; }

    // The gate output's share for the next count samples.
    void fill (float* share, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            position = opening ? (position < length ? position + 1 : length) : (position > 0 ? position - 1 : 0);
            share[i] = shareAt (position, length);
        }
    }

    // As fill, without the shares.
    void skip (int count) noexcept
    {
        position = opening ? (length - position < count ? length : position + count) : (position < count ? 0 : position - count);
    }

    int getLength() const noexcept { return length; }

private:
    int length = lengthFor (48000.0);
    int position = length;
    bool opening = true;
};

} // namespace korvane
