/*
 * Tests the plugin state chunk that getStateInformation writes and setStateInformation reads back.
 * Each test builds fresh processors from thisPlugin::setup(). Chunks are captured with stateOf and
 * turned into text with textOf, or hand-written XML is wrapped by chunkAround and fed back through
 * restore. The checks cover the byte layout, the attribute order, round trips of parameters and
 * internal values, defaults for missing attributes, name and tag matching, and clamping of bad
 * numbers. They also check that a chunk that cannot be read leaves the processor's state
 * untouched.
 */
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"
#include "presets/StateChunk.h"

using namespace korvane;
using namespace korvane::testing;

namespace
{
    // Passes a chunk to the processor the way a host would, as a raw pointer and an int size.
    void restore (KorvaneAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    // Overload for hand-written XML, so a test can give only the element and chunkAround adds the
    // header around it.
    void restore (KorvaneAudioProcessor& p, const juce::String& text) { restore (p, chunkAround (text)); }
}

TEST (StateChunk, IsTheWrappedElementOnOneLineWithItsByteCount)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    const auto chunk = stateOf (p);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    // The chunk must be larger than the 8 header bytes plus the final zero. ASSERT stops the test
    // here so the byte reads below stay in range.
    ASSERT_GT (chunk.getSize(), 9u);
    // The first four bytes are fixed; UnreadableChunksChangeNothing shows that changing the first
    // one makes restore reject the chunk.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // Bytes 4 to 7 hold a little-endian count of everything after the header, terminating zero
    // included, so it equals the total size minus 8.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), chunk.getSize() - 8);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = textOf (chunk);
    // The exact prefix pins the seven fixed attributes, then the first parameters in registration
    // order. On failure the first 400 characters are printed.
    EXPECT_TRUE (text.startsWith ("<Q7PLUGINSETTINGS pluginName=\"Korvane\" defaultEditorHeight=\"540\" lastEditorHeight=\"540\" "
                                  "colourSchemeBrightnessAsDouble=\"0.30000001192092895508\" programName=\"Default\" "
                                  "channelName=\"No Channel Name\" currentPresetIsFactory=\"1\" Bypass=\"0\" MuteAll=\"0\" "
                                  "InputGain=\"0.5\" Mix=\"1\""))
        << text.substring (0, 400);
    // The stored float 0.17 is written as its widened double rather than as "0.17", so reading it
    // back gives the identical float.
    EXPECT_TRUE (text.contains (" Release=\"0.17000000178813934326\" ")) << "20 significant digits";
    EXPECT_TRUE (text.endsWith ("/>"));
    // The whole element is on one line, with no CR or LF anywhere.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.contains ("<?xml"));
}

TEST (StateChunk, ListsSevenFixedAttributesThenParametersThenInternalValues)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // The text must parse as one element with no child elements.
    const auto xml = juce::parseXML (textOf (stateOf (p)));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 0);

    // The expected order is the seven fixed names, then every registered parameter by index, then
    // the internal value keys, then followHostPosition.
    juce::StringArray expected { "pluginName", "defaultEditorHeight", "lastEditorHeight", "colourSchemeBrightnessAsDouble",
                                 "programName", "channelName", "currentPresetIsFactory" };
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        expected.add (p.getParameterList().getParameterName (i));
    for (int i = 0; i < InternalValueStore::numEntries; ++i)
        expected.add (InternalValueStore::keys[i]);
    expected.add ("followHostPosition"); // last, where older readers pass it over

    // ASSERT stops the test here, so the loop below never asks for an attribute index the element
    // lacks.
    ASSERT_EQ (xml->getNumAttributes(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), expected[i]) << "attribute " << i;
}

TEST (StateChunk, RestoresEveryParameterAndInternalValue)
{
    KorvaneAudioProcessor source { thisPlugin::setup() };
    auto& list = source.getParameterList();
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        list.setParameter (i, (float) ((i * 37) % 100) / 100.0f + 1.0e-7f * (float) (i % 7));
    // The normalised value 3/7 must come back as pattern 3 on the copy.
    list.setParameter (list.indexOf ("PatternSelect"), 3.0f / 7.0f);
    // Two entries are left at their start values; the comparison loop below still checks that they
    // match between the two fresh instances.
    for (int i = 0; i < InternalValueStore::numEntries; ++i)
        if (i != InternalValueStore::inputSignalIsMono && i != InternalValueStore::isPlayingState)
            source.setInternalValue (InternalValueStore::keys[i], juce::var (i == InternalValueStore::dawTimingOffsetInSamples ? -123.0 : 1.0));
    source.setChannelName ("Lead Vox");
    source.setEditorCurrentHeight (700);

    KorvaneAudioProcessor copy { thisPlugin::setup() };
    // The copy is a separate instance, so the equal values it ends with can only have come through
    // the chunk.
    restore (copy, stateOf (source));

    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        EXPECT_EQ (copy.getParameterList().getParameter (i), list.getParameter (i)) << list.getParameterName (i);
    for (int i = 0; i < InternalValueStore::numEntries; ++i)
        EXPECT_EQ ((double) copy.getInternalValues().getValueAt (i), (double) source.getInternalValues().getValueAt (i))
            << InternalValueStore::keys[i];
    EXPECT_EQ (copy.getSelectedPattern(), 3);
    // The restored offset reaches the engine controls as the integer -123.
    EXPECT_EQ (copy.getEngineControls().timingOffsetSamples.load(), -123);
    EXPECT_EQ (copy.getChannelName(), "Lead Vox");
    EXPECT_EQ (copy.getEditorCurrentHeight(), 700);
    // Only the current height was changed, so the default written and read back stays 540.
    EXPECT_EQ (copy.getEditorDefaultHeight(), 540);
}

TEST (StateChunk, FollowHostPositionSurvivesSaveAndRestoreAndIsOffWhenMissing)
{
    // Both values are tried, and the copy starts with the opposite one, so restore must overwrite
    // the setting in each direction.
    for (const bool on : { true, false })
    {
        KorvaneAudioProcessor source { thisPlugin::setup() };
        source.setFollowHostPosition (on);
        // The option is written as the last attribute, right before "/>".
        EXPECT_TRUE (textOf (stateOf (source)).endsWith (juce::String (" followHostPosition=\"") + (on ? "1" : "0") + "\"/>"));

        KorvaneAudioProcessor copy { thisPlugin::setup() };
        copy.setFollowHostPosition (! on);
        restore (copy, stateOf (source));
        EXPECT_EQ (copy.getFollowHostPosition(), on);
    }

    // Chunks written before the option existed, or with a value that is not "1", turn it off.
    for (const char* text : { "<Q7PLUGINSETTINGS pluginName=\"Korvane\" Mix=\"0.5\"/>",
                              "<Q7PLUGINSETTINGS pluginName=\"Korvane\" followHostPosition=\"yes\"/>" })
    {
        KorvaneAudioProcessor p { thisPlugin::setup() };
        // The option is switched on first, so passing the test shows the restore actively turned
        // it off.
        p.setFollowHostPosition (true);
        restore (p, juce::String (text));
        EXPECT_FALSE (p.getFollowHostPosition()) << text;
    }
    KorvaneAudioProcessor fresh { thisPlugin::setup() };
    // A new instance starts with the option off.
    EXPECT_FALSE (fresh.getFollowHostPosition());
}

TEST (StateChunk, MissingAttributesTakeTheirReadDefaults)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    restore (p, "<Q7PLUGINSETTINGS pluginName=\"Korvane\" defaultEditorHeight=\"600\" Mix=\"0.25\"/>");

    EXPECT_EQ (valueOf (p, "Swing"), 0.0f) << "a missing parameter reads as 0, not its default";
    EXPECT_EQ (valueOf (p, "Mix"), 0.25f);
    EXPECT_EQ (p.getEditorDefaultHeight(), 600);
    EXPECT_EQ (p.getEditorCurrentHeight(), 600) << "lastEditorHeight falls back to the default just read";
    // With programName, channelName and currentPresetIsFactory all absent, the read defaults
    // apply: "(NO NAME)", "No Channel Name", not factory, and index 0.
    EXPECT_EQ (p.getCurrentPresetName(), "(NO NAME)");
    EXPECT_EQ (p.getChannelName(), "No Channel Name");
    EXPECT_FALSE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetIndex(), 0);
    EXPECT_EQ ((double) p.getInternalValues().getValue ("viAutoRunInStopMode"), 0.0);
}

TEST (StateChunk, TagCaseIsIgnoredButTheProductNameMustMatchExactly)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // A lower-case tag is accepted.
    restore (p, "<q7pluginsettings pluginName=\"Korvane\" Mix=\"0.5\"/>");
    EXPECT_EQ (valueOf (p, "Mix"), 0.5f);

    // A product name differing only in case, a missing name, or another tag each cause the chunk
    // to be rejected, so Mix keeps 0.5 from the restore above.
    for (const char* text : { "<Q7PLUGINSETTINGS pluginName=\"korvane\" Mix=\"0.1\"/>",
                              "<Q7PLUGINSETTINGS pluginName=\"Other\" Mix=\"0.1\"/>",
                              "<Q7PLUGINSETTINGS Mix=\"0.1\"/>",
                              "<OTHERSETTINGS pluginName=\"Korvane\" Mix=\"0.1\"/>" })
    {
        restore (p, juce::String (text));
        EXPECT_EQ (valueOf (p, "Mix"), 0.5f) << text;
    }
}

TEST (StateChunk, AModifiedPresetComesBackWithItsStarredName)
{
    KorvaneAudioProcessor source { thisPlugin::setup() };
    source.loadFactoryPreset (1);
    // Editing a loaded factory preset makes the saved programName carry a trailing star.
    edit (source, "Mix", 0.6f);
    const auto chunk = stateOf (source);
    EXPECT_TRUE (textOf (chunk).contains ("programName=\"House Rhythm 01 + Echo*\""));

    KorvaneAudioProcessor p { thisPlugin::setup() };
    // Preset 5 is loaded first so the test can show that restore keeps this index.
    p.loadFactoryPreset (5);
    restore (p, chunk);
    EXPECT_EQ (p.getCurrentPresetName(), "House Rhythm 01 + Echo*");
    EXPECT_TRUE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetIndex(), 5) << "the starred name is not in the list, so the index stays";
    EXPECT_FALSE (p.isPresetModified()) << "the modified flag is not part of the chunk";
}

TEST (StateChunk, RestoreSetsBrightnessBackAndInternalValuesAsNumbers)
{
    // The editor has one colour brightness: a chunk's is passed over, and every chunk written
    // carries that one.
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // The chunk's 0.8 brightness is passed over, and "1" for the internal value is stored as a
    // double.
    restore (p, "<Q7PLUGINSETTINGS pluginName=\"Korvane\" colourSchemeBrightnessAsDouble=\"0.8\" viAutoRunInStopMode=\"1\"/>");
    const auto written = juce::parseXML (textOf (stateOf (p)));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getStringAttribute ("colourSchemeBrightnessAsDouble"), "0.30000001192092895508");

    const auto autoRun = p.getInternalValues().getValue ("viAutoRunInStopMode");
    EXPECT_TRUE (autoRun.isDouble());
    EXPECT_EQ ((double) autoRun, 1.0);
    EXPECT_TRUE ((bool) autoRun);
}

TEST (StateChunk, RestoreIsWrittenIntoThePresetRecord)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    restore (p, "<Q7PLUGINSETTINGS pluginName=\"Korvane\" programName=\"Song\" Mix=\"0.25\"/>");
    // Restore also writes the preset record: the name under PresetName, and each parameter as a
    // child element with ParameterName and Value.
    const auto record = p.getCurrentPreset();
    EXPECT_EQ (record.getProperty ("PresetName").toString(), "Song");
    // The value is stored as a double, so it is narrowed to float and compared with tolerance.
    EXPECT_FLOAT_EQ ((float) (double) record.getChildWithProperty ("ParameterName", "Mix").getProperty ("Value"), 0.25f);
    EXPECT_FALSE (p.canUndo()) << "a project opened in a new instance leaves nothing to undo";
}

TEST (StateChunk, NonFiniteOrOutOfRangeNumbersAreMissingOrClamped)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // nan and inf read as missing, giving 0. 1e999 is beyond double range and also reads as 0. -3
    // and 7 clamp to 0 and 1, the heights clamp to their limits, 1e300 reaches the engine as
    // 1000000000, and -2 clamps to 0.
    restore (p, "<Q7PLUGINSETTINGS pluginName=\"Korvane\" Mix=\"nan\" Swing=\"inf\" Hold=\"1e999\" Sustain=\"-3\" Attack=\"7\" "
                "defaultEditorHeight=\"-20\" lastEditorHeight=\"99999999999999\" viDawTimingOffsetInSamples=\"1e300\" "
                "viWaveDisplayZoomFactorYNormed=\"-2\"/>");
    EXPECT_EQ (valueOf (p, "Mix"), 0.0f);
    EXPECT_EQ (valueOf (p, "Swing"), 0.0f);
    EXPECT_EQ (valueOf (p, "Hold"), 0.0f);
    EXPECT_EQ (valueOf (p, "Sustain"), 0.0f);
    EXPECT_EQ (valueOf (p, "Attack"), 1.0f);
    EXPECT_EQ (p.getEditorDefaultHeight(), StateChunk::minimumEditorHeight);
    EXPECT_EQ (p.getEditorCurrentHeight(), StateChunk::maximumEditorHeight);
    EXPECT_EQ (p.getEngineControls().timingOffsetSamples.load(), 1000000000);
    EXPECT_EQ ((double) p.getInternalValues().getValue ("viWaveDisplayZoomFactorYNormed"), 0.0);
}

TEST (StateChunk, UnreadableChunksChangeNothing)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.3f);
    // Each bad restore below must leave exactly this text.
    const auto before = stateOf (p);

    auto wrongMagic = chunkAround ("<Q7PLUGINSETTINGS pluginName=\"Korvane\"/>");
    // Changes only the first fixed byte.
    static_cast<char*> (wrongMagic.getData())[0] = 0x55;
    auto zeroCount = chunkAround ("<Q7PLUGINSETTINGS pluginName=\"Korvane\"/>");
    // Overwrites the byte count at offset 4 with zero.
    zeroCount.copyFrom ("\0\0\0\0", 4, 4);
    auto negativeCount = chunkAround ("<Q7PLUGINSETTINGS pluginName=\"Korvane\"/>");
    // All four count bytes are set to 0xff, so the count read as a signed int is -1.
    negativeCount.copyFrom ("\xff\xff\xff\xff", 4, 4);

    // The cases are an empty block, a header claiming one byte with none after it, bad header
    // fields, an unclosed element, non-XML text, a DOCTYPE with an entity declaration, and 100000
    // nested elements.
    const juce::MemoryBlock cases[] = {
        juce::MemoryBlock(), juce::MemoryBlock ("\x56\x43\x32\x21\x01\0\0\0", 8), wrongMagic, zeroCount, negativeCount,
        chunkAround ("<Q7PLUGINSETTINGS pluginName=\"Korvane\" Mix=\"0.9\""), chunkAround ("not xml at all"),
        chunkAround ("<!DOCTYPE x [<!ENTITY a \"b\">]><Q7PLUGINSETTINGS pluginName=\"Korvane\" Mix=\"0.9\"/>"),
        chunkAround (juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000)),
    };
    for (const auto& chunk : cases)
    {
        restore (p, chunk);
        EXPECT_EQ (textOf (stateOf (p)), textOf (before));
    }
    // Null data with a nonzero size is also ignored.
    p.setStateInformation (nullptr, 100);
    EXPECT_EQ (textOf (stateOf (p)), textOf (before));
}

TEST (StateChunk, AByteCountBeyondTheDataIsCutToTheData)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    auto chunk = chunkAround ("<Q7PLUGINSETTINGS pluginName=\"Korvane\" Mix=\"0.75\"/>");
    // The count is set to 0x0fffffff, far beyond the data; restore reads only the bytes actually
    // present.
    chunk.copyFrom ("\xff\xff\xff\x0f", 4, 4);
    chunk.setSize (chunk.getSize() - 1); // no terminating zero either
    restore (p, chunk);
    // The element is still parsed from the bytes present, without a terminating zero.
    EXPECT_EQ (valueOf (p, "Mix"), 0.75f);
}
