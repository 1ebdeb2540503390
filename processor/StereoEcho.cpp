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

} // namespace korvane
