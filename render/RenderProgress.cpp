/*
 * Reports render progress to a stream. The constructor decides once whether to report at all.
 * update either redraws a bar in place on a terminal or prints a line at each 10 % step elsewhere,
 * and finish wipes the bar.
 */
#include "render/RenderProgress.h"

#include <string>

namespace korvane
{

RenderProgress::RenderProgress (std::ostream& s, std::int64_t totalSamples, double sampleRate,
                                bool toTerminal, bool quiet)
    : stream (s), total (totalSamples), terminal (toTerminal)
{
    // A rate that is not above zero never counts as long. A zero total disables reporting, which
    // also keeps update from dividing by zero.
    const bool longRender = sampleRate > 0.0 && (double) totalSamples / sampleRate >= longRenderSeconds;
    enabled = ! quiet && totalSamples > 0 && (terminal || longRender);
}

void RenderProgress::update (std::int64_t samplesDone)
{
    if (! enabled)
        return;

    // Example: 3 of 8 million samples gives 37 %, and the 40-wide bar then has 14 '#' marks.
    const int percent = (int) (100 * samplesDone / total);
    if (terminal)
    {
        if (percent == lastShown)
            return;
        constexpr int width = 40;
        const int filled = percent * width / 100;
        stream << "\rrendering [" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.')
               << "] " << percent << " %" << std::flush;
    }
    else
    {
        // Integer division compares the tens: 37 and 39 both give 3, so only the step into 40
        // prints a line.
        if (percent / 10 == lastShown / 10)
            return;
        stream << "rendering: " << (percent / 10) * 10 << " %\n" << std::flush;
    }
    lastShown = percent;
}

void RenderProgress::finish()
{
    // 60 spaces cover the widest bar line, which is 58 characters at 100 %.
    if (enabled && terminal)
        stream << "\r" << std::string (60, ' ') << "\r" << std::flush;
}

} // namespace korvane
