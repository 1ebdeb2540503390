/*
 * Opens files the user names through POSIX calls, so that only regular files are read, and reads
 * them at offsets on the descriptor that was opened. InputFileStream::open opens without blocking,
 * checks the descriptor with fstat, and records the file's size and its device and inode identity;
 * its reads then use pread from the stream's own position and never go past that recorded size.
 * FileIdentity::of gives the same identity for a path without opening it, so the two can be
 * compared to tell whether a path still leads to the file that was read. readSmallFile uses open
 * to load a whole bounded file into memory.
 */
#include "audiofile/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane
{

namespace
{
    // Device and inode together name one file on one filesystem; setting known lets operator==
    // compare it, since unknown identities equal nothing.
    FileIdentity identityOf (const struct stat& s)
    {
        return { (std::uint64_t) s.st_dev, (std::uint64_t) s.st_ino, true };
    }

    // What stands at a path that is not a regular file, in words.
    juce::String notAFile (mode_t mode)
    {
        if (S_ISDIR (mode))  return "it is a folder";
        if (S_ISFIFO (mode)) return "it is a named pipe, not a file";
        if (S_ISCHR (mode) || S_ISBLK (mode)) return "it is a device, not a file";
        if (S_ISSOCK (mode)) return "it is a socket, not a file";
        return "it is not a regular file";
    }

    // Turns an errno from open into words for the user; any other code falls back to a message
    // with its number.
    juce::String whyNotOpened (int error)
    {
        switch (error)
        {
            case ENOENT:       return "there is no such file";
            case EACCES:
            case EPERM:        return "permission denied";
            case ENOTDIR:      return "a part of its path is not a folder";
            case ELOOP:        return "its path has too many symbolic links";
            case ENAMETOOLONG: return "its name is too long";
            case EMFILE:
            case ENFILE:       return "too many files are open";
            default:           return "it cannot be opened (error " + juce::String (error) + ")";
        }
    }
}

// stat follows symbolic links, so this is the identity of the file a link leads to; a failed stat
// gives a default identity whose known is false.
FileIdentity FileIdentity::of (const juce::File& file)
{
    struct stat s {};
    if (stat (file.getFullPathName().toRawUTF8(), &s) != 0)
        return {};
    return identityOf (s);
}

InputFileStream::InputFileStream (int d, juce::int64 l, FileIdentity i) : descriptor (d), length (l), identity (i) {}

InputFileStream::~InputFileStream()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

std::unique_ptr<InputFileStream> InputFileStream::open (const juce::File& file, juce::String& problem)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever if none comes. For a
    // regular file the flag changes nothing.
    int descriptor = -1;
    // The open is retried when a signal interrupts it (EINTR); any other failure ends the loop
    // with errno kept for whyNotOpened.
    do
        descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
    {
        problem = whyNotOpened (errno);
        return nullptr;
    }
    struct stat s {};
    // fstat runs on the open descriptor, not on the path, so the type and size checked belong to
    // the file that will be read; on refusal the descriptor is closed here because no stream owns
    // it yet.
    const bool known = fstat (descriptor, &s) == 0;
    if (! known || ! S_ISREG (s.st_mode))
    {
        problem = known ? notAFile (s.st_mode) : juce::String ("it cannot be read");
        ::close (descriptor);
        return nullptr;
    }
    return std::unique_ptr<InputFileStream> (new InputFileStream (descriptor, (juce::int64) s.st_size, identityOf (s)));
}

int InputFileStream::read (void* destination, int maxBytes)
{
    if (maxBytes <= 0 || position >= length)
        return 0;
    // length is the size fstat saw at open, so a read stops there even if the file has grown
    // since; pread reads at an explicit offset and may return fewer bytes than asked, hence the
    // loop.
    const auto wanted = (size_t) juce::jmin ((juce::int64) maxBytes, length - position);
    size_t done = 0;
    while (done < wanted)
    {
        const auto n = ::pread (descriptor, static_cast<char*> (destination) + done, wanted - done, (off_t) (position + (juce::int64) done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;   // an error or a file that became shorter: what was read is all there is
        done += (size_t) n;
    }
    position += (juce::int64) done;
    return (int) done;
}

bool InputFileStream::setPosition (juce::int64 newPosition)
{
    // A position outside 0..length is clamped into range, and false tells the caller the seek did
    // not land where asked.
    position = juce::jlimit ((juce::int64) 0, length, newPosition);
    return position == newPosition;
}

bool readSmallFile (const juce::File& file, juce::int64 maxBytes, const char* kind, juce::MemoryBlock& bytes,
                    juce::String& problem, FileIdentity* identity)
{
    const auto stream = InputFileStream::open (file, problem);
    if (stream == nullptr)
        return false;
    if (identity != nullptr)
        *identity = stream->getIdentity();

    if (stream->getTotalLength() > maxBytes)
    {
        problem = "it is larger than " + juce::String (kind) + " can be (" + juce::String (maxBytes / (1024 * 1024)) + " MB)";
        return false;
    }

    // The size was checked on the descriptor that is read: the bytes read are at most that.
    const auto size = (size_t) stream->getTotalLength();
    bytes.setSize (size, false);
    const auto got = size == 0 ? 0 : stream->read (bytes.getData(), (int) size);
    // If the file shrank after open, fewer bytes arrive; the block is cut to what was read and the
    // call still succeeds.
    bytes.setSize ((size_t) juce::jmax (0, got), false);
    return true;
}

} // namespace korvane
