// The settings menu behind the down arrow and the one-item auto-run menu of the auto-run light,
// with the actions they (and the info screen) start.
#include "editor/MainEditorComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

namespace
{
    // Result ids of the settings and auto-run menus. Zero is left out because a dismissed menu
    // returns 0. Factory presets take 100 + index and user presets 200 + index, so the factory
    // range holds indices 0..99.
    enum MenuItem
    {
        resizeToDefaultItem = 1, infoScreenItem = 2, savePresetItem = 5, revealFolderItem = 6, autoRunItem = 30,
        followHostPositionItem = 31,
        copyPatternItem = 40, pastePatternItem = 41, autoRunLightItem = 70, firstFactoryItem = 100, firstUserItem = 200,
        // The id of the disabled title line, which cannot be chosen.
        titleItem = -1
    };

    // Receives the chosen item of a menu; the framework deletes it after the menu has closed.
    class PopupCallbackReceiver : public juce::ModalComponentManager::Callback
    {
    public:
        explicit PopupCallbackReceiver (MainEditorComponent& m) : main (&m) {}
        // Also runs when the menu is dismissed, with result 0. handleMenuResult then clears
        // popupMenuOpen, and 0 matches no item.
        void modalStateFinished (int result) override
        {
            if (main != nullptr)
                main->handleMenuResult (result);
        }

    private:
        // If the component is deleted while a menu is open, this pointer becomes null and the
        // result is dropped.
        juce::Component::SafePointer<MainEditorComponent> main;
    };

    // A zero-sized target area at the pointer's screen position, so the menu opens at the mouse.
    juce::PopupMenu::Options optionsAtMouse()
    {
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        return juce::PopupMenu::Options().withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    }
}

juce::PopupMenu MainEditorComponent::buildSettingsMenu()
{
    juce::PopupMenu menu;
    // Enabled only when the stored editor height differs from the default.
    menu.addItem (resizeToDefaultItem, "Resize To Default",
                  processor.getEditorDefaultHeight() != processor.getEditorCurrentHeight());
    menu.addSeparator();

    const bool modified = processor.isPresetModified();
    const bool factory = processor.isCurrentPresetFactory();
    const int current = processor.getCurrentPresetIndex();
    const auto currentName = processor.getCurrentPresetName();
    // An item is ticked only for the current unmodified preset, in the list it came from, with a
    // matching index and name. For example, factory preset 2 "X" ticks item 102 but not user item
    // 202, and it ticks nothing once edited.
    auto presetList = [&] (const juce::StringArray& names, int firstItem, bool isFactoryList)
    {
        juce::PopupMenu sub;
        for (int i = 0; i < names.size(); ++i)
            sub.addItem (firstItem + i, names[i], true,
                         ! modified && factory == isFactoryList && current == i && currentName == names[i]);
        return sub;
    };
    const auto factoryNames = processor.getFactoryPresetNames();
    const auto userNames = processor.getUserPresetNames();
    // An empty preset list gives a disabled submenu.
    menu.addSubMenu ("Factory Presets", presetList (factoryNames, firstFactoryItem, true), ! factoryNames.isEmpty());
    menu.addSubMenu ("User Presets", presetList (userNames, firstUserItem, false), ! userNames.isEmpty());

    menu.addSeparator();
    menu.addItem (savePresetItem, "Save Current Preset As ...");
    menu.addItem (revealFolderItem, "Reveal User Presets Folder");
    menu.addSeparator();
    menu.addItem (copyPatternItem, "Copy Current Pattern");
    menu.addItem (pastePatternItem, "Paste Current Pattern");
    menu.addSeparator();
    addTransportItems (menu);
    // The MIDI submenu appears only in MIDI pattern mode. Its ids, 1000 and up, are handled by
    // handleMidiMenuResult.
    if (processor.playsPatternsFromMidi())
        menu.addSubMenu ("MIDI Pattern Keys", buildMidiMenu());
    menu.addSeparator();
    menu.addItem (infoScreenItem, "Show Info / Settings Screen");
    menu.addSeparator();
    menu.addItem (titleItem, titleText, false);
    return menu;
}

void MainEditorComponent::addTransportItems (juce::PopupMenu& menu)
{
    // Both auto-run entries show and toggle the same autoRun member.
    menu.addItem (autoRunItem, "Auto Run (in Stop Mode)", true, autoRun);
    menu.addItem (followHostPositionItem, "Follow Host Position", true, processor.getFollowHostPosition());
}

juce::PopupMenu MainEditorComponent::buildAutoRunMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (autoRunLightItem, "Auto Run (in Stop Mode)", true, autoRun);
    return menu;
}

void MainEditorComponent::showSettingsMenu()
{
    // The highlight colour is set on the shared look-and-feel before the menu is shown.
    editor.getCrxLookAndFeel().setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::blue);
    auto menu = buildSettingsMenu();
    // The open time and popupMenuOpen are set before showing. handleMenuResult clears the flag
    // whatever is chosen.
    popupOpenTime = juce::Time::getCurrentTime().toMilliseconds();
    flags.popupMenuOpen = true;
    setStatusTransient ("choose from popup menu ...");
    menu.setLookAndFeel (&editor.getCrxLookAndFeel());
    menu.showMenuAsync (optionsAtMouse(), new PopupCallbackReceiver (*this));
}

void MainEditorComponent::showMidiMenu()
{
    editor.getCrxLookAndFeel().setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::blue);
    auto menu = buildMidiMenu();
    flags.popupMenuOpen = true;
    popupOpenTime = juce::Time::getCurrentTime().toMilliseconds();
    menu.setLookAndFeel (&editor.getCrxLookAndFeel());
    menu.showMenuAsync (optionsAtMouse(), new PopupCallbackReceiver (*this));
}

// Unlike the other two menus, this one sets neither popupMenuOpen nor popupOpenTime.
void MainEditorComponent::showAutoRunMenu()
{
    editor.getCrxLookAndFeel().setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::blue);
    auto menu = buildAutoRunMenu();
    menu.setLookAndFeel (&editor.getCrxLookAndFeel());
    menu.showMenuAsync (optionsAtMouse(), new PopupCallbackReceiver (*this));
}

void MainEditorComponent::handleMenuResult (int result)
{
    flags.popupMenuOpen = false;
    // MIDI ids are tried first: as values of 1000 and up, they would otherwise fall into the
    // user-preset range below.
    if (handleMidiMenuResult (result))
        return;
    switch (result)
    {
        case resizeToDefaultItem: restoreDefaultSize(); return;
        case infoScreenItem:      openInfoScreen(); return;
        case savePresetItem:      showSaveDialog(); return;
        case revealFolderItem:    revealPresetsFolder(); return;
        case autoRunItem:
        case autoRunLightItem:    toggleAutoRunInStopMode(); return;
        case followHostPositionItem:
        {
            // Toggles the stored host-following setting and reports the new state in the status
            // line.
            const bool follow = ! processor.getFollowHostPosition();
            processor.setFollowHostPosition (follow);
            setStatusTransient (follow ? "OK: the gate now follows loops and jumps of the host's position !"
                                       : "OK: the gate now keeps its own time through loops and jumps of the host !");
            return;
        }
        case copyPatternItem:
            processor.copyPattern (true, true, true);
            // Flashes the beat strips to show that the copy took effect.
            flashBeatStrips (true, true);
            return;
        case pastePatternItem:
            processor.pastePattern (true, true, true);
            flashBeatStrips (true, true);
            return;
        default:
            break;
    }
    // The user range is tested first because it lies above the factory range. For example, 203
    // loads user preset 3 and 105 loads factory preset 5. Each load is followed by a full refresh
    // of the controls.
    if (result >= firstUserItem)
    {
        processor.loadUserPresetAt (result - firstUserItem);
        fullRefresh();
    }
    else if (result >= firstFactoryItem)
    {
        processor.loadFactoryPreset (result - firstFactoryItem);
        fullRefresh();
    }
}

//============================================================================== actions
void MainEditorComponent::restoreDefaultSize()
{
    // The new height is stored before the editor resizes, and the wave display then reallocates
    // for the new size.
    processor.setEditorCurrentHeight (processor.getEditorDefaultHeight());
    editor.resizeToDefault();
    waveDisplay->updateAndAllocate();
}

void MainEditorComponent::openWebSite()
{
    // A failed browser launch leaves a lasting error in the status line.
    if (! juce::URL (processor.getIdentity().makerWebsite).launchInDefaultBrowser())
        setStatusLasting ("ERROR: the INTERNET ACCESS is denied by your OS !!!");
}

void MainEditorComponent::toggleAutoRunInStopMode()
{
    autoRun = ! autoRun;
    // Stores the new state in the processor under an internal value key.
    processor.setInternalValue ("viAutoRunInStopMode", juce::var (autoRun));
}

// Gives the path for the status line. The home folder itself and paths outside it are given in
// full; paths inside it start with "~/". For example, a Presets folder in the home folder becomes
// "~/Presets".
juce::String MainEditorComponent::pathForReading (const juce::File& f)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (f == home || ! f.isAChildOf (home))
        return f.getFullPathName();
    return "~/" + f.getRelativePathFrom (home);
}

void MainEditorComponent::revealPresetsFolder()
{
    const auto folder = processor.getPresetsFolder();
    // Made by the first save; a user who asks to see it before that finds it empty.
    folder.createDirectory();
    // The callback gets whether a file manager could show the folder. The folder is captured by
    // value for the fallback.
    folderOpener.open (folder, [this, folder] (bool opened)
    {
        if (opened)
        {
            setStatusTransient ("OK: user presets folder shown in the file manager !");
            return;
        }
        // The path first, with the home folder as "~", so that the status line shows it whole at
        // any size; the whole path goes to the clipboard, to paste into a file chooser or a
        // terminal. It stays for ten seconds.
        juce::SystemClipboard::copyTextToClipboard (folder.getFullPathName());
        setStatusLasting ("PRESETS FOLDER: " + pathForReading (folder) + " (copied to the clipboard; no file manager opened)", 10000);
    });
}

} // namespace korvane
