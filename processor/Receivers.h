#pragma once

#include <atomic>
#include <thread>

namespace korvane
{

// Receives the per-sample magnitudes of one meter. Called on the audio thread: implementations
// must not block or allocate.
class MeterReceiver
{
public:
    virtual ~MeterReceiver() = default;
    virtual void pushLeft (float magnitude) noexcept = 0;
    virtual void pushRight (float magnitude) noexcept = 0;
};

// Receives the beat-synchronised waveform feed. Called on the audio thread: implementations
// must not block or allocate.
class WaveDisplayReceiver
{
public:
    virtual ~WaveDisplayReceiver() = default;
    virtual void setRunning (bool running) noexcept = 0;
    virtual void setSamplesPerBeat (float samplesPerBeat) noexcept = 0;
    virtual void restartCycle() noexcept = 0;
    virtual void pushPeak (float peak) noexcept = 0;

    // A run of consecutive peaks; a receiver can take them in one go.
    virtual void pushPeaks (const float* peaks, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            pushPeak (peaks[i]);
    }
};

// Hands an editor-owned receiver to the audio thread. The audio thread brackets each block
// with acquire()/release() and never waits; attach() from the message thread returns only
// once the audio thread can no longer be using the previous receiver, so the editor may
// delete it straight after detaching.
template <typename Receiver>
class ReceiverSlot
{
public:
    ReceiverSlot() noexcept : audioThreadUsers (ownUsers) {}

    // A slot whose audio-thread use is counted in a counter it shares with other slots, so
    // the audio thread can take several slots for a block with one atomic operation (see
    // ReceiverGroup).
    explicit ReceiverSlot (std::atomic<int>& sharedUsers) noexcept : audioThreadUsers (sharedUsers) {}

    void attach (Receiver* receiver) noexcept
    {
        pointer.store (receiver);
        attachments.fetch_add (1);
        while (audioThreadUsers.load() != 0)
            std::this_thread::yield();
    }

    Receiver* acquire() noexcept
    {
        audioThreadUsers.fetch_add (1);
        return pointer.load();
    }

    void release() noexcept { audioThreadUsers.fetch_sub (1); }

    // The receiver, for a caller that has counted itself in the shared counter.
    Receiver* peek() const noexcept { return pointer.load(); }

    // Counts attach() calls, so the audio thread can tell a newly attached receiver from the
    // one it fed before even when the new one sits at the old one's address.
    unsigned attachmentCount() const noexcept { return attachments.load(); }

private:
    std::atomic<int> ownUsers { 0 };
    std::atomic<int>& audioThreadUsers;
    std::atomic<Receiver*> pointer { nullptr };
    std::atomic<unsigned> attachments { 0 };
};

// The audio thread's count for slots that share it: between enter() and leave() every
// receiver it peeks stays alive, as attach() on any of the slots waits for leave().
class ReceiverGroup
{
public:
    std::atomic<int>& counter() noexcept { return users; }
    void enter() noexcept { users.fetch_add (1); }
    void leave() noexcept { users.fetch_sub (1); }

private:
    std::atomic<int> users { 0 };
};

} // namespace korvane
