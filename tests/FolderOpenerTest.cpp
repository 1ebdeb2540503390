// "Reveal User Presets Folder" through the desktop's opener (xdg-open): found and working,
// failing, or missing altogether; the path is handed over as it is, the user learns where the
// folder is when no file manager opens, and no finished opener is left behind.
#include "entry/ThisPlugin.h"
#include "EditorTestSupport.h"

#include "editor/FolderOpener.h"

#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

using namespace korvane;

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
// A PATH holding only the given opener script (or nothing), for as long as it lives.
struct OpenerOnPath
{
    explicit OpenerOnPath (const char* script)
    {
        folder.createDirectory();
        if (script != nullptr)
        {
            const auto opener = folder.getChildFile ("xdg-open");
            opener.replaceWithText (juce::String ("#!/bin/sh\n") + script + "\n", false, false, "\n");
            opener.setExecutePermission (true);
        }
        if (const char* old = std::getenv ("PATH"))
            previous = old;
        setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~OpenerOnPath()
    {
        setenv ("PATH", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("korvane-opener", "");
    juce::String previous;
};

// Runs the message loop until the flag is set (or five seconds pass).
void runUntil (const bool& flag)
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! flag && juce::Time::getMillisecondCounter() < end)
    {
        juce::dispatchNextMessageOnSystemQueue (true);
        juce::Thread::sleep (5);
    }
}

// Children of this process that have ended and were never waited for.
int unreapedChildren()
{
    int found = 0;
    const auto self = juce::String ((int) getpid());
    for (const auto& stat : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const auto text = stat.getChildFile ("stat").loadFileAsString();
        const auto afterName = text.fromLastOccurrenceOf (")", false, false).trim();
        const auto fields = juce::StringArray::fromTokens (afterName, " ", "");
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self)
            ++found;
    }
    return found;
}
} // namespace

TEST (FolderOpener, OpensTheFolderOrSaysItCouldNotAndLeavesNoChildBehind)
{
    const auto target = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("Presets $(touch INJECTED) 'x'", "");
    ASSERT_TRUE (target.createDirectory());
    struct Case
    {
        const char* what;
        const char* script; // nullptr: no opener on the PATH at all
        bool opened;
    };
    const Case cases[] = {
        { "an opener that shows the folder", "printf '%s' \"$1\" > \"${0%/*}/argument\"; exit 0", true },
        { "an opener that finds no file manager", "exit 3", false },
        { "no opener at all", nullptr, false },
    };
    for (const auto& c : cases)
    {
        OpenerOnPath path (c.script);
        FolderOpener opener;
        bool done = false, opened = ! c.opened;
        opener.open (target, [&] (bool result) { opened = result; done = true; });
        runUntil (done);
        ASSERT_TRUE (done) << c.what;
        EXPECT_EQ (opened, c.opened) << c.what;
        if (c.opened)
        {
            EXPECT_EQ (path.folder.getChildFile ("argument").loadFileAsString(), target.getFullPathName()) << "the path, as one argument";
        }
        EXPECT_EQ (unreapedChildren(), 0) << c.what;
    }
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("INJECTED").exists());
    target.deleteRecursively();
}

TEST (FolderOpener, TheStatusLineSaysWhereTheFolderIsWhenNoFileManagerOpens)
{
    OpenerOnPath path (nullptr);
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    testsupport::LiveEditor e (processor);
    e.main.handleMenuResult (6); // "Reveal User Presets Folder"
    bool shown = false;
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! shown && juce::Time::getMillisecondCounter() < end)
    {
        juce::dispatchNextMessageOnSystemQueue (true);
        juce::Thread::sleep (5);
        shown = e.status().startsWith ("PRESETS FOLDER: ");
    }
    // The path comes first, the home folder as "~" (the tests' home is a temporary folder), so
    // the status line shows it whole; it stays for ten seconds.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto readable = "~/" + processor.getPresetsFolder().getRelativePathFrom (home);
    EXPECT_TRUE (e.status().startsWith ("PRESETS FOLDER: " + readable + " (copied to the clipboard")) << e.status();
    EXPECT_TRUE (processor.getPresetsFolder().isAChildOf (home));
    juce::Thread::sleep (3500);
    e.main.refreshTick();
    EXPECT_TRUE (e.status().startsWith ("PRESETS FOLDER: ")) << "still there after 3.5 seconds";
}
