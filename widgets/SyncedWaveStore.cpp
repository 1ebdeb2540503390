#include "widgets/SyncedWaveStore.h"

#include <thread>

namespace korvane
{

SyncedWaveStore::~SyncedWaveStore()
{
    // Whoever feeds this store has been detached before it is destroyed; the flag makes sure
    // a push that was already inside has left.
    lockForReplacement();
    points.reset();
    unlockAfterReplacement();
}

void SyncedWaveStore::lockForReplacement() noexcept
{
    // The audio thread holds the flag for one run of samples (at most a chunk) at a time.
    while (feeding.exchange (true, std::memory_order_acquire))
        std::this_thread::yield();
}

void SyncedWaveStore::pushPeaks (const float* values, int count) noexcept
{
    if (feeding.exchange (true, std::memory_order_acquire))
        return; // the array is being replaced: drop these values rather than wait

    for (int i = 0; i < count; ++i)
        addPeak (values[i]);

    feeding.store (false, std::memory_order_release);
}

void SyncedWaveStore::addPeak (float value) noexcept
{
    // Only the audio thread writes the two counters, so a plain increment is enough; the
    // message thread only reads them.
    const float perPoint = samplesPerPoint.load (std::memory_order_relaxed);
    if (points == nullptr || pointCount <= 0 || ! isActive.load (std::memory_order_relaxed) || perPoint == 0.0f)
        return;

    accumulator += value;
    if (hasWrapped.load (std::memory_order_relaxed))
        samplesSinceWrap.store (samplesSinceWrap.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);

    if (samplesUntilNextPoint > 0)
    {
        --samplesUntilNextPoint;
        return;
    }

    samplesUntilNextPoint = (int) perPoint;
    int index = pointWriteIndex.load (std::memory_order_relaxed);
    if (index < 0 || index >= pointCount)
        index = 0;
    if (! holdWriting.load (std::memory_order_relaxed))
        points[(size_t) index].store (accumulator / perPoint, std::memory_order_relaxed);
    if (++index >= pointCount)
    {
        index = 0;
        hasWrapped.store (true, std::memory_order_relaxed);
        wrapCountdown.store (2, std::memory_order_relaxed);
    }
    pointWriteIndex.store (index, std::memory_order_relaxed);
    pointsWritten.store (pointsWritten.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    accumulator = 0.0f;
}

void SyncedWaveStore::restartCycle() noexcept
{
    pointWriteIndex.store (0, std::memory_order_relaxed);
    int countdown = wrapCountdown.load (std::memory_order_relaxed);
    if (countdown > 0)
        wrapCountdown.store (--countdown, std::memory_order_relaxed);
    holdWriting.store (false, std::memory_order_relaxed);
    samplesSinceWrap.store (0, std::memory_order_relaxed);
    if (countdown == 0)
        hasWrapped.store (false, std::memory_order_relaxed);
}

void SyncedWaveStore::setSamplesPerBeat (float samples) noexcept
{
    if (samples == samplesPerBeat.load (std::memory_order_relaxed))
        return;
    samplesPerBeat.store (samples, std::memory_order_relaxed);
    updateSamplesPerPoint();
}

void SyncedWaveStore::updateSamplesPerPoint() noexcept
{
    const float n = numPoints.load (std::memory_order_relaxed);
    if (n != 0.0f)
        samplesPerPoint.store (samplesPerBeat.load (std::memory_order_relaxed) / n, std::memory_order_relaxed);
}

void SyncedWaveStore::allocatePoints()
{
    const int count = (int) numPoints.load (std::memory_order_relaxed);
    std::unique_ptr<std::atomic<float>[]> fresh;
    if (count > 0)
    {
        fresh.reset (new std::atomic<float>[(size_t) count]);
        for (int i = 0; i < count; ++i)
            fresh[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }

    lockForReplacement();
    std::swap (points, fresh);
    pointCount = count > 0 ? count : 0;
    if (count > 0)
    {
        samplesUntilNextPoint = 0;
        accumulator = 0.0f;
        isActive.store (true, std::memory_order_relaxed);
        pointWriteIndex.store (0, std::memory_order_relaxed);
    }
    unlockAfterReplacement();
    // the old array (now in 'fresh') is freed here, after the audio thread can no longer see it
}

float SyncedWaveStore::getPoint (int index) const noexcept
{
    return (points != nullptr && index >= 0 && index < pointCount) ? points[(size_t) index].load (std::memory_order_relaxed) : 0.0f;
}

} // namespace korvane
