// Preset and settings files are replaced as a whole: a failed write keeps the old file, and no
// temporary file is left beside it.
#include "presets/DurableFile.h"
#include "presets/SettingsFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace korvane;

namespace
{
    // Each test gets a fresh folder under the home directory, and the folder is deleted
    // afterwards.
    struct DurableFileFixture : ::testing::Test
    {
        // getNonexistentChildFile picks an unused name, so leftovers from an earlier run cannot
        // affect a test.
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

        // The writer writes its text and then reports succeeds. A false result therefore acts as a
        // write that fails after producing data.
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

    // The second text is shorter than the first, so any tail left over from the first version
    // would show up here.
    ASSERT_TRUE (replaceFileDurably (target, writing ("second", true)));
    EXPECT_EQ (target.loadFileAsString(), "second");

    EXPECT_FALSE (replaceFileDurably (target, writing ("half of a third", false)));
    // The failed write leaves the previous content in place and leaves no temporary file beside
    // it.
    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Preset.q7p"));

    // A folder that cannot be made is a failure, not a crash.
    EXPECT_FALSE (replaceFileDurably (target.getChildFile ("not-a-folder/x.q7p"), writing ("x", true)));
}

TEST_F (DurableFileFixture, SavesAtTheSameMomentNeverShareATemporaryFile)
{
    // Two instances saving one file at once: every save lands whole, the file ends as one of
    // them, and nothing is left beside it.
    const std::string texts[] = { std::string (20000, 'a'), std::string (30000, 'b') };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> savers;
    for (int t = 0; t < 4; ++t)
        savers.emplace_back ([&, t]
        {
            // Even threads save the 20000-byte text and odd ones the 30000-byte text, so a mixed
            // or cut result would be detected.
            const auto& text = texts[t % 2];
            for (int i = 0; i < 50; ++i)
                if (! replaceFileDurably (target, [&text] (juce::OutputStream& out) { return out.write (text.data(), text.size()); }))
                    failures.fetch_add (1);
        });
    for (auto& s : savers)
        s.join();
    EXPECT_EQ (failures.load(), 0);
    const auto result = target.loadFileAsString().toStdString();
    // The file must end as one save whole, never as parts of two saves.
    EXPECT_TRUE (result == texts[0] || result == texts[1]) << result.size() << " bytes";
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Preset.q7p"));
}

TEST_F (DurableFileFixture, TemporaryFilesLeftByACrashAreRemovedAtTheNextSave)
{
    // Temporary files are named from the target's name, a tag and ".tmp". Only the old one
    // belonging to this target may go.
    const auto abandoned = folder.getChildFile (".Preset.q7p.1234abcd.tmp");
    const auto inProgress = folder.getChildFile (".Preset.q7p.5678ef01.tmp");
    const auto otherFiles = folder.getChildFile (".Other.q7p.1234abcd.tmp");
    for (const auto& f : { abandoned, inProgress, otherFiles })
        ASSERT_TRUE (f.replaceWithText ("half a preset"));
    // An hour old marks a temporary file as abandoned; the recent one may still be in use.
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    abandoned.setLastModificationTime (anHourAgo);
    otherFiles.setLastModificationTime (anHourAgo);

    ASSERT_TRUE (replaceFileDurably (target, writing ("saved", true)));
    EXPECT_FALSE (abandoned.exists());
    EXPECT_TRUE (inProgress.exists()) << "a save of another instance may be writing it now";
    EXPECT_TRUE (otherFiles.exists()) << "another file's temporaries are its own saves' business";
}

TEST_F (DurableFileFixture, SettingsAreWrittenInTheFrameworksFormatWithoutLeftovers)
{
    const auto file = folder.getChildFile ("Korvane.q7properties");
    {
        // The inner scope ends the settings object before the file is read.
        SettingsFile settings (file);
        settings.setEditorHeightRatio (0.625);
        settings.setPresetsFolderPath ("/home/someone/My Presets/");
    }
    // The file is read back with the framework's own properties reader and the settings file's
    // options, to check its format.
    juce::PropertiesFile reader (file, SettingsFile::options());
    EXPECT_EQ (reader.getValue ("DefaultEditorDesktopHeightRatio"), "0.625");
    EXPECT_EQ (reader.getValue ("Presets Folder"), "/home/someone/My Presets/");
    EXPECT_EQ (reader.getValue ("Product"), "Korvane");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Korvane.q7properties"));
}
