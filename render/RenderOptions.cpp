/*
 * Reads korvane-render's argument list into RenderOptions. Arguments walks the list and splits
 * "--name=value" into a name and an attached value. parseRenderOptions first tries each argument
 * as a switch, then as a value option from the valueOptions table, and otherwise takes it as the
 * input file. Each reader returns an empty Problem on success, and the first non-empty Problem
 * ends parsing with that message. Checks that involve more than one option run only after every
 * argument has been read.
 */
#include "render/RenderOptions.h"
#include "processor/PlainNumber.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <cmath>
#include <cstdlib>

namespace korvane
{

namespace
{
    // The whole text must be a finite number.
    bool readNumber (const std::string& text, double& result)
    {
        // Kept as a guard so that an empty value never reaches the parser.
        if (text.empty())
            return false;
        // Not strtod: it would follow the process locale.
        const auto value = PlainNumber::parse (text);
        // Non-finite results are refused even where no range check follows, as with --start.
        if (! value.has_value() || ! std::isfinite (*value))
            return false;
        result = *value;
        return true;
    }

    bool readInteger (const std::string& text, long& result)
    {
        // Needed because for an empty string strtol leaves end at the start, which is also the
        // end, so the check below would pass with 0.
        if (text.empty())
            return false;
        // Cleared so that an ERANGE left by an earlier call is not taken as this one's.
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol (text.c_str(), &end, 10);
        // The number must use the whole text, so "12x" and "12 " fail. An out-of-range value,
        // which strtol clamps to its limit, is refused rather than range-checked as if valid.
        if (end != text.c_str() + text.size() || errno == ERANGE)
            return false;
        result = value;
        return true;
    }

    std::string inQuotes (const std::string& s) { return "'" + s + "'"; }
}

std::string renderUsage()
{
    // The ranges quoted in this text (tempo, block size, seed) match the RenderOptions constants
    // and the error messages below, so a change to one needs the others changed too.
    return
        "Usage: korvane-render [options] [INPUT]\n"
        "\n"
        "Runs the Korvane gate over INPUT (a WAV or AIFF file) and writes the result as a\n"
        "32-bit float WAV file. Without INPUT it renders a built-in demo: four bars of a\n"
        "stereo chord pad at the given tempo.\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE      file to write (default korvane-out.wav); never a file the\n"
        "                         render reads (INPUT, --midi, --state)\n"
        "      --tempo BPM        tempo the host transport reports, 20 to 300 (default 120)\n"
        "      --start PPQ        transport position at the first sample, in quarter notes\n"
        "                         (default 0)\n"
        "      --stopped          the host transport is stopped (default: playing)\n"
        "      --loop START:END   the transport loops like a DAW: on reaching END it jumps\n"
        "                         back to START (quarter notes, e.g. --loop 0:3)\n"
        "      --follow-host-position\n"
        "                         the gate follows the transport's loops and relocations\n"
        "                         (the plug-in's \"Follow Host Position\" option)\n"
        "      --set NAME=VALUE   set a parameter before rendering; VALUE is normalised 0..1,\n"
        "                         e.g. --set Swing=0.4 --set EchoActive=1 (repeatable)\n"
        "      --block-size N     samples per processing block, 1..65536 (default 512)\n"
        "      --seed N           start the output noise from N (0..281474976710655), so that\n"
        "                         two renders with one seed are identical to the bit\n"
        "      --sample-rate HZ   sample rate of the built-in demo (default 48000)\n"
        "      --preset NAME      load a factory or user preset first (see --list-presets)\n"
        "      --state FILE       restore a saved Korvane state chunk first (before --preset\n"
        "                         and --set)\n"
        "      --midi FILE        play a Standard MIDI File (format 0 or 1) into the gate as\n"
        "                         Korvane MIDI: its pattern keys and program changes switch\n"
        "                         and restart the patterns. The file's beats are placed on the\n"
        "                         transport from its position 0; without --tempo the file's\n"
        "                         first tempo is the transport's (and the demo's)\n"
        "      --lowest-key N     with --midi: the key of pattern A (default 36, C1)\n"
        "      --midi-channel N   with --midi: omni (default) or a channel from 1 to 16\n"
        "      --switch-timing WHEN\n"
        "                         with --midi: at-once, next-step, next-beat (default) or\n"
        "                         end-of-pattern\n"
        "      --key-mode MODE    with --midi: how a pattern key plays: latch (default;\n"
        "                         the pattern stays), momentary (it plays while the key\n"
        "                         is held) or gate (the gate plays only while a key is\n"
        "                         held; the audio passes untouched otherwise)\n"
        "      --list-parameters  print the parameter names with their defaults and exit\n"
        "      --list-presets     print the factory and user preset names and exit\n"
        "  -q, --quiet            no progress display\n"
        "  -h, --help             show this help and exit\n"
        "      --version          print the version and exit\n"
        "      --                 end of the options: what follows is the INPUT file\n"
        "\n"
        "An option's value may follow it as the next argument or after '=' (--tempo=96).\n"
        "Numbers may be written with a decimal point or a decimal comma (1.5 or 1,5).\n"
        "\n"
        "Only regular files are read (no pipes or devices); MIDI and state files of at most\n"
        "16 MB.\n"
        "\n"
        "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a bad\n"
        "command line, 130 when interrupted (the output file is then left untouched).\n";
}

namespace
{
    // The command line one argument at a time. An option that takes a value takes it after '='
    // ("--tempo=96") or as the next argument.
    class Arguments
    {
    public:
        // Only a reference is held, so the vector must outlive this object, as it does inside
        // parseRenderOptions.
        explicit Arguments (const std::vector<std::string>& a) : args (a) {}

        // Moves to the next argument and fills name and attached; returns false when the list is
        // used up.
        bool next()
        {
            if (++index >= args.size())
                return false;
            const auto& arg = current();
            name = arg;
            // Reset so that an earlier option's attached value cannot carry over to this argument.
            attached.reset();
            // Only the first "--" ends the options; a later "--" is an ordinary argument and so
            // becomes a file name.
            if (! optionsEnded && arg == "--")
            {
                optionsEnded = true;
                // Skips the "--" itself; when it is the last argument, this returns false.
                return next();
            }
            // Only an argument longer than "-" that starts with '-' is split, and only at its
            // first '='. "--tempo=96" gives "--tempo" and "96", "--set=Swing=0.4" gives "--set"
            // and "Swing=0.4", and a file name such as "a=b" is never split.
            if (const auto eq = arg.find ('='); ! optionsEnded && arg.size() > 1 && arg[0] == '-' && eq != std::string::npos)
            {
                name = arg.substr (0, eq);
                attached = arg.substr (eq + 1);
            }
            return true;
        }

        const std::string& current() const { return args[index]; }
        const std::string& optionName() const { return name; }
        // After "--": the argument is a file name, whatever it looks like.
        bool isFileName() const { return optionsEnded; }
        // The value given after '=' to an option that takes none.
        bool hasAttachedValue() const { return attached.has_value(); }

        // An attached value wins. Otherwise the next argument is consumed whatever it looks like,
        // so "--start -2" works and "--tempo --quiet" fails as a bad tempo.
        bool takeValue (std::string& value)
        {
            if (attached.has_value())
            {
                value = *attached;
                return true;
            }
            if (index + 1 >= args.size())
                return false;
            value = args[++index];
            return true;
        }

    private:
        const std::vector<std::string>& args;
        // Starts at the largest size_t so that the first ++ in next() wraps it to 0.
        size_t index = (size_t) -1;
        std::string name;
        std::optional<std::string> attached;
        bool optionsEnded = false;
    };

    // An option without a value; false when the name is none.
    bool readSwitch (const std::string& name, RenderOptions& o)
    {
        // Repeating a switch only sets the same flag again.
        if (name == "-h" || name == "--help")           o.showHelp = true;
        else if (name == "--version")                   o.showVersion = true;
        else if (name == "-q" || name == "--quiet")     o.quiet = true;
        else if (name == "--stopped")                   o.playing = false;
        else if (name == "--follow-host-position")      o.followHostPosition = true;
        else if (name == "--list-parameters")           o.listParameters = true;
        else if (name == "--list-presets")              o.listPresets = true;
        else return false;
        return true;
    }

    using Problem = std::string;   // empty: the option was read

    // The parts are split at the colon rather than a comma, so a decimal comma still works:
    // "0,5:3" loops from 0.5 to 3. Negative starts are allowed, but "3:3" is refused.
    Problem readLoop (const std::string& value, RenderOptions& o)
    {
        const auto colon = value.find (':');
        double start = 0.0, end = 0.0;
        if (colon == std::string::npos || ! readNumber (value.substr (0, colon), start) || ! readNumber (value.substr (colon + 1), end))
            return "bad loop " + inQuotes (value) + ": write START:END in quarter notes, e.g. --loop 0:3";
        if (end <= start)
            return "bad loop " + inQuotes (value) + ": END must come after START";
        // Nothing is set unless both parts were valid.
        o.loop = true;
        o.loopStart = start;
        o.loopEnd = end;
        return {};
    }

    // Splits at the first '=', so "Swing=0.4" gives name "Swing" and value 0.4. "=0.4" is refused
    // for having no name. The name is not checked against the processor here.
    Problem readSetting (const std::string& value, RenderOptions& o)
    {
        const auto eq = value.find ('=');
        if (eq == std::string::npos || eq == 0)
            return "bad --set " + inQuotes (value) + ": write NAME=VALUE, e.g. --set Swing=0.4";
        const std::string parameterName = value.substr (0, eq);
        const std::string number = value.substr (eq + 1);
        double v = 0.0;
        // Both ends are included, so 0 and 1 are accepted.
        if (! readNumber (number, v) || v < 0.0 || v > 1.0)
            return "bad value " + inQuotes (number) + " for " + parameterName + ": give a normalised value from 0 to 1";
        // Appended in command-line order; a name given twice is kept twice.
        o.parameterValues.emplace_back (parameterName, (float) v);
        return {};
    }

    // Dispatches by name to the option's own range check. A name not listed falls through with no
    // problem, but readValueOption only sends the five numeric options here.
    Problem readNumbers (const std::string& name, const std::string& value, RenderOptions& o)
    {
        if (name == "--tempo")
        {
            double bpm = 0.0;
            if (! readNumber (value, bpm) || bpm < RenderOptions::minTempo || bpm > RenderOptions::maxTempo)
                return "bad tempo " + inQuotes (value) + ": give beats per minute from 20 to 300";
            o.tempo = bpm;
            // Recorded so that readRenderMidi knows not to take the MIDI file's own tempo.
            o.tempoGiven = true;
        }
        else if (name == "--start")
        {
            // There is no range check, so negative positions are allowed; readNumber writes only
            // on success, so a bad value leaves the default.
            if (! readNumber (value, o.startPosition))
                return "bad start position " + inQuotes (value) + ": give a number of quarter notes";
        }
        else if (name == "--block-size")
        {
            long n = 0;
            if (! readInteger (value, n) || n < RenderOptions::minBlockSize || n > RenderOptions::maxBlockSize)
                return "bad block size " + inQuotes (value) + ": give a whole number from 1 to 65536";
            // The cast cannot overflow, since n has already been checked to lie between 1 and
            // 65536.
            o.blockSize = (int) n;
        }
        else if (name == "--sample-rate")
        {
            double rate = 0.0;
            if (! readNumber (value, rate) || rate < RenderOptions::minDemoSampleRate || rate > RenderOptions::maxDemoSampleRate)
                return "bad sample rate " + inQuotes (value) + ": give a rate from 8000 to 384000 Hz";
            o.demoSampleRate = rate;
            o.demoSampleRateGiven = true;
        }
        else if (name == "--seed")
        {
            long n = 0;
            // Negatives are refused before the unsigned cast so that they cannot wrap into a large
            // seed.
            if (! readInteger (value, n) || n < 0 || (unsigned long long) n > RenderOptions::maxSeed)
                return "bad seed " + inQuotes (value) + ": give a whole number from 0 to 281474976710655";
            o.seed = (unsigned long long) n;
            o.seedGiven = true;
        }
        return {};
    }

    // How Korvane MIDI reads the MIDI file's notes.
    Problem readMidiSetting (const std::string& name, const std::string& value, RenderOptions& o)
    {
        // Shared by the two integer options below.
        long n = 0;
        if (name == "--lowest-key")
        {
            if (! readInteger (value, n) || n < 0 || n > 119)
                return "bad lowest key " + inQuotes (value) + ": give a MIDI key number from 0 to 119 (36 is C1)";
            o.lowestKey = (int) n;
        }
        else if (name == "--midi-channel")
        {
            // "omni" is stored as 0, which is distinct from the -1 that means the option was not
            // given.
            if (value == "omni")
                o.midiChannel = 0;
            else if (readInteger (value, n) && n >= 1 && n <= 16)
                o.midiChannel = (int) n;
            else
                return "bad MIDI channel " + inQuotes (value) + ": give omni or a channel from 1 to 16";
        }
        else if (name == "--key-mode")
        {
            // The position in this array becomes the stored value: latch 0, momentary 1, gate 2.
            // Reordering the array changes the meaning of the stored value.
            const char* modes[] = { "latch", "momentary", "gate" };
            const auto* found = std::find (std::begin (modes), std::end (modes), value);
            if (found == std::end (modes))
                return "bad key mode " + inQuotes (value) + ": give latch, momentary or gate";
            o.keyMode = (int) (found - std::begin (modes));
        }
        else
        {
            // Reached only for --switch-timing, because readValueOption calls this function for
            // just four names. The stored value runs from at-once 0 to end-of-pattern 3.
            const char* timings[] = { "at-once", "next-step", "next-beat", "end-of-pattern" };
            const auto* found = std::find (std::begin (timings), std::end (timings), value);
            if (found == std::end (timings))
                return "bad switch timing " + inQuotes (value) + ": give at-once, next-step, next-beat or end-of-pattern";
            o.switchTiming = (int) (found - std::begin (timings));
        }
        return {};
    }

    // The options that take a value: what each needs when its value is missing.
    struct ValueOption { const char* name; const char* missing; bool mayBeEmpty; };
    // When mayBeEmpty is false, as for names and paths, an empty value such as "--output=" gets
    // the missing message. When it is true, an empty value goes on to the option's own reader,
    // which refuses it with its own message.
    const ValueOption valueOptions[] = {
        { "--loop",        "--loop needs START:END in quarter notes, e.g. --loop 0:3", true },
        { "--preset",      "--preset needs a preset name (see --list-presets)",        false },
        { "--state",       "--state needs a file name",                                 false },
        { "-o",            "-o needs a file name",                                      false },
        { "--output",      "--output needs a file name",                                false },
        { "--tempo",       "--tempo needs a value in beats per minute",                 true },
        { "--start",       "--start needs a position in quarter notes",                 true },
        { "--block-size",  "--block-size needs a number of samples",                    true },
        { "--sample-rate", "--sample-rate needs a value in Hz",                         true },
        { "--seed",        "--seed needs a whole number",                               true },
        { "--set",         "--set needs NAME=VALUE, e.g. --set Swing=0.4",              true },
        { "--midi",        "--midi needs a MIDI file name",                             false },
        { "--lowest-key",  "--lowest-key needs a MIDI key number",                      true },
        { "--midi-channel", "--midi-channel needs omni or a channel from 1 to 16",      true },
        { "--switch-timing", "--switch-timing needs at-once, next-step, next-beat or end-of-pattern", true },
        { "--key-mode",    "--key-mode needs latch, momentary or gate",                 true },
    };

    // An option with a value: nothing when the name is none, else what is wrong (empty: read).
    std::optional<Problem> readValueOption (Arguments& args, RenderOptions& o)
    {
        const auto& name = args.optionName();
        const auto* option = std::find_if (std::begin (valueOptions), std::end (valueOptions),
                                           [&name] (const ValueOption& v) { return name == v.name; });
        if (option == std::end (valueOptions))
            return std::nullopt;

        std::string value;
        // A missing value also covers an option that comes last in the list with nothing after it.
        if (! args.takeValue (value) || (value.empty() && ! option->mayBeEmpty))
            return Problem (option->missing);

        if (name == "--loop")   return readLoop (value, o);
        if (name == "--set")    return readSetting (value, o);
        // File names and the preset name are stored as given; their existence is not checked here.
        if (name == "--preset") { o.presetName = value; return Problem(); }
        if (name == "--state")  { o.statePath = value; return Problem(); }
        if (name == "-o" || name == "--output") { o.outputPath = value; return Problem(); }
        if (name == "--midi")   { o.midiPath = value; return Problem(); }
        if (name == "--lowest-key" || name == "--midi-channel" || name == "--switch-timing" || name == "--key-mode")
            return readMidiSetting (name, value, o);
        // Reached for --tempo, --start, --block-size, --sample-rate and --seed.
        return readNumbers (name, value, o);
    }
}

ParsedRenderOptions parseRenderOptions (const std::vector<std::string>& args)
{
    ParsedRenderOptions result;
    auto& o = result.options;
    bool inputGiven = false;

    // The returned result keeps whatever options were read before the error, together with the
    // message.
    auto fail = [&result] (std::string message)
    {
        result.error = std::move (message);
        return result;
    };

    for (Arguments a (args); a.next();)
    {
        const auto& arg = a.current();
        // After "--" every argument goes straight to the input-file handling below.
        if (! a.isFileName())
        {
            if (readSwitch (a.optionName(), o))
            {
                // A switch given with '=', such as "--quiet=1", is refused.
                if (a.hasAttachedValue())
                    return fail (a.optionName() + " takes no value (got " + inQuotes (arg) + ")");
                continue;
            }
            // nullopt means the name is not a value option; an empty Problem means its value was
            // read.
            if (const auto problem = readValueOption (a, o))
            {
                if (! problem->empty())
                    return fail (*problem);
                continue;
            }
            // A lone "-" is short enough to pass this test and is taken as the input file name.
            if (arg.size() > 1 && arg[0] == '-')
                return fail ("unknown option " + inQuotes (arg) + " (see --help; a file name that begins with '-' goes after --)");
        }
        if (inputGiven)
            return fail ("more than one input file given: " + inQuotes (o.inputPath) + " and " + inQuotes (arg));
        o.inputPath = arg;
        inputGiven = true;
    }

    // These cross-checks run after the loop so that the order of options does not matter. Each is
    // skipped when --help was given, so the help text can still be shown.
    if (inputGiven && o.demoSampleRateGiven && ! o.showHelp)
        return fail ("--sample-rate sets the demo's rate; an input file is rendered at its own rate");
    // Each of these settings is -1 unless given, so "--midi-channel omni", which stores 0, also
    // counts as given.
    if (o.midiPath.empty() && (o.lowestKey >= 0 || o.midiChannel >= 0 || o.switchTiming >= 0 || o.keyMode >= 0) && ! o.showHelp)
        return fail ("--lowest-key, --midi-channel, --switch-timing and --key-mode say how a --midi file is read; give one");

    return result;
}

} // namespace korvane
