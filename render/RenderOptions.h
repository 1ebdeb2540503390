#pragma once

#include "plugin/TempoRange.h"

#include <string>
#include <utility>
#include <vector>

namespace korvane
{

// What korvane-render was asked to do, as read from its command line.
struct RenderOptions
{
    std::string inputPath;                 // empty: render the built-in demo
    std::string outputPath = "korvane-out.wav";
    double tempo = 120.0;                  // beats per minute the play head reports
    double startPosition = 0.0;            // in quarter notes
    bool playing = true;                   // host transport playing or stopped
    int blockSize = 512;
    double demoSampleRate = 48000.0;
    bool demoSampleRateGiven = false;
    std::vector<std::pair<std::string, float>> parameterValues; // --set NAME=VALUE, in order
    bool quiet = false;
    bool showHelp = false;
    bool showVersion = false;
    bool listParameters = false;
    bool listPresets = false;
    std::string presetName;                // --preset NAME: a factory or user preset
    std::string statePath;                 // --state FILE: a saved state chunk
    bool loop = false;                     // --loop START:END, in quarter notes
    double loopStart = 0.0, loopEnd = 0.0;
    bool followHostPosition = false;       // --follow-host-position
    bool seedGiven = false;                // --seed N: the output noise starts from N, so
    unsigned long long seed = 0;           // two renders with one seed are the same to the bit
    bool tempoGiven = false;               // --tempo given (else a MIDI file's own tempo)
    std::string midiPath;                  // --midi FILE: played into Korvane MIDI
    int lowestKey = -1;                    // --lowest-key N; -1: as the state or default
    int midiChannel = -1;                  // --midi-channel N (0: omni); -1: as the state or default
    int switchTiming = -1;                 // --switch-timing WHEN; -1: as the state or default
    int keyMode = -1;                      // --key-mode latch|momentary|gate; -1: as the state or default

    static constexpr int minBlockSize = 1;
    static constexpr int maxBlockSize = 65536;
    static constexpr double minDemoSampleRate = 8000.0;
    static constexpr double maxDemoSampleRate = 384000.0;
    static constexpr double minTempo = TempoRange::lowest;   // as the Standalone's tempo field
    static constexpr double maxTempo = TempoRange::highest;
    static constexpr unsigned long long maxSeed = (1ull << 48) - 1; // the noise's state is 48 bits
};

struct ParsedRenderOptions
{
    RenderOptions options;
    std::string error; // empty when the command line was understood
};

// Reads the arguments after the program name. Checks syntax and ranges only; whether a
// parameter name exists is checked against the processor by the render job. "--" ends the
// options: every argument after it is a file name. Numbers take "." or a decimal comma ("1,5"),
// in any locale.
ParsedRenderOptions parseRenderOptions (const std::vector<std::string>& args);

// The --help text.
std::string renderUsage();

} // namespace korvane
