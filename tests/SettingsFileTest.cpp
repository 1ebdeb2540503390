/*
 * Tests SettingsFile, the plugin's properties file. The tests cover where the file lives by
 * default and the keys a first start writes. They check that an older, unversioned or damaged file
 * is reset to version 101, that a current file keeps its values, and that an unusable editor
 * height ratio reads as 0.5. The last test checks that the audio processor keeps the presets
 * folder in its own SettingsFile and uses a stored one. Most tests work on a scratch file in the
 * home folder, deleted before and after each test.
 */
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"
#include "presets/SettingsFile.h"

using namespace korvane;

namespace
{
    class SettingsFileTest : public ::testing::Test
    {
    protected:
        // Deleting in SetUp as well as TearDown stops a file left by an aborted run from reaching
        // the next test.
        void SetUp() override { file.deleteFile(); }
        void TearDown() override { file.deleteFile(); }

        // In the private home of this test process: the tests also run in a second process at once.
        juce::File file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("korvane-settings-test.q7properties");
    };
}

TEST (SettingsFileLocation, LiesInTheApplicationDataFolderBesideThePresets)
{
    // The expected location is built from XDG_CONFIG_HOME, so the test needs that variable to name
    // a folder, which it creates when absent.
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    ASSERT_TRUE (config.isDirectory() || config.createDirectory().wasOk());
    EXPECT_EQ (SettingsFile::defaultLocation(), config.getChildFile ("VelmoraLab/Korvane.q7properties"));
    EXPECT_EQ (UserPresetFiles::defaultPresetsFolder(), config.getChildFile ("VelmoraLab/Korvane Presets"));
}

TEST_F (SettingsFileTest, AFirstStartWritesTheDefaults)
{
    {
        SettingsFile settings (file);
        EXPECT_EQ (settings.getEditorHeightRatio(), 0.5);
    }
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    juce::StringArray keys;
    // Collects the name attribute of each element in file order, so the check below fixes both the
    // set and the order of the keys a first start writes.
    for (auto* e : xml->getChildIterator())
        keys.add (e->getStringAttribute ("name"));
    EXPECT_EQ (keys.joinIntoString (","), "Creator,Company,Product,PropertiesFileVersion,DefaultEditorDesktopHeightRatio,"
                                          "InstallationDate,InstallationTime");

    // A second instance on the same file reads what the first wrote; the closed scope above ends
    // the first before this one opens.
    SettingsFile again (file);
    EXPECT_EQ (again.properties().getValue ("Company"), "VelmoraLab");
    EXPECT_EQ (again.properties().getIntValue ("PropertiesFileVersion"), 101);
}

TEST_F (SettingsFileTest, AnOldOrUnversionedFileIsReset)
{
    // Runs once with an old version string and once with no version key at all; the nullptr is
    // cast so both items have one type.
    for (const char* version : { (const char*) "100", (const char*) nullptr })
    {
        {
            // Built with SettingsFile::options() so the file has the format SettingsFile reads;
            // the scope closes it before the reopen.
            juce::PropertiesFile old (file, SettingsFile::options());
            old.clear();
            if (version != nullptr)
                old.setValue ("PropertiesFileVersion", version);
            old.setValue ("Presets Folder", "/somewhere/custom");
            old.saveIfNeeded();
        }
        SettingsFile settings (file);
        // An empty presets path shows the custom folder was dropped along with the rest of the old
        // keys.
        EXPECT_EQ (settings.getPresetsFolderPath(), "") << (version != nullptr ? version : "no version");
        EXPECT_EQ (settings.properties().getIntValue ("PropertiesFileVersion"), 101);
    }
}

TEST_F (SettingsFileTest, ACurrentFileKeepsItsKeys)
{
    {
        // Values set here must reach the disk by the time this instance is destroyed, since the
        // next one reads them only from the file.
        SettingsFile settings (file);
        settings.setPresetsFolderPath ("/somewhere/custom");
        settings.setEditorHeightRatio (0.7);
    }
    SettingsFile settings (file);
    EXPECT_EQ (settings.getPresetsFolderPath(), "/somewhere/custom");
    EXPECT_EQ (settings.getEditorHeightRatio(), 0.7);
}

TEST_F (SettingsFileTest, AnUnusableHeightRatioReadsAsOneHalf)
{
    for (const char* bad : { "0", "-1", "tall", "nan", "" })
    {
        SettingsFile settings (file);
        // Writes the bad value into the live properties, so getEditorHeightRatio must check what
        // it reads rather than trust it.
        settings.properties().setValue ("DefaultEditorDesktopHeightRatio", bad);
        EXPECT_EQ (settings.getEditorHeightRatio(), 0.5) << bad;
    }
}

TEST_F (SettingsFileTest, ADamagedFileIsResetNotTrusted)
{
    // Truncated XML that still names version 101: a matching version is not enough, and the
    // unparseable file is replaced with fresh defaults, the Product key among them.
    file.replaceWithText ("<PROPERTIES><VALUE name=\"PropertiesFileVersion\" val=\"101\"/><VALUE name=");
    SettingsFile settings (file);
    EXPECT_EQ (settings.properties().getIntValue ("PropertiesFileVersion"), 101);
    EXPECT_EQ (settings.properties().getValue ("Product"), "Korvane");
}

TEST (SettingsFileProcessor, TheProcessorStoresThePresetsFolderAndUsesAStoredOne)
{
    const auto custom = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("korvane-custom-presets");
    custom.deleteRecursively();
    {
        korvane::KorvaneAudioProcessor p { thisPlugin::setup() };
        // The default folder comes back as a full path with a trailing '/'.
        EXPECT_EQ (p.getSettingsFile().getPresetsFolderPath(), UserPresetFiles::defaultPresetsFolder().getFullPathName() + "/");
        p.getSettingsFile().setPresetsFolderPath (custom.getFullPathName());
    }
    // A new processor reads the stored path and creates that folder, which isDirectory then shows.
    korvane::KorvaneAudioProcessor p { thisPlugin::setup() };
    EXPECT_EQ (p.getPresetsFolder(), custom);
    EXPECT_TRUE (custom.isDirectory());
    // Clearing the path and deleting the folder keeps this stored setting from reaching later
    // runs.
    p.getSettingsFile().setPresetsFolderPath ("");
    custom.deleteRecursively();
}
