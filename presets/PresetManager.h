#pragma once

#include <optional>

#include "presets/PresetRecord.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <vector>

namespace korvane
{

// What the preset model needs from the processor.
class PresetHost
{
public:
    virtual ~PresetHost() = default;
    // Sets the parameter and tells the host's listeners.
    virtual void setParameterNotifyingHost (int index, float value) = 0;
    // The current preset's name changed: the editor and the host display follow.
    virtual void presetNameChanged() = 0;
};

// The current preset record, the factory and user preset lists, the current preset's index and
// kind, preset loads and navigation. Every change of the record goes through the undo manager
// once one is attached, which makes edits, commands and loads undoable.
//
// Thread safety: the record, the lists and the undo manager are guarded by getLock(). The
// processor takes it around every operation, so a host that restores a state on another thread
// cannot meet the editor half way through an edit. The audio thread never takes it.
class PresetManager
{
public:
    // Records carry `pluginName` as the plug-in that made them.
    PresetManager (PluginParameterList& parameters, PresetHost& host, const juce::String& pluginName);

    juce::CriticalSection& getLock() const noexcept { return lock; }
    void attachUndoManager (juce::UndoManager* manager) noexcept { undo = manager; }
    juce::UndoManager* getUndoManager() const noexcept { return undo; }

    //============================================================ the current record
    juce::ValueTree createPresetRecord() const;
    juce::ValueTree& getCurrentPreset() noexcept { return currentPreset; }
    void capturePresetValues();
    // Records the parameter's present value in the current record when it differs.
    void recordParameterValue (int index);
    // The record takes the parameters' present values without an undo step: what the host set
    // since the last recorded change is then what a save writes, what a preset load or an undo
    // starts from, and never part of the history.
    void followPresentValues();
    void followPresentValue (int index);
    void changeProgramName (const juce::String& name);
    juce::String getCurrentPresetName() const;

    bool isPresetModified() const noexcept { return presetModified.load(); }
    void setPresetModified (bool modified) noexcept { presetModified.store (modified); }
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }
    bool isCurrentPresetFactory() const noexcept { return currentPresetIsFactory; }
    void setCurrentPresetIsFactory (bool factory) noexcept { currentPresetIsFactory = factory; }
    void findCurrentPresetIndex();

    //============================================================ applying and loading
    void applyPresetRecord (const juce::ValueTree& record);
    void syncFromPresetRecord();
    // Undo and redo of one transaction: the parameters it recorded change, every other one
    // (a value the host set since, say) stays as it plays.
    void undoTransaction();
    void redoTransaction();
    void loadFactoryPreset (int index);
    void loadUserPresetAt (int index);
    void loadUserPreset (const juce::String& name);
    void nextPreset();
    void previousPreset();

    //============================================================ factory bank
    void addFactoryPreset (const juce::String& name, const std::vector<std::pair<juce::String, juce::String>>& overrides);
    void buildFactoryBank();
    juce::StringArray getFactoryPresetNames() const { return factoryPresetNames; }
    const juce::ValueTree& getFactoryPreset (int index) const;

    //============================================================ user presets
    void setPresetsFolder (const juce::File& folder);
    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }
    // Reads the user list from the folder again.
    void refreshUserPresets();
    juce::StringArray getUserPresetNames();
    // Saving the current preset as a file under the name (made file-safe), in three steps, so
    // that the caller can write the file (and wait for the disk) without holding the preset
    // lock: prepare names the preset and takes a copy of it (nothing when the name has nothing
    // usable left), the caller writes the copy with UserPresetFiles::writePresetFile, and
    // finish lists the file and loads it back, unless the current preset changed meanwhile (a
    // host restored a project): then that stays.
    struct PendingSave
    {
        juce::File file;
        juce::String name;
        juce::ValueTree record;
    };
    std::optional<PendingSave> prepareUserPresetSave (const juce::String& name, const juce::StringPairArray& metadata);
    void finishUserPresetSave (const PendingSave& save, bool written);

    // A rename typed in the editor: trimmed, only allowed characters kept. False (and nothing
    // changed) when nothing is left.
    bool renameFromEditor (const juce::String& typed);

    void beginNewTransaction();

private:
    // The user preset at index in the list as it stands (the caller has just read the folder).
    void loadListedUserPreset (int index);
    // After an undo or redo: the position and kind of the preset the record names.
    void findRestoredPresetPosition();
    // Reads and applies a user preset file; with refreshList the folder is read again to find
    // the preset's place in the list.
    void readUserPreset (const juce::String& name, bool refreshList);

    juce::File userPresetFile (const juce::String& name) const;
    void mergeIntoCurrentPreset (const juce::ValueTree& source);

    PluginParameterList& parameters;
    PresetHost& host;
    const juce::String pluginName;
    juce::UndoManager* undo = nullptr;
    mutable juce::CriticalSection lock;

    juce::ValueTree currentPreset;
    std::vector<juce::ValueTree> factoryPresets;
    juce::StringArray factoryPresetNames;
    // The user list as last read, read first if it never was.
    const juce::StringArray& listedUserPresets();
    juce::StringArray userPresetNames;   // read through listedUserPresets()
    bool userPresetsListed = false;
    juce::File presetsFolder;

    int currentPresetIndex = 0;
    bool currentPresetIsFactory = true;
    std::atomic<bool> presetModified { false };
};

} // namespace korvane
