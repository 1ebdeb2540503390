// Seeded mutation tests: thousands of damaged state chunks and preset files, the same ones on
// every run. Whatever the damage, the plug-in must not crash, must keep every parameter a
// finite number within 0..1, and a refused input must change nothing.
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"

#include <cmath>

using namespace korvane;
using namespace korvane::testing;

namespace
{
    // One random damage of a byte string: flipped bits, overwritten, inserted or removed
    // bytes, a truncation, a repeated stretch, or a number replaced by a hostile one.
    juce::MemoryBlock mutate (const juce::MemoryBlock& original, juce::Random& random)
    {
        juce::MemoryBlock m (original);
        const int rounds = 1 + random.nextInt (4);
        for (int r = 0; r < rounds && m.getSize() > 0; ++r)
        {
            auto* bytes = static_cast<char*> (m.getData());
            const int size = (int) m.getSize();
            const int at = random.nextInt (size);
            switch (random.nextInt (7))
            {
                case 0: bytes[at] = (char) (bytes[at] ^ (1 << random.nextInt (8))); break;
                case 1: bytes[at] = (char) random.nextInt (256); break;
                case 2: m.insert ("\0<>\"=/&*", (size_t) (1 + random.nextInt (8)), (size_t) at); break;
                case 3: m.removeSection ((size_t) at, (size_t) juce::jmin (size - at, 1 + random.nextInt (64))); break;
                case 4: m.setSize ((size_t) at); break;
                case 5:
                {
                    const int length = juce::jmin (size - at, 1 + random.nextInt (200));
                    juce::MemoryBlock stretch (bytes + at, (size_t) length);
                    m.insert (stretch.getData(), stretch.getSize(), (size_t) at);
                    break;
                }
                default:
                {
                    static const char* const hostile[] = { "nan", "-inf", "1e999", "-1e999", "99999999999999999999", "-7", "0x10", "" };
                    const auto* word = hostile[random.nextInt (8)];
                    // Replace the digits following the position with the hostile word.
                    int end = at;
                    while (end < size && (juce::CharacterFunctions::isDigit (bytes[end]) || bytes[end] == '.'))
                        ++end;
                    m.removeSection ((size_t) at, (size_t) (end - at));
                    m.insert (word, strlen (word), (size_t) at);
                    break;
                }
            }
        }
        return m;
    }

    void expectSaneParameters (KorvaneAudioProcessor& p, int iteration)
    {
        for (int i = 0; i < 300; ++i)
        {
            const float v = p.getParameterList().getParameter (i);
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "parameter " << i << " after input " << iteration;
        }
        ASSERT_TRUE (p.getSelectedPattern() >= 0 && p.getSelectedPattern() < 8);
        ASSERT_TRUE (p.getSelectedPatternLengthBeats() == 1 || p.getSelectedPatternLengthBeats() == 2
                     || p.getSelectedPatternLengthBeats() == 4);
        ASSERT_GE (p.getEditorCurrentHeight(), 1);
    }

    using BadInputFuzz = UserPresetFolderTest;
}

TEST_F (BadInputFuzz, DamagedStateChunksNeverCrashOrLeaveInsaneValues)
{
    KorvaneAudioProcessor source { thisPlugin::setup() };
    source.loadFactoryPreset (26);
    juce::MemoryBlock good;
    source.getStateInformation (good);

    KorvaneAudioProcessor p { thisPlugin::setup() };
    juce::Random random (20261213);
    int refused = 0;
    for (int n = 0; n < 3000; ++n)
    {
        const auto damaged = mutate (good, random);
        juce::MemoryBlock before;
        p.getStateInformation (before);

        p.setStateInformation (damaged.getData(), (int) damaged.getSize());
        expectSaneParameters (p, n);
        if (HasFatalFailure())
            return;

        juce::MemoryBlock after;
        p.getStateInformation (after);
        refused += after == before ? 1 : 0;
        p.getCurrentPresetName();
        if (n % 100 == 0)
            p.clearUndoHistory(); // restores add to one open transaction; keep it small
    }
    // The mix must hold both kinds: refused chunks and chunks that still restore.
    EXPECT_GT (refused, 100);
    EXPECT_LT (refused, 2900);

    // And the plug-in still restores a good chunk.
    p.setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (valueOf (p, "Mix"), 0.35f);
}

TEST_F (BadInputFuzz, DamagedPresetFilesNeverCrashOrLeaveInsaneValues)
{
    KorvaneAudioProcessor source { thisPlugin::setup() };
    source.loadFactoryPreset (25);
    ASSERT_TRUE (source.saveUserPreset ("Seed"));
    juce::MemoryBlock compressed;
    fileFor ("Seed").loadFileAsData (compressed);

    // The same preset with a plain body, so the mutations also reach the XML text itself.
    const auto plainText = UserPresetFiles::createPresetDocument (UserPresetFiles::readPresetFile (fileFor ("Seed")));
    const auto plain = plainPresetFile (plainText);

    KorvaneAudioProcessor p { thisPlugin::setup() };
    juce::Random random (4242);
    const auto target = fileFor ("Fuzz");
    for (int n = 0; n < 1500; ++n)
    {
        writeBytes (target, mutate (n % 2 == 0 ? plain : compressed, random));
        const bool listed = p.getUserPresetNames().contains ("Fuzz");
        const auto nameBefore = p.getCurrentPresetName();
        p.loadUserPreset ("Fuzz");
        expectSaneParameters (p, n);
        if (HasFatalFailure())
            return;
        if (! listed)
        {
            EXPECT_EQ (p.getCurrentPresetName(), nameBefore) << "an unreadable file changes nothing";
        }
        if (n % 100 == 0)
            p.undo();
    }
}

TEST_F (BadInputFuzz, AZlibBodyThatInflatesTooFarIsRefused)
{
    juce::MemoryOutputStream out;
    out << UserPresetFiles::headerMagic << "c";
    out.writeByte (0);
    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped << "<Q7AudioPreset PresetName=\"Bomb\" Padding=\"";
        const juce::String spaces = juce::String::repeatedString (" ", 1 << 20);
        for (int i = 0; i < 64; ++i)
            zipped << spaces;  // 64 MB of text in well under 1 MB of file
        zipped << "\"/>";
        zipped.writeByte (0);
    }
    ASSERT_LT (out.getDataSize(), 1024u * 1024u);
    writeBytes (fileFor ("Bomb"), out.getMemoryBlock());

    KorvaneAudioProcessor p { thisPlugin::setup() };
    EXPECT_FALSE (UserPresetFiles::isPresetFile (fileFor ("Bomb")));
    EXPECT_TRUE (p.getUserPresetNames().isEmpty());
    p.loadUserPreset ("Bomb");
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
}

TEST_F (BadInputFuzz, HostileValuesInAPresetFileAreMissingOrClamped)
{
    writeBytes (fileFor ("Hostile"), compressedPresetFile ("<Q7AudioPreset PresetName=\"Hostile\" PresetID=\"99999999999999999999\">"
                                                           "<Parameter ParameterName=\"Mix\" Value=\"nan\"/>"
                                                           "<Parameter ParameterName=\"Swing\" Value=\"1e999\"/>"
                                                           "<Parameter ParameterName=\"Attack\" Value=\"4\"/>"
                                                           "<Parameter ParameterName=\"Sustain\" Value=\"-4\"/>"
                                                           "<Parameter ParameterName=\"Hold\" Value=\"0.5\"/>"
                                                           "<Parameter ParameterName=\"Hold\" Value=\"0.9\"/>"
                                                           "</Q7AudioPreset>"));
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.loadUserPreset ("Hostile");
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
    EXPECT_EQ (valueOf (p, "Swing"), 0.15f);
    EXPECT_EQ (valueOf (p, "Attack"), 1.0f);
    EXPECT_EQ (valueOf (p, "Sustain"), 0.0f);
    EXPECT_EQ (valueOf (p, "Hold"), 0.5f) << "the first of two children counts";

    p.undo();
    p.redo();
    p.nextPreset();  // the huge "PresetID" must not break navigation
    EXPECT_TRUE (p.isCurrentPresetFactory());
}
