// Renders a fixed set of cases through KorvaneAudioProcessor and either writes them as reference
// files or compares them with references written earlier, so that a change to the audio path can
// be shown to leave the sound as it was: every factory preset at 44.1 and 48 kHz in blocks of 1 to
// 4096 samples (odd and varying sizes included), plus automation, transport changes, a mono
// instance, non-finite and loud input. The output noise is seeded, so renders repeat exactly.
//
//   korvane_render_compare write   DIR     renders every case into DIR (raw float32, interleaved)
//   korvane_render_compare compare DIR     renders again and reports the largest difference
//   ... [FILTER]                           only the cases whose name contains FILTER
//
// Exits 1 when a compared case differs by more than float32 rounding, or a reference is missing.
#include "entry/ThisPlugin.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "render/DemoSignal.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using korvane::KorvaneAudioProcessor;

// A transport the case drives block by block.
class CasePlayHead : public juce::AudioPlayHead
{
public:
    // Tempo and position in quarter notes, which render moves on after each block while playing
    // and which a transport case may also change before a block.
    double bpm = 120.0, ppq = 0.0;
    bool playing = true;

    // Reports no time in samples or seconds, so the processor sees only tempo, quarter-note
    // position, play state and a default time signature.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setTimeSignature (TimeSignature {});
        return info;
    }
};

// A small seeded generator, so each case's block sizes and automation repeat exactly from run to
// run.
struct Lcg
{
    // Must be given a seed when built; the same seed always gives the same sequence.
    std::uint64_t state;
    std::uint32_t next() { state = state * 6364136223846793005ULL + 1442695040888963407ULL; return (std::uint32_t) (state >> 33); }
    // Keeps the top bits of next and scales them by 2 to the 24, giving a float at or above 0.
    float unit() { return (float) (next() >> 8) / 16777216.0f; }
    // n must be at least 1; the result runs from 0 to n minus 1, e.g. below (4) gives 0, 1, 2 or
    // 3.
    int below (int n) { return (int) (next() % (std::uint32_t) n); }
};

// One render: its settings, and optional hooks that prepare the processor, act before each block
// and alter the input.
struct Case
{
    std::string name;
    double rate = 48000.0;
    // 1 gives a mono layout fed the demo signal's left channel; 2 gives stereo.
    int channels = 2;
    double seconds = 2.5;
    std::vector<int> blocks;                        // cycled through; one entry: a fixed size
    // Runs once after prepareToPlay and before the output noise is seeded.
    std::function<void (KorvaneAudioProcessor&)> setUp;
    // Before each block: the processor, the play head, the block's index and first sample.
    std::function<void (KorvaneAudioProcessor&, CasePlayHead&, int, juce::int64)> beforeBlock;
    // Gets the block already copied from the demo signal and the index of its first sample in the
    // whole render.
    std::function<void (juce::AudioBuffer<float>&, juce::int64)> shapeInput;
    // Used both for the play head's starting tempo and for the demo signal.
    double tempo = 120.0;
};

void set (KorvaneAudioProcessor& p, const juce::String& name, float value)
{
    auto& list = p.getParameterList();
    list.setParameter (list.indexOf (name), value);
}

// 997 sizes from 1 to largest; with largest 48 every size lies in 1..48, and a render longer than
// 997 blocks starts the list over.
std::vector<int> varyingBlocks (int largest, std::uint64_t seed)
{
    Lcg random { seed };
    std::vector<int> sizes;
    for (int i = 0; i < 997; ++i)
        sizes.push_back (1 + random.below (largest));
    return sizes;
}

// With all set there are 16 fixed sizes, otherwise 6; both add the two varying schedules, so 18 or
// 8 schedules.
std::vector<std::pair<std::string, std::vector<int>>> schedules (bool all)
{
    std::vector<std::pair<std::string, std::vector<int>>> s;
    const std::vector<int> fixed = all ? std::vector<int> { 1, 2, 3, 5, 16, 31, 64, 127, 128, 129, 256, 511, 512, 1000, 2048, 4096 }
                                       : std::vector<int> { 1, 7, 64, 129, 512, 4096 };
    for (int size : fixed)
        s.push_back ({ "b" + std::to_string (size), { size } });
    s.push_back ({ "bvar", varyingBlocks (4096, 11) });
    s.push_back ({ "bsmall", varyingBlocks (48, 12) });
    return s;
}

void allEffects (KorvaneAudioProcessor& p)
{
    set (p, "LowpassActive", 1.0f);
    set (p, "LowpassCutoff", 0.6f);
    set (p, "LowpassReso", 0.7f);
    set (p, "DriveActive", 1.0f);
    set (p, "DriveInputGain", 0.5f);
    set (p, "EchoActive", 1.0f);
    set (p, "EchoPingPong", 1.0f);
}

// Random automation of the engine between blocks: every value the audio path reads.
void automate (KorvaneAudioProcessor& p, Lcg& random)
{
    // Indexed directly by the drawn number, so its 22 names must stay in step with the "what < 22"
    // test below.
    static const char* const continuous[] = { "InputGain", "Mix", "OutputGain", "Attack", "Hold", "Decay", "Sustain",
                                              "Release", "Swing", "MakeUpGain", "TimeOffset", "ShortStepLength",
                                              "LongStepLength", "LowpassCutoff", "LowpassReso", "DriveInputGain",
                                              "DriveOutputGain", "EchoLevel", "EchoFeedback", "EchoTypeNormal",
                                              "EchoTypeTriplet", "PatternSelect" };
    static const char* const toggles[] = { "Bypass", "MuteAll", "LowpassActive", "DriveActive", "EchoActive", "EchoPingPong" };
    static const float codes[] = { 0.125f, 0.375f, 0.625f, 0.875f };
    // Out of 40 outcomes: 22 continuous, 3 toggles, 6 step lengths, 4 step volumes, three internal
    // values, one pattern length and one triplet mode.
    const int what = random.below (40);
    if (what < 22)
        set (p, continuous[what], random.unit());
    else if (what < 25)
        set (p, toggles[random.below (6)], random.below (4) == 0 ? 1.0f : 0.0f);
    else if (what < 31)
        set (p, korvane::PluginParameterList::stepLengthName (1 + random.below (16), random.below (8)), codes[random.below (4)]);
    else if (what < 35)
        set (p, korvane::PluginParameterList::stepVolumeName (1 + random.below (16), random.below (8)), random.unit());
    else if (what == 35)
        p.setInternalValue ("viGlobalFxOffIsActive", (double) random.below (2));
    else if (what == 36)
        p.setInternalValue ("viDawTimingOffsetState", random.below (2) == 0);
    else if (what == 37)
        p.setInternalValue ("viDawTimingOffsetInSamples", random.below (2000) - 1000);
    else if (what == 38)
        set (p, "PatternLength-" + juce::String::charToString ((juce::juce_wchar) ('A' + random.below (8))), random.unit());
    else
        set (p, "TripletMode-" + juce::String::charToString ((juce::juce_wchar) ('A' + random.below (8))), (float) random.below (2));
}

// Per rate this makes presets times 18 preset cases and 8 schedules times 5 special cases, with
// the probe giving only the preset count.
std::vector<Case> makeCases (KorvaneAudioProcessor& probe)
{
    std::vector<Case> cases;
    const int presets = probe.getFactoryPresetNames().size();
    const double tempos[] = { 120.0, 93.7, 141.3, 77.77 };
    for (double rate : { 44100.0, 48000.0 })
    {
        const std::string r = rate == 44100.0 ? "44k" : "48k";
        for (int preset = 0; preset < presets; ++preset)
            for (const auto& [blockName, blocks] : schedules (true))
            {
                Case c;
                c.name = "preset" + std::to_string (preset) + "-" + r + "-" + blockName;
                c.rate = rate;
                c.blocks = blocks;
                // The four tempos repeat across presets, e.g. preset 5 plays at 93.7.
                c.tempo = tempos[preset % 4];
                c.setUp = [preset] (KorvaneAudioProcessor& p) { p.loadFactoryPreset (preset); };
                cases.push_back (c);
            }

        for (const auto& [blockName, blocks] : schedules (false))
        {
            const std::string suffix = "-" + r + "-" + blockName;
            // One Case is reused for the five special cases, so each field set for one carries
            // into the next until it is reset.
            Case c;
            c.rate = rate;
            c.blocks = blocks;

            c.name = "automation" + suffix;
            c.seconds = 6.0;
            c.setUp = [] (KorvaneAudioProcessor& p) { p.loadFactoryPreset (5); allEffects (p); };
            // The generator lives in the lambda, so it advances across blocks, and each schedule
            // starts it again from 99.
            c.beforeBlock = [random = Lcg { 99 }] (KorvaneAudioProcessor& p, CasePlayHead&, int, juce::int64) mutable
            {
                // Zero to two parameter changes before each block.
                for (int n = random.below (3); n > 0; --n)
                    automate (p, random);
            };
            cases.push_back (c);

            c.name = "transport" + suffix;
            // Still 6 seconds long, taken from the automation case.
            c.setUp = [] (KorvaneAudioProcessor& p) { p.loadFactoryPreset (9); allEffects (p); p.setFollowHostPosition (true); };
            c.beforeBlock = [rate, random = Lcg { 7 }, lastChange = (juce::int64) 0] (KorvaneAudioProcessor& p, CasePlayHead& head,
                                                                                  int, juce::int64 sample) mutable
            {
                // At most one change once more than 0.3 seconds has passed since the last; at 48
                // kHz that is after 14400 samples, and since lastChange starts at 0 none comes
                // earlier.
                if (sample - lastChange > (juce::int64) (0.3 * rate))
                {
                    lastChange = sample;
                    switch (random.below (6))
                    {
                        case 0: head.playing = ! head.playing; break;
                        case 1: head.bpm = 60.0 + 120.0 * random.unit(); break;
                        case 2: head.ppq = 8.0 * random.unit(); break;
                        case 3: p.setInternalValue ("viAutoRunInStopMode", random.below (2) == 0); break;
                        case 4: p.setInternalValue ("viIsRunningState", random.below (2) == 0); break;
                        default: p.setFollowHostPosition (random.below (2) == 0); break;
                    }
                }
            };
            cases.push_back (c);
            // Cleared so the later cases keep the transport and the parameters fixed, and back to
            // 2.5 seconds.
            c.beforeBlock = nullptr;
            c.seconds = 2.5;

            c.name = "mono" + suffix;
            c.channels = 1;
            c.setUp = [] (KorvaneAudioProcessor& p) { p.loadFactoryPreset (12); allEffects (p); };
            cases.push_back (c);
            // Back to stereo for the cases after mono.
            c.channels = 2;

            c.name = "nonfinite" + suffix;
            c.setUp = [] (KorvaneAudioProcessor& p) { p.loadFactoryPreset (2); allEffects (p); };
            c.shapeInput = [] (juce::AudioBuffer<float>& b, juce::int64 first)
            {
                const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(), 1.0e30f, 1.0e-41f };
                for (int i = 0; i < b.getNumSamples(); ++i)
                    if ((first + i) % 7919 < 3)
                        for (int ch = 0; ch < b.getNumChannels(); ++ch)
                            b.setSample (ch, i, bad[(size_t) ((first + i + ch) % 5)]);
            };
            cases.push_back (c);

            c.name = "loud" + suffix;
            c.setUp = [] (KorvaneAudioProcessor& p) { p.loadFactoryPreset (20); allEffects (p); set (p, "DriveInputGain", 1.0f); };
            // Replaces the nonfinite input change carried over in c.
            c.shapeInput = [] (juce::AudioBuffer<float>& b, juce::int64) { b.applyGain (12.0f); };
            cases.push_back (c);
        }
    }
    return cases;
}

std::vector<float> render (const Case& c)
{
    KorvaneAudioProcessor p { korvane::thisPlugin::setupWithoutUserFiles() };
    const auto set = c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    p.setBusesLayout (layout);
    // Prepared for 4096 samples, the largest block any schedule uses.
    p.setRateAndBufferSizeDetails (c.rate, 4096);
    p.prepareToPlay (c.rate, 4096);
    if (c.setUp)
        c.setUp (p);
    p.seedOutputNoise (0x1234567);

    CasePlayHead head;
    head.bpm = c.tempo;
    p.setPlayHead (&head);
    // Rendered before each block with the same rate and tempo, so the input repeats for any block
    // schedule.
    korvane::DemoSignal signal (c.rate, c.tempo);

    const auto total = (juce::int64) (c.seconds * c.rate);
    std::vector<float> out;
    out.reserve ((size_t) (total * c.channels));
    juce::AudioBuffer<float> stereo (2, 4096), buffer (c.channels, 4096);
    juce::MidiBuffer midi;
    juce::int64 done = 0;
    for (int block = 0; done < total; ++block)
    {
        // The last block is cut to what remains: 2.5 s at 48 kHz is 120000 samples, so b4096 gives
        // 29 full blocks and one of 1216.
        const int n = (int) std::min<juce::int64> (c.blocks[(size_t) block % c.blocks.size()], total - done);
        signal.render (stereo, n);
        // Keeps the allocation while the block size changes.
        buffer.setSize (c.channels, n, false, false, true);
        for (int ch = 0; ch < c.channels; ++ch)
            buffer.copyFrom (ch, 0, stereo, ch, 0, n);
        if (c.shapeInput)
            c.shapeInput (buffer, done);
        if (c.beforeBlock)
            c.beforeBlock (p, head, block, done);
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                out.push_back (buffer.getSample (ch, i));
        if (head.playing)
            head.ppq += n / c.rate * head.bpm / 60.0;
        done += n;
    }
    p.setPlayHead (nullptr);
    return out;
}

bool readFile (const std::string& path, std::vector<float>& data)
{
    juce::MemoryBlock block;
    if (! juce::File (path).loadFileAsData (block))
        return false;
    // A trailing part of fewer than four bytes is dropped.
    data.resize (block.getSize() / sizeof (float));
    std::memcpy (data.data(), block.getData(), data.size() * sizeof (float));
    return true;
}

// The difference of two samples, 0 where both are the same non-finite value.
double difference (float a, float b)
{
    // A NaN against a number gives infinity, which fails the case.
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b) ? 0.0 : std::numeric_limits<double>::infinity();
    // Two equal infinities count as 0, while +infinity against -infinity gives infinity.
    return a == b ? 0.0 : std::abs ((double) a - (double) b);
}

int run (const std::string& mode, const std::string& folder, const std::string& filter)
{
    KorvaneAudioProcessor probe { korvane::thisPlugin::setupWithoutUserFiles() };
    const auto cases = makeCases (probe);
    // The folder is created in both modes, before any case runs.
    juce::File (folder).createDirectory();

    double largest = 0.0, largestRelative = 0.0;
    std::string largestCase;
    int compared = 0, differing = 0, failed = 0;
    for (const auto& c : cases)
    {
        // Each case is built all the same; only its render and check are skipped.
        if (! filter.empty() && c.name.find (filter) == std::string::npos)
            continue;
        const auto out = render (c);
        const std::string path = folder + "/" + c.name + ".f32";
        if (mode == "write")
        {
            if (! juce::File (path).replaceWithData (out.data(), out.size() * sizeof (float)))
                return (std::cerr << "cannot write " << path << "\n", 2);
            continue;
        }

        std::vector<float> reference;
        // A reference of another length cannot be compared sample by sample and counts as failed.
        if (! readFile (path, reference) || reference.size() != out.size())
        {
            std::cout << c.name << ": reference missing or of another length\n";
            ++failed;
            continue;
        }
        ++compared;
        double worst = 0.0, worstRelative = 0.0;
        size_t first = out.size();
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double d = difference (out[i], reference[i]);
            if (d > 0.0 && first == out.size())
                first = i;
            worst = std::max (worst, d);
            // Relative to the reference level, floored at 1e-3: a difference of 1e-6 on a sample
            // of 0.5 gives 2e-6, and near silence 1e-8 already gives 1e-5.
            worstRelative = std::max (worstRelative, d / std::max (1.0e-3, (double) std::abs (reference[i])));
        }
        if (worst > 0.0)
        {
            ++differing;
            std::cout << c.name << ": largest difference " << worst << " (" << worstRelative << " of the level), first at frame "
                      << first / (size_t) c.channels << "\n";
        }
        // Float32 rounding: a few units in the last place of the level, never a moved note.
        if (worstRelative > 1.0e-5)
            ++failed;
        // A tie keeps the earlier case's name.
        if (worst > largest)
            largestCase = c.name;
        largest = std::max (largest, worst);
        largestRelative = std::max (largestRelative, worstRelative);
    }

    // In write mode nothing was compared, so no summary is printed.
    if (mode == "write")
        return 0;
    std::cout << compared << " cases compared, " << differing << " differ; largest difference " << largest
              << (largestCase.empty() ? "" : " (" + largestCase + ")") << ", relative " << largestRelative << "\n";
    return failed == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3 || (std::string (argv[1]) != "write" && std::string (argv[1]) != "compare"))
    {
        std::cerr << "usage: korvane_render_compare write|compare FOLDER [FILTER]\n";
        return 2;
    }

    // The processor keeps per-user settings; the renders must not touch the real user's.
    char home[] = "/tmp/korvane-compare-XXXXXX";
    // mkdtemp replaces the X's in the array with the folder's real name, which is later used to
    // delete it.
    if (mkdtemp (home) != nullptr)
    {
        setenv ("HOME", home, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);
    }

    int result = 0;
    {
        // Scoped so JUCE shuts down before the temporary folder is deleted.
        juce::ScopedJuceInitialiser_GUI juce;
        // A third argument, if given, is the filter; otherwise every case runs.
        result = run (argv[1], argv[2], argc > 3 ? argv[3] : "");
    }
    juce::File (home).deleteRecursively();
    return result;
}
