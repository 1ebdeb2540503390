/*
 * Tests the command-line parser for offline rendering: parseRenderOptions turns a list of argument
 * strings into ParsedRenderOptions, and renderUsage gives the help text. On success the parse
 * result's error string is empty and its options hold the parsed values. On failure the error
 * holds a one-line reason. The tests cover the defaults and both spellings of options, with the
 * value either as the next argument or after '='. They also cover the number and range checks,
 * decimal commas, the '--' end of options, and that the help names every option.
 */
#include "render/RenderOptions.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace
{
// Takes the arguments by value so each test can pass a braced list of strings straight in.
ParsedRenderOptions parse (std::vector<std::string> args) { return parseRenderOptions (args); }
}

TEST (RenderOptions, DefaultsRenderTheDemoAt120BpmPlayingFromZero)
{
    const auto p = parse ({});
    ASSERT_EQ (p.error, "");
    EXPECT_EQ (p.options.inputPath, "");
    EXPECT_EQ (p.options.outputPath, "korvane-out.wav");
    EXPECT_EQ (p.options.tempo, 120.0);
    EXPECT_EQ (p.options.startPosition, 0.0);
    EXPECT_TRUE (p.options.playing);
    EXPECT_EQ (p.options.blockSize, 512);
    EXPECT_EQ (p.options.demoSampleRate, 48000.0);
    EXPECT_TRUE (p.options.parameterValues.empty());
}

TEST (RenderOptions, ReadsEveryOptionInBothSpellings)
{
    // Mixes the separate-argument spelling (--tempo 97.5, -o x.wav, --set Swing=0.4) with the '='
    // spelling (--start=2.25, --block-size=16, --set=EchoActive=1); the one bare argument,
    // in.aiff, becomes the input path.
    const auto p = parse ({ "--tempo", "97.5", "--start=2.25", "--stopped", "-o", "x.wav", "--block-size=16",
                            "--set", "Swing=0.4", "--set=EchoActive=1", "-q", "in.aiff" });
    ASSERT_EQ (p.error, "");
    EXPECT_EQ (p.options.tempo, 97.5);
    EXPECT_EQ (p.options.startPosition, 2.25);
    EXPECT_FALSE (p.options.playing);
    EXPECT_EQ (p.options.outputPath, "x.wav");
    EXPECT_EQ (p.options.blockSize, 16);
    EXPECT_TRUE (p.options.quiet);
    EXPECT_EQ (p.options.inputPath, "in.aiff");
    using Values = std::vector<std::pair<std::string, float>>;
    // --set may repeat; each NAME=VALUE pair is kept in the order given, with its value read as a
    // float.
    EXPECT_EQ (p.options.parameterValues, (Values { { "Swing", 0.4f }, { "EchoActive", 1.0f } }));

    EXPECT_EQ (parse ({ "--sample-rate", "96000" }).options.demoSampleRate, 96000.0);
    EXPECT_TRUE (parse ({ "--help" }).options.showHelp);
    EXPECT_TRUE (parse ({ "-h" }).options.showHelp);
    EXPECT_TRUE (parse ({ "--version" }).options.showVersion);
    EXPECT_TRUE (parse ({ "--list-parameters" }).options.listParameters);

    // --loop takes START:END split at the colon, so 1:4.5 gives loopStart 1 and loopEnd 4.5.
    const auto looped = parse ({ "--loop", "1:4.5", "--follow-host-position" });
    ASSERT_EQ (looped.error, "");
    EXPECT_TRUE (looped.options.loop);
    EXPECT_EQ (looped.options.loopStart, 1.0);
    EXPECT_EQ (looped.options.loopEnd, 4.5);
    EXPECT_TRUE (looped.options.followHostPosition);
    // With '=' a negative START such as -2 is read as a number, not taken for another option.
    EXPECT_EQ (parse ({ "--loop=-2:0.5" }).options.loopStart, -2.0);
    EXPECT_FALSE (parse ({}).options.loop);
    EXPECT_FALSE (parse ({}).options.followHostPosition);

    EXPECT_FALSE (parse ({}).options.seedGiven);
    // 281474976710655 is 2^48 − 1 and is accepted whole; the refused case below tries 2^48, one
    // more.
    const auto seeded = parse ({ "--seed", "281474976710655" });
    ASSERT_EQ (seeded.error, "");
    EXPECT_TRUE (seeded.options.seedGiven);
    EXPECT_EQ (seeded.options.seed, 281474976710655ull);
    EXPECT_EQ (parse ({ "--seed=0" }).options.seed, 0ull);
}

TEST (RenderOptions, RejectsBadCommandLinesWithOneLineReasons)
{
    // Each reason is a fragment that must occur somewhere in the error, so the messages may carry
    // more detail than these fragments. Tempo must parse fully as a finite number from 20 to 300,
    // so trailing text, nan and inf are refused. --sample-rate with an input file is an error. A
    // bare argument beginning with '-' is only a file name after '--'.
    const struct { std::vector<std::string> args; const char* reason; } cases[] = {
        { { "--frobnicate" }, "unknown option '--frobnicate'" },
        { { "--tempo" }, "--tempo needs" },
        { { "--tempo", "fast" }, "bad tempo 'fast'" },
        { { "--tempo", "0" }, "bad tempo '0'" },
        { { "--tempo", "-120" }, "bad tempo" },
        { { "--tempo", "nan" }, "bad tempo" },
        { { "--tempo", "120bpm" }, "bad tempo" },
        { { "--start", "inf" }, "bad start position" },
        { { "--block-size", "0" }, "bad block size '0'" },
        { { "--block-size", "12.5" }, "bad block size" },
        { { "--block-size", "100000" }, "bad block size" },
        { { "--sample-rate", "100" }, "bad sample rate" },
        { { "--set", "Swing" }, "bad --set 'Swing'" },
        { { "--set", "=0.5" }, "bad --set" },
        { { "--set", "Swing=1.5" }, "bad value '1.5' for Swing" },
        { { "--set", "Swing=-0.1" }, "bad value" },
        { { "--set", "Swing=" }, "bad value" },
        { { "--set", "Swing=nan" }, "bad value" },
        { { "--set" }, "--set needs" },
        { { "-o" }, "-o needs a file name" },
        { { "--output=" }, "--output needs a file name" },
        { { "a.wav", "b.wav" }, "more than one input file" },
        { { "--sample-rate", "44100", "in.wav" }, "--sample-rate sets the demo's rate" },
        { { "--loop" }, "--loop needs START:END" },
        { { "--loop", "3" }, "bad loop '3'" },
        { { "--loop", "0:x" }, "bad loop '0:x'" },
        { { "--loop", ":3" }, "bad loop" },
        { { "--loop", "0:inf" }, "bad loop" },
        { { "--loop", "3:3" }, "END must come after START" },
        { { "--loop", "4:1" }, "END must come after START" },
        { { "--seed" }, "--seed needs a whole number" },
        { { "--seed", "-1" }, "bad seed '-1'" },
        { { "--seed", "281474976710656" }, "bad seed" },
        { { "--seed", "1.5" }, "bad seed" },
        { { "--seed", "lucky" }, "bad seed 'lucky'" },
        // Tempos Korvane plays at, as in the Standalone: a render has a length a disk holds.
        { { "--tempo", "1e-12" }, "bad tempo '1e-12': give beats per minute from 20 to 300" },
        { { "--tempo", "5e-324" }, "bad tempo" },
        { { "--tempo", "0.001" }, "bad tempo" },
        { { "--tempo", "19.99" }, "bad tempo" },
        { { "--tempo", "300.01" }, "bad tempo" },
        { { "--tempo", "999" }, "bad tempo" },
        // A switch given a value is refused, however it is spelt.
        { { "--stopped=anything" }, "--stopped takes no value (got '--stopped=anything')" },
        { { "--quiet=1" }, "--quiet takes no value" },
        { { "-q=1" }, "-q takes no value (got '-q=1')" },
        { { "--follow-host-position=no" }, "--follow-host-position takes no value" },
        { { "-h=1" }, "-h takes no value" },
        { { "--", "a.wav", "b.wav" }, "more than one input file given: 'a.wav' and 'b.wav'" },
        { { "-odd.wav" }, "a file name that begins with '-' goes after --" },
    };
    // Every case must fail with its reason inside the error text, and that text must hold no
    // newline, keeping each reason to a single line.
    for (const auto& c : cases)
    {
        const auto p = parse (c.args);
        EXPECT_NE (p.error.find (c.reason), std::string::npos) << "got: " << p.error;
        EXPECT_EQ (p.error.find ('\n'), std::string::npos);
    }
}

TEST (RenderOptions, DecimalCommasTheEndOfOptionsAndTheTempoRange)
{
    // A decimal comma is a decimal point, in any locale (the Standalone's tempo field takes both).
    EXPECT_EQ (parse ({ "--tempo", "97,5" }).options.tempo, 97.5);
    // With '=' the minus sign and the decimal comma are read together: -2,25 gives -2.25.
    EXPECT_EQ (parse ({ "--start=-2,25" }).options.startPosition, -2.25);
    EXPECT_EQ (parse ({ "--set", "Swing=0,4" }).options.parameterValues.front().second, 0.4f);
    // In --loop the comma is a decimal mark and the colon still splits START from END, so 0,5:3
    // starts at 0.5.
    EXPECT_EQ (parse ({ "--loop", "0,5:3" }).options.loopStart, 0.5);

    // Both ends of the tempo range, 20 and 300, are accepted.
    EXPECT_EQ (parse ({ "--tempo", "20" }).options.tempo, 20.0);
    EXPECT_EQ (parse ({ "--tempo=300" }).options.tempo, 300.0);

    // "--" ends the options: what follows is the input, whatever it looks like.
    for (const char* name : { "-odd.wav", "--tempo", "-", "--stopped=x" })
    {
        // -q before '--' is still read as an option; after it even '--stopped=x' is a file name,
        // so playing keeps its default of true.
        const auto p = parse ({ "-q", "--", name });
        EXPECT_EQ (p.error, "") << name;
        EXPECT_EQ (p.options.inputPath, name);
        EXPECT_TRUE (p.options.playing) << name;
    }
    // Only the first '--' ends the options; a second one is taken as the input path.
    EXPECT_EQ (parse ({ "--", "--" }).options.inputPath, "--");
    // A short option also takes its value after '=', so -o=x.wav sets the output path.
    EXPECT_EQ (parse ({ "-o=x.wav" }).options.outputPath, "x.wav") << "a value after '=' for either spelling";
}

TEST (RenderOptions, HelpNamesEveryOption)
{
    // renderUsage is checked by substring, so each name only has to appear somewhere in the text;
    // --midi, --state and --preset must be there although no parse in these tests uses them.
    const auto help = renderUsage();
    for (const char* option : { "--output", "--tempo", "--start", "--stopped", "--set", "--block-size",
                                "--sample-rate", "--list-parameters", "--quiet", "--help", "--loop",
                                "--follow-host-position", "--version", "--midi", "--state", "--seed", "--preset" })
        EXPECT_NE (help.find (option), std::string::npos) << option;
    // The help must also explain the tempo range, the decimal comma and the '--' end of the
    // options.
    for (const char* text : { "20 to 300", "decimal comma", "end of the options" })
        EXPECT_NE (help.find (text), std::string::npos) << text;
}
