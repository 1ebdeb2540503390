/*
 * Tests the user preset file: a fixed text header, one zero byte, then a zlib stream of an XML
 * document that ends in a zero byte; the order of the root's metadata attributes; exact float
 * round trips; loading plain or compressed bodies and odd root tags; which files the user list
 * shows; how save names are cleaned; and that a failed save is reported and leaves the old file,
 * the current preset and no temporary file. Files are written either by saving through the
 * processor or as raw bytes into the fixture's presets folder.
 */
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"

#include <unistd.h>

using namespace korvane;
using namespace korvane::testing;

namespace
{
    using UserPresetFilesTest = UserPresetFolderTest;

    // Whole file contents, so two saves can be compared byte for byte.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Skips headerLength bytes (the header plus its zero byte), inflates the rest as a zlib stream
    // rather than gzip, and returns the text without its final zero; a readable marker string on a
    // missing zero makes the caller's checks fail with a visible message. The file must be at
    // least headerLength bytes long.
    juce::String decompressedBody (const juce::MemoryBlock& file, size_t headerLength)
    {
        // The stream reads the block in place without copying it, so file must outlive raw.
        juce::MemoryInputStream raw (static_cast<const char*> (file.getData()) + headerLength, file.getSize() - headerLength, false);
        juce::GZIPDecompressorInputStream unzipped (&raw, false, juce::GZIPDecompressorInputStream::zlibFormat);
        juce::MemoryBlock body;
        unzipped.readIntoMemoryBlock (body);
        // The document ends in one zero byte.
        if (body.getSize() == 0 || body[body.getSize() - 1] != 0)
            return "no terminating zero byte";
        return juce::String::fromUTF8 (static_cast<const char*> (body.getData()), (int) body.getSize() - 1);
    }

    // Minimal document that sets only Mix to 0.25 and names itself "Small"; the loaded name comes
    // from PresetName, not from the file's name.
    const juce::String smallDocument ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<Q7AudioPreset Q7PluginName=\"Korvane\" PresetName=\"Small\">"
                                      "<Parameter ParameterName=\"Mix\" Value=\"0.25\"/></Q7AudioPreset>");
}

TEST_F (UserPresetFilesTest, ASavedPresetIsAHeaderAndOneZlibStreamOfTheDocument)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    ASSERT_TRUE (p.saveUserPreset ("My Preset"));
    const auto bytes = bytesOf (fileFor ("My Preset"));

    const std::string header ("VelmoraLab Preset File:::::c");
    // Ensures the header, the zero byte and the two zlib header bytes read below are inside the
    // file.
    ASSERT_GT (bytes.getSize(), header.size() + 3);
    EXPECT_EQ (std::string (static_cast<const char*> (bytes.getData()), header.size()), header);
    EXPECT_EQ (bytes[header.size()], 0);
    EXPECT_EQ ((juce::uint8) bytes[header.size() + 1], 0x78) << "zlib stream";
    EXPECT_EQ ((juce::uint8) bytes[header.size() + 2], 0xda) << "compression level 9";

    // header.size() + 1 also skips the zero byte after the header.
    const auto body = decompressedBody (bytes, header.size() + 1);
    // The saved text uses CRLF line ends, a blank line after the declaration, and two-space
    // indentation of each Parameter.
    EXPECT_TRUE (body.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Q7AudioPreset Q7PluginName=\"Korvane\"")) << body.substring (0, 200);
    EXPECT_TRUE (body.contains ("\r\n  <Parameter ParameterName=\"Bypass\" Value=\"0.0\"/>")) << body.substring (0, 400);
    EXPECT_TRUE (body.endsWith ("</Q7AudioPreset>\r\n"));

    EXPECT_EQ (p.getCurrentPresetName(), "My Preset");
    EXPECT_FALSE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetIndex(), 0);
    EXPECT_FALSE (p.isPresetModified());
    // Only one file in the folder means the save's temporary file was moved into place or removed.
    EXPECT_EQ (presetsFolder().findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file is left";
}

TEST_F (UserPresetFilesTest, SavedFilesCarryTheMetadataInOrder)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    ASSERT_TRUE (p.saveUserPreset ("Meta"));
    const auto xml = UserPresetFiles::readPresetDocument (fileFor ("Meta"));
    ASSERT_NE (xml, nullptr);

    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    // The attribute order is checked as one joined string, so any reordering fails.
    EXPECT_EQ (names.joinIntoString (","), "Q7PluginName,PresetName,PluginVersion,PresetType,LastSaved,Host,InOutChannelConfig,"
                                          "SampleRate,OS,Language,Region,User,Device");
    EXPECT_EQ (xml->getStringAttribute ("PluginVersion"), JucePlugin_VersionString);
    EXPECT_EQ (xml->getStringAttribute ("InOutChannelConfig"), "2 / 2");
    EXPECT_TRUE (xml->getStringAttribute ("OS").endsWith (" / 64bit"));
    EXPECT_TRUE (xml->getStringAttribute ("SampleRate").endsWith (" Hz"));

    // After loading a user preset without metadata the record has "PresetID" and
    // "PresetType", which keep their places.
    writeBytes (fileFor ("Bare"), compressedPresetFile (smallDocument));
    // A file written as raw bytes appears in the user list under its file name once the list is
    // read again.
    p.loadUserPresetAt (p.getUserPresetNames().indexOf ("Bare"));
    ASSERT_TRUE (p.saveUserPreset ("Bare"));
    const auto again = UserPresetFiles::readPresetDocument (fileFor ("Bare"));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getAttributeName (2), "PresetID");
    EXPECT_EQ (again->getAttributeName (3), "PresetType");
    EXPECT_EQ (again->getAttributeName (4), "PluginVersion");
}

TEST_F (UserPresetFilesTest, SavedValuesReadBackAsExactlyTheSameFloats)
{
    KorvaneAudioProcessor source { thisPlugin::setup() };
    auto& list = source.getParameterList();
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        list.setParameter (i, std::nextafter ((float) ((i * 53) % 97) / 97.0f, 1.0f));
    ASSERT_TRUE (source.saveUserPreset ("Exact"));

    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.loadUserPreset ("Exact");
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        EXPECT_EQ (p.getParameterList().getParameter (i), list.getParameter (i)) << list.getParameterName (i);
}

TEST_F (UserPresetFilesTest, PlainAndCompressedBodiesLoadAlike)
{
    struct Case { const char* file; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "Plain", plainPresetFile (smallDocument) },
        { "Zipped", compressedPresetFile (smallDocument) },
        { "LongHeaderZipped", compressedPresetFile (smallDocument, "v2c") },
        { "LongHeaderPlain", plainPresetFile (smallDocument, "v2") },
    };
    for (const auto& c : cases)
    {
        writeBytes (fileFor (c.file), c.bytes);
        KorvaneAudioProcessor p { thisPlugin::setup() };
        p.loadUserPreset (c.file);
        EXPECT_EQ (valueOf (p, "Mix"), 0.25f) << c.file;
        EXPECT_EQ (p.getCurrentPresetName(), "Small") << c.file;
    }
}

TEST_F (UserPresetFilesTest, TheListHoldsOnlyValidNamedPresetFiles)
{
    writeBytes (fileFor ("Good"), compressedPresetFile (smallDocument));
    // A file with an empty name: its contents pass isPresetFile, yet the list leaves it out.
    writeBytes (fileFor (""), compressedPresetFile (smallDocument));
    writeBytes (fileFor ("WrongHeader"), juce::MemoryBlock ("Other Preset File\0<a/>", 22));
    // Declares a preset but is not well-formed XML.
    writeBytes (fileFor ("Unparsable"), plainPresetFile ("<Q7AudioPreset <Parameter/>"));
    auto damaged = compressedPresetFile (smallDocument);
    // Cutting the zlib stream in half leaves a header that looks right and a body that cannot be
    // inflated.
    damaged.setSize (damaged.getSize() / 2);
    writeBytes (fileFor ("Truncated"), damaged);
    writeBytes (presetsFolder().getChildFile ("Other.txt"), compressedPresetFile (smallDocument));

    KorvaneAudioProcessor p { thisPlugin::setup() };
    // Only the well-formed, named file with the preset name and layout is listed; the .txt file is
    // left out even though its bytes are the same as Good's.
    EXPECT_EQ (p.getUserPresetNames().joinIntoString ("|"), "Good");
    EXPECT_TRUE (UserPresetFiles::isPresetFile (fileFor ("")));

    // The edit marks Default as modified, so each failed load must keep both the value and the
    // "*".
    edit (p, "Mix", 0.7f);
    for (const char* name : { "WrongHeader", "Unparsable", "Truncated", "Missing" })
    {
        p.loadUserPreset (name);
        EXPECT_EQ (valueOf (p, "Mix"), 0.7f) << name;
        EXPECT_EQ (p.getCurrentPresetName(), "Default*") << name;
    }
}

TEST_F (UserPresetFilesTest, AnOddRootTagLoadsAndOnlyNamedParametersChange)
{
    writeBytes (fileFor ("Odd"), compressedPresetFile ("<SomethingElse PresetName=\"Odd\" Colour=\"blue\">"
                                                       "<Parameter ParameterName=\"Swing\" Value=\"0.75\"/>"
                                                       "<Parameter ParameterName=\"NoSuchThing\" Value=\"0.5\"/>"
                                                       "<Other Value=\"0.1\"/></SomethingElse>"));
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // The root tag's name does not keep the file out of the list.
    ASSERT_EQ (p.getUserPresetNames(), juce::StringArray ("Odd"));
    p.loadUserPresetAt (0);
    EXPECT_EQ (valueOf (p, "Swing"), 0.75f);
    // Parameters the file does not name keep their values; here Mix stays at its default of 1.0.
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
    const auto record = p.getCurrentPreset();
    EXPECT_EQ (record.getProperty ("Colour").toString(), "blue");
    // The loaded record has the file's root attributes, not the usual metadata, plus PresetType
    // set to User.
    EXPECT_FALSE (record.hasProperty ("Q7PluginName")) << "the file's root properties replace the record's";
    EXPECT_EQ (record.getProperty ("PresetType").toString(), "User");
}

TEST_F (UserPresetFilesTest, SavingStripsStarsAndReplacesAnExistingFile)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.2f);
    // Stars are removed from the name before the file is named: "Bass*Line*" becomes "BassLine".
    ASSERT_TRUE (p.saveUserPreset ("Bass*Line*"));
    EXPECT_TRUE (fileFor ("BassLine").existsAsFile());
    EXPECT_EQ (p.getCurrentPresetName(), "BassLine");

    edit (p, "Mix", 0.6f);
    // Saving under an existing name overwrites that file, so the list still holds one preset.
    ASSERT_TRUE (p.saveUserPreset ("BassLine"));
    EXPECT_EQ (p.getUserPresetNames(), juce::StringArray ("BassLine"));

    KorvaneAudioProcessor other { thisPlugin::setup() };
    other.loadUserPreset ("BassLine");
    EXPECT_EQ (valueOf (other, "Mix"), 0.6f);
}

TEST_F (UserPresetFilesTest, AHostileNameBecomesAPlainFileInsideTheFolder)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // A name with parent steps, a hidden-folder dot, a backslash and a newline.
    p.changeProgramName (0, "../../.evil/na\\me\n");
    ASSERT_TRUE (p.saveUserPreset (p.getProgramName (0)));
    EXPECT_TRUE (fileFor ("evilname").existsAsFile());
    // Nothing named with "evil" was made in the folder above the presets folder, so the name could
    // not climb out.
    EXPECT_EQ (presetsFolder().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*evil*").size(), 0);

    ASSERT_TRUE (p.saveUserPreset (juce::String::repeatedString ("x", 60)));
    // 60 characters are cut to a 39-character file name.
    EXPECT_TRUE (fileFor (juce::String::repeatedString ("x", 39)).existsAsFile());

    // Each of these is empty once stars and path characters are removed, so it is refused.
    const juce::String refused[] = { "", "***", "../..", "/" };
    for (const auto& name : refused)
        EXPECT_FALSE (p.saveUserPreset (name)) << name;
    // Only "evilname" and the 39-character name were saved.
    EXPECT_EQ (p.getUserPresetNames().size(), 2);
}

TEST_F (UserPresetFilesTest, AFailedWriteIsReportedAndKeepsTheOldFileAndTheCurrentPreset)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    ASSERT_TRUE (p.saveUserPreset ("Kept"));
    // The first save's bytes, checked again after the failed save into the read-only folder.
    const auto before = bytesOf (fileFor ("Kept"));

    // The target is a directory with a file in it now: the move cannot succeed.
    fileFor ("Blocked").getChildFile ("inside").create();
    // The edit before the failed save must survive it unchanged.
    edit (p, "Mix", 0.45f);
    EXPECT_FALSE (p.saveUserPreset ("Blocked"));
    EXPECT_EQ (valueOf (p, "Mix"), 0.45f);
    EXPECT_TRUE (fileFor ("Blocked").isDirectory());

    if (geteuid() != 0) // root may write into a read-only folder
    {
        presetsFolder().setReadOnly (true);
        EXPECT_FALSE (p.saveUserPreset ("Kept"));
        presetsFolder().setReadOnly (false);
        EXPECT_EQ (bytesOf (fileFor ("Kept")), before);
    }
    // ".*" finds hidden files, where a leftover temporary file would show up.
    EXPECT_EQ (presetsFolder().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file is left";
}
