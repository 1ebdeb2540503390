/*
 * Keeps one preset record, a ValueTree with one child per parameter, in step with the plugin's
 * parameters, and moves between factory and user presets. Edits reach the record through the undo
 * manager. followPresentValues copies the playing values in without undo before a load and before
 * an undo or redo, so each transaction holds only its own changes. Loads, undo and redo push
 * record values back to the parameters through applyPresetRecord. currentPresetIsFactory and
 * currentPresetIndex give the position that next and previous step from.
 */
#include "presets/PresetManager.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetNames.h"
#include "presets/UserPresetFiles.h"

#include <unordered_map>

namespace korvane
{

namespace
{
    // The first child of each "ParameterName", for records whose children may be in any order.
    std::unordered_map<juce::String, juce::ValueTree> childrenByName (const juce::ValueTree& record)
    {
        // emplace leaves an existing entry alone, so when two children share a name, the first one
        // wins.
        std::unordered_map<juce::String, juce::ValueTree> map;
        map.reserve ((size_t) record.getNumChildren());
        for (const auto& child : record)
            map.emplace (child.getProperty (PresetRecord::parameterName).toString(), child);
        return map;
    }

    // Makes `target`'s properties equal to `source`'s: those that source lacks are removed,
    // the others set in source's order.
    void replaceProperties (juce::ValueTree& target, const juce::ValueTree& source, juce::UndoManager* undo)
    {
        // Counting down keeps the indices of the properties not yet visited valid while others are
        // removed.
        for (int k = target.getNumProperties(); --k >= 0;)
        {
            const auto id = target.getPropertyName (k);
            if (! source.hasProperty (id))
                target.removeProperty (id, undo);
        }
        for (int k = 0; k < source.getNumProperties(); ++k)
        {
            const auto id = source.getPropertyName (k);
            target.setProperty (id, source.getProperty (id), undo);
        }
    }
}

PresetManager::PresetManager (PluginParameterList& p, PresetHost& h, const juce::String& name)
    : parameters (p), host (h), pluginName (name)
{
    // The record is built from the parameters' current values. getCurrentPresetName falls back to
    // Init while the record is not yet valid.
    currentPreset = createPresetRecord();
}

//==============================================================================
juce::ValueTree PresetManager::createPresetRecord() const
{
    return korvane::createPresetRecord (parameters, pluginName, getCurrentPresetName());
}

void PresetManager::capturePresetValues()
{
    korvane::capturePresetValues (currentPreset, parameters, undo);
}

void PresetManager::recordParameterValue (int index)
{
    const float value = parameters.getParameter (index);
    // This write goes through the undo manager, unlike the one in followPresentValue, so the value
    // becomes part of the open transaction.
    updatePresetValue (currentPreset, parameters, index, value, undo);
}

void PresetManager::followPresentValues()
{
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        followPresentValue (i);
}

void PresetManager::followPresentValue (int index)
{
    const auto* parameter = parameters.get (index);
    if (! currentPreset.isValid() || parameter == nullptr)
        return;
    // Only a child that names the parameter follows: one that a user preset load emptied stays
    // empty, so that undoing that load gives it back its own properties.
    auto child = PresetRecord::findParameterChild (currentPreset, parameter->getName(), index);
    const float present = parameters.getParameter (index);
    // readValue gives no value for an unreadable entry; that also counts as differing from the
    // present value, so the entry is overwritten. The write bypasses undo.
    if (child.isValid() && PresetRecord::readValue (child.getProperty (PresetRecord::value)) != present)
        child.setProperty (PresetRecord::value, present, nullptr);
}

void PresetManager::changeProgramName (const juce::String& name)
{
    currentPreset.setProperty (PresetRecord::presetName, name, undo);
    host.presetNameChanged();
}

juce::String PresetManager::getCurrentPresetName() const
{
    juce::String name ("Init");
    if (currentPreset.isValid())
        name = currentPreset.getProperty (PresetRecord::presetName, "Init").toString();
    // For example, a stored "Pad" with the modified flag gives "Pad*", and a stored "Pad*" also
    // gives "Pad*", because stars are removed before one is added. An empty stored name without
    // the flag gives Init.
    if (presetModified.load())
        name = name.removeCharacters ("*") + "*";
    return name.isNotEmpty() ? name : juce::String ("Init");
}

void PresetManager::findCurrentPresetIndex()
{
    const auto& list = currentPresetIsFactory ? factoryPresetNames : listedUserPresets();
    // While the preset is modified, the name carries a star and so usually matches no listed name.
    // In that case the index is kept as it was.
    const int found = list.indexOf (getCurrentPresetName());
    if (found >= 0)
        currentPresetIndex = found;
}

void PresetManager::beginNewTransaction()
{
    if (undo != nullptr)
        undo->beginNewTransaction();
}

//==============================================================================
void PresetManager::applyPresetRecord (const juce::ValueTree& record)
{
    if (! record.isValid())
        return;

    const auto name = record.getProperty (PresetRecord::presetName).toString();
    // An empty name leaves the current name in place, so such a record changes only values.
    if (name.isNotEmpty())
        changeProgramName (name);

    const auto byName = childrenByName (record);
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
    {
        const auto found = byName.find (parameters.getParameterName (i));
        if (found == byName.end())
            continue;

        // A value that is not a finite number counts as missing; others are kept within 0..1.
        const auto value = PresetRecord::readValue (found->second.getProperty (PresetRecord::value));
        // Values equal to the parameter are skipped too, so the host is told only of real changes.
        if (! value.has_value() || *value == parameters.getParameter (i))
            continue;

        host.setParameterNotifyingHost (i, *value);
        // The parameter is set first, and then the record is written through undo, so the change
        // belongs to the open transaction.
        updatePresetValue (currentPreset, parameters, i, *value, undo);
    }
}

void PresetManager::syncFromPresetRecord()
{
    applyPresetRecord (currentPreset);
    // Undo and redo can bring back another preset's name, so the position is worked out again from
    // the record.
    findRestoredPresetPosition();
}

void PresetManager::undoTransaction()
{
    if (undo == nullptr)
        return;
    // The record holds what plays before the transaction is taken back, so the parameters that
    // differ from it afterwards are exactly the ones the transaction recorded.
    followPresentValues();
    undo->undo();
    syncFromPresetRecord();
}

void PresetManager::redoTransaction()
{
    if (undo == nullptr)
        return;
    // This follows the same order as undo: the record first takes what plays, then is stepped
    // forward and applied.
    followPresentValues();
    undo->redo();
    syncFromPresetRecord();
}

void PresetManager::findRestoredPresetPosition()
{
    // The record's "PresetID" is only written by user preset loads, and a factory preset loaded
    // after one leaves it behind; so the position comes from the name the record shows. A user
    // preset keeps its "PresetID" when the user list still holds its name there.
    const auto name = currentPreset.getProperty (PresetRecord::presetName).toString();
    const int presetID = PresetRecord::readInteger (currentPreset.getProperty (PresetRecord::presetID), 0, -1, 1 << 20);
    const bool wasUser = currentPreset.getProperty (PresetRecord::presetType).toString() == "User";
    const auto& userNames = listedUserPresets();

    // The ID test comes first, so a user preset that shares its name with a factory preset stays a
    // user preset as long as the list still has that name at its ID.
    if (wasUser && juce::isPositiveAndBelow (presetID, userNames.size()) && userNames[presetID] == name)
    {
        currentPresetIsFactory = false;
        currentPresetIndex = presetID;
    }
    else if (const int factory = factoryPresetNames.indexOf (name); factory >= 0)
    {
        currentPresetIsFactory = true;
        currentPresetIndex = factory;
    }
    else if (const int user = userNames.indexOf (name); user >= 0)
    {
        currentPresetIsFactory = false;
        currentPresetIndex = user;
    }
    else
    {
        // A name in neither list (renamed, or a file since removed): the record's position.
        currentPresetIndex = presetID;
        // Only a record marked Factory switches the flag; otherwise the flag keeps its previous
        // value.
        if (currentPreset.getProperty (PresetRecord::presetType).toString() == "Factory")
            currentPresetIsFactory = true;
    }
}

void PresetManager::loadFactoryPreset (int index)
{
    if (index < 0 || index >= (int) factoryPresets.size())
        return;

    followPresentValues();
    // Opening a transaction after the record has been synced makes the load a single undo step.
    // The second transaction, after the load, keeps the next edit out of it.
    beginNewTransaction();
    applyPresetRecord (factoryPresets[(size_t) index]);
    presetModified.store (false);
    beginNewTransaction();
    currentPresetIsFactory = true;
    currentPresetIndex = index;
    host.presetNameChanged();
}

void PresetManager::loadUserPresetAt (int index)
{
    refreshUserPresets();
    loadListedUserPreset (index);
}

void PresetManager::loadListedUserPreset (int index)
{
    const auto name = juce::isPositiveAndBelow (index, userPresetNames.size()) ? userPresetNames[index] : juce::String();

    followPresentValues();
    beginNewTransaction();
    // The list is not reread here, so the index and the name refer to the same entry the caller
    // chose.
    readUserPreset (name, false);
    changeProgramName (name);
    // ID and type are written through undo, so findRestoredPresetPosition can place the preset
    // again after an undo or redo.
    currentPreset.setProperty (PresetRecord::presetID, index, undo);
    currentPreset.setProperty (PresetRecord::presetType, "User", undo);
    presetModified.store (false);
    beginNewTransaction();
}

juce::File PresetManager::userPresetFile (const juce::String& name) const
{
    if (! PresetNames::isReadableFileName (name) || presetsFolder == juce::File())
        return {};
    return presetsFolder.getChildFile (name + UserPresetFiles::extension);
}

void PresetManager::mergeIntoCurrentPreset (const juce::ValueTree& source)
{
    replaceProperties (currentPreset, source, undo);

    const auto byName = childrenByName (source);
    // Only children already in the record are updated; a child that exists only in the file is not
    // added.
    for (auto child : currentPreset)
    {
        const auto found = byName.find (child.getProperty (PresetRecord::parameterName).toString());
        if (found != byName.end())
            replaceProperties (child, found->second, undo);
        else
            child.removeAllProperties (undo);
    }
}

void PresetManager::loadUserPreset (const juce::String& name)
{
    readUserPreset (name, true);
}

void PresetManager::readUserPreset (const juce::String& name, bool refreshList)
{
    const auto file = userPresetFile (name);
    // A missing or unreadable file returns here, leaving values, flags and index as they were.
    if (file == juce::File() || ! file.existsAsFile())
        return;

    const auto record = UserPresetFiles::readPresetFile (file);
    if (! record.isValid())
        return;

    // The record first takes what plays, so the merge records only the file's differences.
    // Applying the merged record then pushes those differences to the parameters.
    followPresentValues();
    mergeIntoCurrentPreset (record);
    applyPresetRecord (currentPreset);

    if (refreshList)
        refreshUserPresets();
    // A name that is not in the list gives -1.
    currentPresetIndex = listedUserPresets().indexOf (name);
    presetModified.store (false);
    currentPresetIsFactory = false;
    host.presetNameChanged();
}

void PresetManager::nextPreset()
{
    refreshUserPresets();
    const int n = currentPresetIsFactory ? (int) factoryPresets.size() : userPresetNames.size();
    const int k = currentPresetIndex + 1;

    // For example, with 28 factory presets and factory index 27, k = 28 is past the end. The first
    // user preset then loads, or factory 0 if there are no user presets. On the last user preset,
    // the wrap goes to factory 0. An index of -1 gives k = 0, the first entry of the current list.
    if (k >= 0 && k < n)
    {
        if (currentPresetIsFactory)
            loadFactoryPreset (k);
        else
            loadListedUserPreset (k);
    }
    else if (! currentPresetIsFactory || userPresetNames.isEmpty())
    {
        currentPresetIsFactory = true;
        loadFactoryPreset (0);
    }
    else
    {
        // The flag is set here as well because loadListedUserPreset leaves it alone when
        // readUserPreset finds no file.
        currentPresetIsFactory = false;
        loadListedUserPreset (0);
    }
}

void PresetManager::previousPreset()
{
    refreshUserPresets();
    const int k = currentPresetIndex - 1;
    const int lastFactory = (int) factoryPresets.size() - 1;

    if (currentPresetIsFactory)
    {
        if (k >= 0)
            loadFactoryPreset (juce::jmin (k, lastFactory));
        else if (! userPresetNames.isEmpty())
        {
            currentPresetIsFactory = false;
            loadListedUserPreset (userPresetNames.size() - 1);
        }
        else
            loadFactoryPreset (lastFactory);
        return;
    }

    // From the first user preset, previous goes to the last factory preset. An index past a list
    // that shrank on refresh goes to factory 0.
    if (k >= 0 && k < userPresetNames.size())
        loadListedUserPreset (k);
    else if (k < 0)
    {
        currentPresetIsFactory = true;
        loadFactoryPreset (lastFactory);
    }
    else
    {
        currentPresetIsFactory = true;
        loadFactoryPreset (0);
    }
}

//==============================================================================
void PresetManager::addFactoryPreset (const juce::String& name, const std::vector<std::pair<juce::String, juce::String>>& overrides)
{
    // The record starts from the parameters' values at the time of the call, so any parameter the
    // overrides do not name keeps that value.
    auto record = createPresetRecord();
    record.setProperty (PresetRecord::presetName, name, nullptr);
    record.setProperty (PresetRecord::presetID, (int) factoryPresets.size(), nullptr);

    for (const auto& [overrideName, text] : overrides)
    {
        // Unknown names and indices past the registered parameters are skipped. The text is parsed
        // as a double, so a value that is not a number reads as 0.
        const int i = parameters.indexOf (overrideName);
        if (i >= 0 && i < PluginParameterList::numRegistered)
            writePresetValue (record, parameters, i, (float) text.getDoubleValue(), nullptr);
    }

    // The record and its name are appended together, so factoryPresets and factoryPresetNames
    // share indices.
    factoryPresets.push_back (record);
    factoryPresetNames.add (name);
}

void PresetManager::buildFactoryBank()
{
    for (const auto& preset : FactoryPresets::definitions())
        addFactoryPreset (preset.name, FactoryPresets::overridesOf (preset));
    loadFactoryPreset (0);
}

const juce::ValueTree& PresetManager::getFactoryPreset (int index) const
{
    // This is an invalid tree with static lifetime, so the reference returned for a bad index
    // stays valid.
    static const juce::ValueTree none;
    return juce::isPositiveAndBelow (index, (int) factoryPresets.size()) ? factoryPresets[(size_t) index] : none;
}

//==============================================================================
void PresetManager::setPresetsFolder (const juce::File& folder)
{
    // Neither created nor read here: a save creates it, the list is read when first needed.
    presetsFolder = folder;
    userPresetsListed = false;
}

void PresetManager::refreshUserPresets()
{
    userPresetNames = UserPresetFiles::listPresetNames (presetsFolder);
    userPresetsListed = true;
}

const juce::StringArray& PresetManager::listedUserPresets()
{
    // The folder is read only once until setPresetsFolder marks the list stale;
    // refreshUserPresets, by contrast, rereads it on every call.
    if (! userPresetsListed)
        refreshUserPresets();
    return userPresetNames;
}

juce::StringArray PresetManager::getUserPresetNames()
{
    refreshUserPresets();
    return userPresetNames;
}

std::optional<PresetManager::PendingSave> PresetManager::prepareUserPresetSave (const juce::String& name,
                                                                               const juce::StringPairArray& metadata)
{
    const auto safeName = PresetNames::fileSafeName (name);
    // An empty safe name or an unset folder ends the save before the record changes.
    if (safeName.isEmpty() || presetsFolder == juce::File())
        return std::nullopt;

    // The file holds what plays, values the host set included.
    followPresentValues();
    changeProgramName (safeName);

    for (const auto& key : metadata.getAllKeys())
        currentPreset.setProperty (juce::Identifier (key), metadata[key], nullptr);

    // The record is copied, so later edits to it do not alter the pending save, and
    // finishUserPresetSave can tell whether any edits happened.
    return PendingSave { userPresetFile (safeName), safeName, currentPreset.createCopy() };
}

void PresetManager::finishUserPresetSave (const PendingSave& save, bool written)
{
    refreshUserPresets();

    // Reading the file back makes the current preset the saved user preset. After a failed
    // write that would load an older file of the same name over the user's edits, so not then.
    if (written && currentPreset.isEquivalentTo (save.record))
        loadUserPreset (save.name);
    // The save's new name is an undo step of its own: an edit after it is taken back without
    // taking the saved name with it.
    beginNewTransaction();
}

bool PresetManager::renameFromEditor (const juce::String& typed)
{
    const auto cleaned = PresetNames::cleanTypedName (typed);
    // Nothing changes for a name that cleans to empty, and false reports this to the caller.
    if (cleaned.isEmpty())
        return false;
    changeProgramName (cleaned);
    beginNewTransaction();
    return true;
}

} // namespace korvane
