// A host's timeline for the tests of Korvane in time with it: a tempo and meter map, the host's
// own sample for every sixteenth with the step a four-beat pattern plays there, and the onsets
// found in Korvane's output.
//
// The pattern the tests set tells its steps apart: all 16 are short steps whose volumes rise from
// 0.20 by 0.05, with the shortest attack, so each note opens from silence on its first sample and
// settles on its own level. With a constant 1.0 as input, the output is the gate's level.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace timeline
{
inline constexpr double sampleRate = 48000.0;

// The host's tempo and meter map. A tempo holds from its sample (at its quarter) on; a meter
// from its bar (at its quarter) on.
struct Timeline
{
    struct Tempo { int64_t sample; double quarter; double bpm; };
    struct Meter { int64_t bar; double quarter; float beatsPerBar; int32_t beatUnit; };

    std::vector<Tempo> tempos;
    std::vector<Meter> meters { { 0, 0.0, 4.0f, 4 } };

    const Tempo& tempoAt (int64_t sample) const
    {
        const Tempo* t = &tempos.front();
        for (const auto& candidate : tempos)
            if (candidate.sample <= sample)
                t = &candidate;
        return *t;
    }

    double quarterAt (int64_t sample) const
    {
        const auto& t = tempoAt (sample);
        return t.quarter + (double) (sample - t.sample) * t.bpm / (60.0 * sampleRate);
    }

    // The bar (from 0) that holds quarter q, its meter, and how far into it q lies (quarters).
    struct BarPoint { int64_t bar; const Meter* meter; double quartersIn; };
    BarPoint barAt (double q) const
    {
        const Meter* m = &meters.front();
        for (const auto& candidate : meters)
            if (candidate.quarter <= q + 1.0e-9)
                m = &candidate;
        const double quartersPerBar = m->beatsPerBar * 4.0 / m->beatUnit;
        const auto barsIn = (int64_t) std::floor ((q - m->quarter) / quartersPerBar + 1.0e-9);
        return { m->bar + barsIn, m, std::max (0.0, q - m->quarter - (double) barsIn * quartersPerBar) };
    }

    // The host's sample of every sixteenth in [from, to), with the step a four-beat pattern plays
    // there (quarter notes counted from the start of the timeline).
    std::vector<std::pair<int64_t, int>> grid (int64_t from, int64_t to) const
    {
        std::vector<std::pair<int64_t, int>> onsets;
        for (size_t i = 0; i < tempos.size(); ++i)
        {
            const auto& t = tempos[i];
            const int64_t end = i + 1 < tempos.size() ? tempos[i + 1].sample : to;
            const double samplesPerQuarter = 60.0 * sampleRate / t.bpm;
            for (auto sixteenth = (int64_t) std::ceil (t.quarter * 4.0 - 1.0e-9);; ++sixteenth)
            {
                const auto at = (int64_t) std::llround ((double) t.sample + ((double) sixteenth / 4.0 - t.quarter) * samplesPerQuarter);
                if (at >= end)
                    break;
                if (at >= from)
                    onsets.emplace_back (at, (int) (sixteenth % 16));
            }
        }
        return onsets;
    }
};


// The volume of step `step` (from 0) in the tests' pattern.
inline float volumeOf (int step) { return 0.20f + 0.05f * (float) step; }

// The onsets in `out` from `from` on: each sample where the gate opens from silence, with the step
// its level tells.
inline std::vector<std::pair<int64_t, int>> onsetsIn (const std::vector<float>& out, size_t from)
{
    std::vector<std::pair<int64_t, int>> onsets;
    for (size_t i = from; i + 400 < out.size(); ++i)
        if ((i == 0 || out[i - 1] < 0.001f) && out[i] >= 0.001f)
            onsets.emplace_back ((int64_t) i, (int) std::lround ((out[i + 300] - 0.20f) / 0.05f));
    return onsets;
}

    // Every expected onset found on its sample (within `tolerance`) with its step, and no other.
inline std::string compare (const std::vector<std::pair<int64_t, int>>& expected,
                            const std::vector<std::pair<int64_t, int>>& found, int64_t tolerance = 1)
{
    std::ostringstream faults;
    size_t j = 0;
    for (const auto& [at, step] : expected)
    {
        while (j < found.size() && found[j].first < at - tolerance)
            faults << "an extra onset at " << found[j].first << " (step " << found[j].second + 1 << ")\n", ++j;
        if (j == found.size() || found[j].first > at + tolerance)
            faults << "no onset at " << at << " (step " << step + 1 << ")\n";
        else if (found[j++].second != step)
            faults << "step " << found[j - 1].second + 1 << " at " << at << " where step " << step + 1 << " plays\n";
    }
    for (; j < found.size(); ++j)
        faults << "an extra onset at " << found[j].first << " (step " << found[j].second + 1 << ")\n";
    const auto text = faults.str();
    return text.size() > 2000 ? text.substr (0, 2000) + "..." : text;
}

} // namespace timeline
