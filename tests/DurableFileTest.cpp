// Preset and settings files are replaced as a whole: a failed write keeps the old file, and no
// temporary file is left beside it.
#include "presets/DurableFile.h"
#include "presets/SettingsFile.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace
{
    struct DurableFileFixture : ::testing::Test
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("korvane-durable", "");
        juce::File target = folder.getChildFile ("Preset.q7p");

        DurableFileFixture() { folder.createDirectory(); }
        ~DurableFileFixture() override { folder.deleteRecursively(); }

        juce::StringArray filesInFolder() const
        {
            juce::StringArray names;
            // Hidden files included: that is where a temporary file would be.
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
                names.add (f.getFileName());
            return names;
        }

        static std::function<bool (juce::OutputStream&)> writing (const char* text, bool succeeds)
        {
            return [text, succeeds] (juce::OutputStream& out) { return out.writeText (text, false, false, nullptr) && succeeds; };
        }
    };
}

TEST_F (DurableFileFixture, ReplacesTheWholeFileOrNothing)
{
    ASSERT_TRUE (replaceFileDurably (target, writing ("first version, longer than the second", true)));
    EXPECT_EQ (target.loadFileAsString(), "first version, longer than the second");

    ASSERT_TRUE (replaceFileDurably (target, writing ("second", true)));
    EXPECT_EQ (target.loadFileAsString(), "second");

    EXPECT_FALSE (replaceFileDurably (target, writing ("half of a third", false)));
    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Preset.q7p"));

    // A folder that cannot be made is a failure, not a crash.
    EXPECT_FALSE (replaceFileDurably (target.getChildFile ("not-a-folder/x.q7p"), writing ("x", true)));
}

TEST_F (DurableFileFixture, SettingsAreWrittenInTheFrameworksFormatWithoutLeftovers)
{
    const auto file = folder.getChildFile ("Korvane.q7properties");
    {
        SettingsFile settings (file);
        settings.setEditorHeightRatio (0.625);
        settings.setPresetsFolderPath ("/home/someone/My Presets/");
    }
    juce::PropertiesFile reader (file, SettingsFile::options());
    EXPECT_EQ (reader.getValue ("DefaultEditorDesktopHeightRatio"), "0.625");
    EXPECT_EQ (reader.getValue ("Presets Folder"), "/home/someone/My Presets/");
    EXPECT_EQ (reader.getValue ("Product"), "Korvane");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Korvane.q7properties"));
}
