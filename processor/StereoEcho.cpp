#include "processor/StereoEcho.h"

#include <cmath>

namespace korvane
{

StereoEcho::StereoEcho()
    : bufferL ((size_t) bufferLength, 0.0f),
      bufferR ((size_t) bufferLength, 0.0f)
{
}

int StereoEcho::delayInSamples (double echoBeats, double samplesPerBeat, bool pingPongOnStereo) noexcept
{
    const int longest = pingPongOnStereo ? bufferLength / 2 : bufferLength;
    const double d = std::round (echoBeats * samplesPerBeat);
    if (std::isnan (d) || d >= (double) longest)
        return longest;
    if (d < 1.0)
        return 1;
    return (int) d;
}

} // namespace korvane
