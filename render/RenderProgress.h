#pragma once

#include <cstdint>
#include <ostream>

namespace korvane
{

// Progress of a render on stderr. On a terminal: one bar redrawn in place. Otherwise only for
// long renders, as a line every 10 %, so logs of short runs stay clean.
class RenderProgress
{
public:
    // Renders of at least this many seconds of audio report progress even off a terminal.
    static constexpr double longRenderSeconds = 600.0;

    RenderProgress (std::ostream& stream, std::int64_t totalSamples, double sampleRate,
                    bool toTerminal, bool quiet);

    void update (std::int64_t samplesDone);
    void finish();

private:
    std::ostream& stream;
    std::int64_t total;
    bool terminal, enabled;
    int lastShown = -1;
};

} // namespace korvane
