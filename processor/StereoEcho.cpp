#include "processor/StereoEcho.h"

#include <algorithm>

namespace korvane
{

StereoEcho::StereoEcho()
    : bufferL ((size_t) bufferLength, 0.0f),
      bufferR ((size_t) bufferLength, 0.0f)
{
}

void StereoEcho::writeSilence (int count, bool stereo) noexcept
{
    // A channel already silent throughout stays so without being written.
    const bool writeL = zerosBehindL < bufferLength;
    const bool writeR = stereo && zerosBehindR < bufferLength;
    for (int left = count, index = writeIndex; left > 0;)
    {
        const int run = std::min (left, bufferLength - index);
        if (writeL)
            std::fill_n (bufferL.begin() + index, run, 0.0f);
        if (writeR)
            std::fill_n (bufferR.begin() + index, run, 0.0f);
        index = index + run < bufferLength ? index + run : 0;
        left -= run;
    }
    writeIndex = (int) (((long long) writeIndex + count) % bufferLength);

    zerosBehindL = (int) std::min<long long> (bufferLength, (long long) zerosBehindL + count);
    if (stereo)
        zerosBehindR = (int) std::min<long long> (bufferLength, (long long) zerosBehindR + count);
    else if (zerosBehindR < bufferLength)
        zerosBehindR = 0; // its samples were passed over, not cleared
}

namespace
{
    // One run of the echo in which no position wraps: fromL and fromR are what the left and
    // right channels hear.
    template <bool heard, bool stereo>
    void echoRun (float* __restrict l, float* __restrict r, float* __restrict writeL, float* __restrict writeR,
                  const float* __restrict fromL, const float* __restrict fromR, int run, float feedback, float level) noexcept
    {
        for (int i = 0; i < run; ++i)
        {
            const float eL = fromL[i];
            writeL[i] = settledSample (l[i] - eL * feedback);
            if (heard)
                l[i] += eL * level;
        }
        if (stereo)
            for (int i = 0; i < run; ++i)
            {
                const float eR = fromR[i];
                writeR[i] = settledSample (r[i] - eR * feedback);
                if (heard)
                    r[i] += eR * level;
            }
    }
}

void StereoEcho::process (float* left, float* right, int count, const Settings& s) noexcept
{
    const bool pingPong = s.pingPong && s.stereo;
    const int longest = pingPong ? bufferLength / 2 : bufferLength;
    const int d = s.delaySamples < 1 ? 1 : (s.delaySamples > longest ? longest : s.delaySamples);
    const bool feeding = s.echoOn && ! s.bypass;

    if (count <= 0)
        return;
    if (d < count || ! feeding)
    {
        for (int i = 0; i < count; ++i)
            echoStep (left[i], right[i], s);
        return;
    }

    // The read positions trail the write position by d (and 2d with ping-pong); all three
    // advance together, so the chunk falls into runs in which none of them wraps.
    const bool heard = ! s.globalFxOff;
    const float feedback = s.feedback, level = s.level;
    int w = writeIndex;
    int a = w - d < 0 ? w - d + bufferLength : w - d;
    int b = pingPong ? (a - d < 0 ? a - d + bufferLength : a - d) : a;
    for (int done = 0; done < count;)
    {
        const int run = std::min ({ count - done, bufferLength - w, bufferLength - a, bufferLength - b });
        float* const __restrict l = left + done;
        float* const __restrict r = right + done;
        float* const __restrict writeL = bufferL.data() + w;
        float* const __restrict writeR = bufferR.data() + w;
        const float* const __restrict readL = bufferL.data() + a;   // one delay back
        const float* const __restrict readR = bufferR.data() + b;   // one delay back, or two with ping-pong

        if (! s.stereo)
            heard ? echoRun<true, false> (l, nullptr, writeL, nullptr, readL, nullptr, run, feedback, level)
                  : echoRun<false, false> (l, nullptr, writeL, nullptr, readL, nullptr, run, feedback, level);
        else if (pingPong) // left hears the right buffer two delays back, right the left buffer one delay back
            heard ? echoRun<true, true> (l, r, writeL, writeR, readR, readL, run, feedback, level)
                  : echoRun<false, true> (l, r, writeL, writeR, readR, readL, run, feedback, level);
        else
            heard ? echoRun<true, true> (l, r, writeL, writeR, readL, readR, run, feedback, level)
                  : echoRun<false, true> (l, r, writeL, writeR, readL, readR, run, feedback, level);

        done += run;
        w = w + run < bufferLength ? w + run : 0;
        a = a + run < bufferLength ? a + run : 0;
        b = b + run < bufferLength ? b + run : 0;
    }

    writeIndex = w;
    zerosBehindL = 0;
    if (s.stereo || zerosBehindR < bufferLength)
        zerosBehindR = 0;
}

} // namespace korvane
