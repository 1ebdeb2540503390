/*
 * Keeps a fixed table of named values, each held as an atomic double, an atomic kind tag and a
 * change stamp, so threads can read and write entries without locks. Callers reach an entry by key
 * through indexOf or directly by Index. setValueAt stores a juce::var and puts the entry on the
 * change list, and getValueAt rebuilds a var of the stored kind. A reader drains the list by
 * calling hasChanged, then popChanged until it returns -1. The keys array and the Index enum share
 * one order, and every lookup depends on it.
 */
#include "plugin/InternalValueStore.h"

namespace korvane
{

// The keys must stay in the Index enum's order, because indexOf returns a key's position in this
// array as its Index.
const char* const InternalValueStore::keys[numEntries] = {
    "viExpertModeIsActive",
    "viGlobalFxOffIsActive",
    "viInputSignalIsMono",
    "viWaveDisplayZoomFactorYNormed",
    "viWaveDisplayCursorTailBrightness",
    "viWaveDisplayRhythmicLinesBrightness",
    "viDawTimingOffsetState",
    "viDawTimingOffsetInSamples",
    "viIsPlayingState",
    "viAutoRunInStopMode",
    "viIsRunningState",
    "viPatternCommandTabContent"
};

InternalValueStore::InternalValueStore()
{
    // Sets each entry's kind and default without stamping it, so a new store starts with an empty
    // change list.
    auto init = [this] (int index, Kind kind, double v)
    {
        entries[(size_t) index].kind.store ((int) kind);
        entries[(size_t) index].value.store (v);
    };

    init (expertModeIsActive, Kind::number, 0.0);
    init (globalFxOffIsActive, Kind::number, 0.0);
    init (inputSignalIsMono, Kind::boolean, 0.0);
    init (waveDisplayZoomFactorYNormed, Kind::number, 0.0);
    init (waveDisplayCursorTailBrightness, Kind::number, 0.5);
    init (waveDisplayRhythmicLinesBrightness, Kind::number, 0.5);
    init (dawTimingOffsetState, Kind::number, 0.0);
    init (dawTimingOffsetInSamples, Kind::integer, 0.0);
    init (isPlayingState, Kind::boolean, 0.0);
    init (autoRunInStopMode, Kind::boolean, 1.0);
    init (isRunningState, Kind::boolean, 0.0);
    init (patternCommandTabContent, Kind::integer, 1.0);
}

int InternalValueStore::indexOf (const juce::String& key) const noexcept
{
    // This is a linear search by exact string match. An unknown key gives -1, which the ...At
    // methods then ignore.
    for (int i = 0; i < numEntries; ++i)
        if (key == keys[i])
            return i;
    return -1;
}

juce::String InternalValueStore::keyAt (int index) const
{
    return index >= 0 && index < numEntries ? juce::String (keys[index]) : juce::String();
}

void InternalValueStore::setValue (const juce::String& key, const juce::var& value) noexcept
{
    setValueAt (indexOf (key), value);
}

void InternalValueStore::setValueAt (int index, const juce::var& value) noexcept
{
    if (index < 0 || index >= numEntries)
        return;

    auto& entry = entries[(size_t) index];

    // The stored kind follows the var's own type, not the kind the entry started with. A bool set
    // on an integer entry makes that entry boolean.
    if (value.isBool())
    {
        entry.kind.store ((int) Kind::boolean);
        entry.value.store ((bool) value ? 1.0 : 0.0);
    }
    else if (value.isInt() || value.isInt64())
    {
        entry.kind.store ((int) Kind::integer);
        entry.value.store ((double) (juce::int64) value);
    }
    else
    {
        entry.kind.store ((int) Kind::number);
        entry.value.store ((double) value);
    }

    // Only an entry that is not already on the list gets a stamp, so it keeps the stamp of its
    // first change since the last pop; nextStamp advances either way. For example, A is set (stamp
    // 1), B is set (stamp 2), A is set again and keeps 1: popChanged returns B, then A.
    std::uint64_t expected = 0;
    entry.changeStamp.compare_exchange_strong (expected, nextStamp.fetch_add (1));
}

juce::var InternalValueStore::getValue (const juce::String& key) const noexcept
{
    return getValueAt (indexOf (key));
}

bool InternalValueStore::holdsNumber (int index, double value) const noexcept
{
    if (index < 0 || index >= numEntries)
        return false;
    const auto& entry = entries[(size_t) index];
    // The comparison is exact, and 1.0 stored as an integer or boolean does not count as a match.
    return (Kind) entry.kind.load() == Kind::number && entry.value.load() == value;
}

juce::var InternalValueStore::getValueAt (int index) const noexcept
{
    if (index < 0 || index >= numEntries)
        return {};

    const auto& entry = entries[(size_t) index];
    const double v = entry.value.load();

    switch ((Kind) entry.kind.load())
    {
        case Kind::boolean: return juce::var (v != 0.0);
        // Integer entries come back truncated to int.
        case Kind::integer: return juce::var ((int) v);
        case Kind::number:  break;
    }
    return juce::var (v);
}

bool InternalValueStore::hasChanged() const noexcept
{
    for (const auto& e : entries)
        if (e.changeStamp.load() != 0)
            return true;
    return false;
}

int InternalValueStore::popChanged() noexcept
{
    for (;;)
    {
        int newest = -1;
        std::uint64_t newestStamp = 0;

        // Finds the entry with the highest stamp. Zero means the entry is off the list, so it
        // never wins.
        for (int i = 0; i < numEntries; ++i)
        {
            const auto stamp = entries[(size_t) i].changeStamp.load();
            if (stamp > newestStamp)
            {
                newestStamp = stamp;
                newest = i;
            }
        }

        if (newest < 0)
            return -1;

        // Another thread may have re-stamped or popped it meanwhile; then look again.
        if (entries[(size_t) newest].changeStamp.compare_exchange_strong (newestStamp, 0))
            return newest;
    }
}

juce::StringArray InternalValueStore::allKeys()
{
    return juce::StringArray (keys, numEntries);
}

double InternalValueStore::restorable (int index, double value) noexcept
{
    switch (index)
    {
        case waveDisplayZoomFactorYNormed:
        case waveDisplayCursorTailBrightness:
        case waveDisplayRhythmicLinesBrightness:
            // For example, 1.3 restores as 1.0 and -0.2 as 0.0. Values for any other index pass
            // through unchanged.
            return juce::jlimit (0.0, 1.0, value);
        default:
            return value;
    }
}

} // namespace korvane
