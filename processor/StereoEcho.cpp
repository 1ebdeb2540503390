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
    while (count > 0)
    {
        const int run = std::min (count, bufferLength - writeIndex);
        std::fill_n (bufferL.begin() + writeIndex, run, 0.0f);
        if (stereo)
            std::fill_n (bufferR.begin() + writeIndex, run, 0.0f);
        writeIndex = writeIndex + run < bufferLength ? writeIndex + run : 0;
        count -= run;
    }
}

} // namespace korvane
