#pragma once

#include <atomic>
#include <memory>

namespace korvane
{

// The data behind the beat-synchronised waveform display: one averaged level per plot pixel,
// written sample by sample by the audio thread and drawn by the message thread.
//
// The audio thread never waits. pushPeaks holds a flag while it touches the points array; the
// message thread replaces the array only while holding the same flag, and a push that finds
// the flag taken drops its values (that happens only while the display is being resized). All
// values both threads touch are atomics, so a frame may mix old and new values but never
// reads freed memory.
class SyncedWaveStore
{
public:
    SyncedWaveStore() = default;
    ~SyncedWaveStore();

    //========================================================== audio thread
    void pushPeak (float value) noexcept { pushPeaks (&value, 1); }
    // A run of peaks, with the flag taken once for all of them.
    void pushPeaks (const float* values, int count) noexcept;
    void restartCycle() noexcept;
    void setSamplesPerBeat (float samples) noexcept;
    void setRunning (bool running) noexcept { isRunning.store (running, std::memory_order_relaxed); }

    //========================================================== message thread
    void setNumPoints (float n) noexcept { numPoints.store (n, std::memory_order_relaxed); }
    float getNumPoints() const noexcept { return numPoints.load (std::memory_order_relaxed); }
    void updateSamplesPerPoint() noexcept;
    void allocatePoints();
    void updateAndAllocate() { updateSamplesPerPoint(); allocatePoints(); }
    void stopFeeding() noexcept { isActive.store (false, std::memory_order_relaxed); }
    void setHoldWriting (bool hold) noexcept { holdWriting.store (hold, std::memory_order_relaxed); }

    int getPointCount() const noexcept { return pointCount; }
    float getPoint (int index) const noexcept;
    bool hasPoints() const noexcept { return points != nullptr; }

    //========================================================== either thread
    int getSamplesSinceWrap() const noexcept { return samplesSinceWrap.load (std::memory_order_relaxed); }
    int getPointWriteIndex() const noexcept { return pointWriteIndex.load (std::memory_order_relaxed); }
    bool getIsActive() const noexcept { return isActive.load (std::memory_order_relaxed); }
    bool getIsRunning() const noexcept { return isRunning.load (std::memory_order_relaxed); }
    bool getHasWrapped() const noexcept { return hasWrapped.load (std::memory_order_relaxed); }
    float getSamplesPerBeat() const noexcept { return samplesPerBeat.load (std::memory_order_relaxed); }
    float getSamplesPerPoint() const noexcept { return samplesPerPoint.load (std::memory_order_relaxed); }
    unsigned getPointsWritten() const noexcept { return pointsWritten.load (std::memory_order_relaxed); }

private:
    void lockForReplacement() noexcept;
    void unlockAfterReplacement() noexcept { feeding.store (false, std::memory_order_release); }

    std::unique_ptr<std::atomic<float>[]> points;
    int pointCount = 0;

    std::atomic<float> numPoints { 0.0f };
    std::atomic<bool> isActive { false };
    std::atomic<float> samplesPerBeat { 0.0f };
    std::atomic<float> samplesPerPoint { 0.0f };
    std::atomic<int> pointWriteIndex { 0 };
    std::atomic<bool> hasWrapped { false };
    std::atomic<int> wrapCountdown { 0 };
    std::atomic<bool> holdWriting { false };
    std::atomic<int> samplesSinceWrap { 0 };
    std::atomic<bool> isRunning { false };
    std::atomic<unsigned> pointsWritten { 0 };

    void addPeak (float value) noexcept;

    // Touched only inside pushPeaks or while the message thread holds the flag.
    int samplesUntilNextPoint = 0;
    float accumulator = 0.0f;
    std::atomic<bool> feeding { false };
};

} // namespace korvane
