#include "plugin/KorvaneAudioProcessor.h"
#include "presets/StateChunk.h"

namespace korvane
{

juce::String KorvaneAudioProcessor::getChannelName() const
{
    const juce::ScopedLock lock (presets->getLock());
    return channelName;
}

void KorvaneAudioProcessor::setChannelName (const juce::String& name)
{
    const juce::ScopedLock lock (presets->getLock());
    channelName = name;
}

void KorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateChunk::Contents contents;
    contents.pluginName = identity.productName;
    {
        const juce::ScopedLock lock (presets->getLock());
        contents.programName = presets->getCurrentPresetName();
        contents.channelName = channelName;
        contents.currentPresetIsFactory = presets->isCurrentPresetFactory();
    }
    contents.defaultEditorHeight = getEditorDefaultHeight();
    contents.lastEditorHeight = getEditorCurrentHeight();
    contents.followHostPosition = getFollowHostPosition();
    if (playsPatternsFromMidi())
        contents.midiPatterns = getMidiPatternSettings();
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        contents.parameters[(size_t) i] = parameterList->getParameter (i);
    for (int i = 0; i < InternalValueStore::numEntries; ++i)
        contents.internalValues.emplace_back (InternalValueStore::keys[i], internalValues->getValueAt (i));

    StateChunk::write (contents, *parameterList, destData);
}

void KorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool KorvaneAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // Reading and checking need no lock; a chunk that is refused changes nothing.
    const auto restored = StateChunk::read (data, sizeInBytes, *parameterList, identity.productName, InternalValueStore::allKeys());
    if (! restored.has_value())
        return false;

    withPresetLock ([&]
    {
        // A restore is never mixed with the user's edits in one undo step. Into an instance
        // without history (a project being opened) it is the starting point and is not
        // recorded at all, so UNDO can never take the project back to the "Default" preset;
        // after earlier edits it is a step of its own, keeping the history consistent.
        const bool recorded = undoManager.canUndo();
        if (recorded)
            undoManager.beginNewTransaction();
        else
        {
            // Edits undone before the restore belong to the state it replaced: a REDO must not
            // replay them onto the restored values.
            undoManager.clearUndoHistory();
            presets->attachUndoManager (nullptr);
        }

        const int defaultHeight = restored->defaultEditorHeight.value_or (getEditorDefaultHeight());
        editorDefaultHeight.store (defaultHeight);
        editorCurrentHeight.store (restored->lastEditorHeight.value_or (defaultHeight));

        presets->changeProgramName (restored->programName);
        if (restored->channelName.has_value())
            channelName = *restored->channelName;

        presets->setCurrentPresetIsFactory (restored->currentPresetIsFactory == 1);
        if (restored->currentPresetIsFactory != -1)
            presets->findCurrentPresetIndex();

        for (int i = 0; i < PluginParameterList::numRegistered; ++i)
            parameterList->setParameter (i, restored->parameters[(size_t) i]);
        for (int i = 0; i < InternalValueStore::numEntries; ++i)
            setInternalValue (InternalValueStore::keys[i], juce::var (InternalValueStore::restorable (i, restored->internalValues[(size_t) i])));

        presets->capturePresetValues();
        setFollowHostPosition (restored->followHostPosition);
        if (restored->midiPatterns.has_value() && playsPatternsFromMidi())
            setMidiPatternSettings (*restored->midiPatterns);

        if (recorded)
            undoManager.beginNewTransaction();
        else
            presets->attachUndoManager (&undoManager);
        editorNotices.undoStateChanged();

        // An LV2 host learns a value only when the plug-in announces it; without this it would
        // keep showing, and may send back, the values from before the restore. VST3 hosts read
        // every value again after a restore, and an announcement there could be taken for
        // automation, so only LV2 is told.
        if (wrapperType == wrapperType_LV2)
            for (int i = 0; i < PluginParameterList::numRegistered; ++i)
                hostNotificationsPending.set ((size_t) i);
    });
    return true;
}

} // namespace korvane
