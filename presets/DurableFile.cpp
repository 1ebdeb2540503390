#include "presets/DurableFile.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace korvane
{

namespace
{
    // fsync on a path: the data of a file, or the entries of a folder.
    bool syncToDisk (const juce::File& file, bool isFolder)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), (isFolder ? O_RDONLY | O_DIRECTORY : O_WRONLY) | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool synced = ::fsync (fd) == 0;
        return ::close (fd) == 0 && synced;
    }
}

bool replaceFileDurably (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    // A hidden name that keeps the file's own extension out of its end, so a left-over
    // temporary file is never taken for the real one.
    const auto temporary = folder.getChildFile ("." + target.getFileName() + "."
                                                + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".tmp");
    {
        juce::FileOutputStream out (temporary);
        if (! out.openedOk())
            return false;
        out.truncate();
        const bool written = write (out);
        out.flush();
        if (! written || out.getStatus().failed())
        {
            temporary.deleteFile();
            return false;
        }
    }

    // rename() replaces the old file in one step (File::moveFileTo deletes it first).
    if (! syncToDisk (temporary, false)
        || ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temporary.deleteFile();
        return false;
    }
    syncToDisk (folder, true); // the move itself; the new file is complete either way
    return true;
}

} // namespace korvane
