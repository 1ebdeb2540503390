#include "presets/DurableFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane
{

namespace
{
    // fsync on a folder: its entries, so that a rename inside it survives a power cut.
    void syncFolder (const juce::File& folder)
    {
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
    }

    bool writeAll (int fd, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);
        while (size > 0)
        {
            const auto n = ::write (fd, bytes, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            size -= (size_t) n;
        }
        return true;
    }

    // A name for this save alone. Instances in one process and processes on one machine may
    // save the same file at once: the name mixes a per-process random seed with a counter, and
    // the file is created exclusively, so two saves can never share a temporary file.
    juce::String temporaryNameFor (const juce::File& target)
    {
        static std::atomic<std::uint64_t> counter { 0 };
        static const std::uint64_t seed = std::random_device{}() ^ ((std::uint64_t) ::getpid() << 32)
                                          ^ (std::uint64_t) std::chrono::steady_clock::now().time_since_epoch().count();
        const auto n = seed + 0x9e3779b97f4a7c15ull * counter.fetch_add (1);
        return "." + target.getFileName() + "." + juce::String::toHexString ((juce::int64) n) + ".tmp";
    }

    // Temporary files of this target that a crash left behind. A save takes milliseconds, so a
    // file this old is no save in progress.
    void removeAbandonedTemporaries (const juce::File& target)
    {
        const auto cutoff = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (10);
        for (const auto& f : target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "." + target.getFileName() + ".*.tmp"))
            if (f.getLastModificationTime() < cutoff)
                f.deleteFile();
    }
}

bool replaceFileDurably (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    // The whole contents first, so that a writer that fails leaves nothing on disk at all.
    juce::MemoryOutputStream contents;
    if (! write (contents))
        return false;

    removeAbandonedTemporaries (target);

    // A hidden name that keeps the file's own extension out of its end, so a left-over
    // temporary file is never taken for the real one.
    juce::File temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        temporary = folder.getChildFile (temporaryNameFor (target));
        fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    // One fsync for the data, then rename() replaces the old file in one step (File::moveFileTo
    // deletes it first), then one for the folder entry.
    const bool written = writeAll (fd, contents.getData(), contents.getDataSize()) && ::fsync (fd) == 0;
    if (::close (fd) != 0 || ! written
        || ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temporary.deleteFile();
        return false;
    }
    syncFolder (folder); // the move itself; the new file is complete either way
    return true;
}

} // namespace korvane
