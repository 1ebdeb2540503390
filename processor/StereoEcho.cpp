#include "processor/StereoEcho.h"

namespace korvane
{

StereoEcho::StereoEcho()
    : bufferL ((size_t) bufferLength, 0.0f),
      bufferR ((size_t) bufferLength, 0.0f)
{
}

} // namespace korvane
