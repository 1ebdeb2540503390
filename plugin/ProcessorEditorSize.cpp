// The processor's memory of the editor's size: the default height as a fraction of the main
// monitor's (kept in the settings), and the heights a project carries.
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/MonitorHeight.h"

namespace korvane
{

namespace
{
    bool onMessageThread()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->isThisTheMessageThread();
    }

    // The main monitor is asked only on the message thread; elsewhere (a host's worker thread)
    // a 1080-pixel monitor is assumed.
    int monitorHeightForEditorSize()
    {
        return onMessageThread() ? getMonitorHeight() : fallbackMonitorHeight;
    }
}

int KorvaneAudioProcessor::defaultEditorHeightFor (float ratio)
{
    return juce::roundToInt ((float) monitorHeightForEditorSize() * ratio);
}

int KorvaneAudioProcessor::getEditorDefaultHeight() const noexcept
{
    if (const int known = editorDefaultHeight.load(); known > 0)
        return known;
    // Kept once the monitor itself was asked.
    const int height = defaultEditorHeightFor (editorHeightRatio);
    if (onMessageThread())
        editorDefaultHeight.store (height);
    return height;
}

int KorvaneAudioProcessor::getEditorCurrentHeight() const noexcept
{
    const int current = editorCurrentHeight.load();
    return current > 0 ? current : getEditorDefaultHeight();
}

void KorvaneAudioProcessor::setEditorHeightRatio (float ratio)
{
    editorHeightRatio = ratio;
    editorDefaultHeight = defaultEditorHeightFor (ratio);
    settingsFile->setEditorHeightRatio (ratio);
}

} // namespace korvane
