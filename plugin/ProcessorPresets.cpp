/*
 * Passes the editor's and host's preset, pattern-edit and undo requests on to the preset manager,
 * the pattern commands and the undo manager. Each request runs while the preset manager's lock is
 * held, so these requests and state restores run one at a time. Parameter writes made under that
 * lock only mark the index in hostNotificationsPending; notifyHost sends value-changed messages
 * for a set of indices. Read accessors take the same lock and return results by value. A user
 * preset save is split into a locked prepare step, a disk write made without the lock, and a
 * locked finish step.
 */
#include "plugin/KorvaneAudioProcessor.h"
#include "presets/PresetMetadata.h"
#include "presets/PresetNames.h"
#include "presets/UserPresetFiles.h"

namespace korvane
{

//============================================================================== preset glue: every preset, pattern-command and undo operation runs under the preset lock

void KorvaneAudioProcessor::setParameterNotifyingHost (int index, float value)
{
    // The host-notifying path and the lock path are the same here, so the host is not told at
    // once; the index is only marked as pending.
    setParameterUnderPresetLock (index, value);
}

void KorvaneAudioProcessor::setParameterUnderPresetLock (int index, float value)
{
    auto* parameter = getHostParameter (index);
    if (parameter == nullptr)
        return;
    // The lock is taken only after the null check, so an index without a host parameter returns
    // without locking.
    const juce::ScopedLock lock (presets->getLock());
    parameter->setValue (value);
    // The mark records that the host still has to be told about this index.
    hostNotificationsPending.set ((size_t) index);
}

void KorvaneAudioProcessor::notifyHost (const HostIndexSet& changed)
{
    if (changed.none())
        return;
    // Each marked index sends the parameter's value as read at sending time. A parameter marked at
    // 0.2 and then set to 0.7 is announced once, with 0.7.
    for (int i = 0; i < PluginParameterList::numHostParameters; ++i)
        if (changed.test ((size_t) i))
            hostParameters[(size_t) i]->sendValueChangedMessageToListeners (hostParameters[(size_t) i]->getValue());
}

void KorvaneAudioProcessor::presetNameChanged()
{
    editorNotices.presetNameChanged();
    // Only an atomic flag is set here, so no preset lock is needed.
    hostDisplayUpdatePending.store (true);
}

juce::String KorvaneAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock (presets->getLock());
    return presets->getCurrentPresetName();
}

void KorvaneAudioProcessor::changeProgramName (int, const juce::String& newName)
{
    withPresetLock ([&]
    {
        presets->changeProgramName (newName);
        // A rename changes undo history, so the editor's undo state is refreshed under the same
        // lock.
        editorNotices.undoStateChanged();
    });
}

juce::ValueTree KorvaneAudioProcessor::getCurrentPreset() const
{
    const juce::ScopedLock lock (presets->getLock());
    // createCopy gives the caller a deep copy that later preset changes do not alter.
    return presets->getCurrentPreset().createCopy();
}

int KorvaneAudioProcessor::getCurrentPresetIndex() const
{
    const juce::ScopedLock lock (presets->getLock());
    return presets->getCurrentPresetIndex();
}

bool KorvaneAudioProcessor::isCurrentPresetFactory() const
{
    const juce::ScopedLock lock (presets->getLock());
    return presets->isCurrentPresetFactory();
}

// Each load or step runs the whole preset change during a single hold of the lock.
void KorvaneAudioProcessor::loadFactoryPreset (int index)       { withPresetLock ([&] { presets->loadFactoryPreset (index); }); }
void KorvaneAudioProcessor::loadUserPresetAt (int index)        { withPresetLock ([&] { presets->loadUserPresetAt (index); }); }
void KorvaneAudioProcessor::loadUserPreset (const juce::String& name) { withPresetLock ([&] { presets->loadUserPreset (name); }); }
void KorvaneAudioProcessor::nextPreset()                        { withPresetLock ([&] { presets->nextPreset(); }); }
void KorvaneAudioProcessor::previousPreset()                    { withPresetLock ([&] { presets->previousPreset(); }); }

juce::StringArray KorvaneAudioProcessor::getFactoryPresetNames() const
{
    const juce::ScopedLock lock (presets->getLock());
    return presets->getFactoryPresetNames();
}

juce::StringArray KorvaneAudioProcessor::getUserPresetNames()
{
    const juce::ScopedLock lock (presets->getLock());
    return presets->getUserPresetNames();
}

const juce::String& KorvaneAudioProcessor::getAllowedPresetNameCharacters()
{
    return PresetNames::getAllowedPresetNameCharacters();
}

bool KorvaneAudioProcessor::renamePresetFromEditor (const juce::String& typed)
{
    // Stays false when the preset manager refuses the typed name.
    bool accepted = false;
    withPresetLock ([&] { accepted = presets->renameFromEditor (typed); });
    return accepted;
}

bool KorvaneAudioProcessor::saveUserPreset (const juce::String& name)
{
    // The metadata comes from the current channel counts and sample rate, and is gathered before
    // any lock is taken.
    const auto metadata = createPresetMetadata (identity.version, getTotalNumInputChannels(), getTotalNumOutputChannels(), getSampleRate());
    // The file is written outside the preset lock: a host restoring a project, or the audio
    // thread's preset work, never waits for the disk.
    std::optional<PresetManager::PendingSave> save;
    withPresetLock ([&] { save = presets->prepareUserPresetSave (name, metadata); });
    // When no pending save is prepared, false is returned without touching the disk or taking the
    // lock again.
    if (! save.has_value())
        return false;
    const bool written = UserPresetFiles::writePresetFile (save->file, save->record);
    withPresetLock ([&]
    {
        // Called whether the write succeeded or not, with that outcome, so the manager can settle
        // the pending save either way.
        presets->finishUserPresetSave (*save, written);
        // The new name is an undo step: the editor's UNDO lights now, not at some later change.
        editorNotices.undoStateChanged();
    });
    return written;
}

juce::File KorvaneAudioProcessor::getPresetsFolder() const
{
    const juce::ScopedLock lock (presets->getLock());
    return presets->getPresetsFolder();
}

//============================================================================== pattern commands
Pattern::Values KorvaneAudioProcessor::getPatternValues (int pattern) const noexcept
{
    // The index is clamped, so -1 reads pattern 0 and numPatterns reads the last pattern; the read
    // takes no preset lock.
    return patterns[juce::jlimit (0, PatternStorage::numPatterns - 1, pattern)].load();
}

bool KorvaneAudioProcessor::setPatternParameter (int index, float value)
{
    // An index outside the registered parameters returns false and sets nothing.
    if (index < 0 || index >= PluginParameterList::numRegistered)
        return false;
    setParameterFromEditor (index, value, false, true);
    return true;
}

// The l and v flags are passed to the pattern commands unchanged, here and in the commands that
// follow.
void KorvaneAudioProcessor::initPattern (bool l, bool v, bool withLength)  { withPresetLock ([&] { patternCommands->initPattern (l, v, withLength); }); }
void KorvaneAudioProcessor::randomizePattern (bool l, bool v)               { withPresetLock ([&] { patternCommands->randomizePattern (l, v); }); }
void KorvaneAudioProcessor::shiftPattern (bool l, bool v, bool toRight)     { withPresetLock ([&] { patternCommands->shiftPattern (l, v, toRight); }); }
void KorvaneAudioProcessor::copyPattern (bool l, bool v, bool whole)        { withPresetLock ([&] { patternCommands->copyPattern (l, v, whole); }); }
void KorvaneAudioProcessor::pastePattern (bool l, bool v, bool whole)       { withPresetLock ([&] { patternCommands->pastePattern (l, v, whole); }); }
void KorvaneAudioProcessor::pasteSteps (bool l, bool v, int first, int last) { withPresetLock ([&] { patternCommands->pasteSteps (l, v, first, last); }); }
void KorvaneAudioProcessor::copyBeat (int beat, bool lengthsRow)            { withPresetLock ([&] { patternCommands->copyBeat (beat, lengthsRow); }); }
void KorvaneAudioProcessor::pasteBeat (int beat, bool lengthsRow)           { withPresetLock ([&] { patternCommands->pasteBeat (beat, lengthsRow); }); }
void KorvaneAudioProcessor::setTripletMode (bool on)                        { withPresetLock ([&] { patternCommands->setTripletMode (on); }); }
void KorvaneAudioProcessor::setPatternLength (int beats)                    { withPresetLock ([&] { patternCommands->setPatternLength (beats); }); }

void KorvaneAudioProcessor::setPatternRandomSeed (juce::int64 seed)
{
    // Reseeding under the lock means the generator is never reseeded while a pattern command holds
    // the lock and is using it.
    withPresetLock ([&] { patternCommands->getRandom().setSeed (seed); });
}

//============================================================================== undo
void KorvaneAudioProcessor::undo()
{
    withPresetLock ([&]
    {
        presets->undoTransaction();
        // The editor's undo state is refreshed after each undo or redo.
        editorNotices.undoStateChanged();
    });
}

void KorvaneAudioProcessor::redo()
{
    withPresetLock ([&]
    {
        presets->redoTransaction();
        editorNotices.undoStateChanged();
    });
}

bool KorvaneAudioProcessor::canUndo() const
{
    const juce::ScopedLock lock (presets->getLock());
    // Asked under the same lock as the editing calls, so the answer reflects whole operations
    // only.
    return undoManager.canUndo();
}

bool KorvaneAudioProcessor::canRedo() const
{
    const juce::ScopedLock lock (presets->getLock());
    return undoManager.canRedo();
}

void KorvaneAudioProcessor::clearUndoHistory()
{
    withPresetLock ([&]
    {
        undoManager.clearUndoHistory();
        // An emptied history also changes what UNDO and REDO offer, so the editor is told.
        editorNotices.undoStateChanged();
    });
}

void KorvaneAudioProcessor::beginNewTransaction()
{
    // Changes made after this call form a separate undo step.
    withPresetLock ([&] { undoManager.beginNewTransaction(); });
}

} // namespace korvane
