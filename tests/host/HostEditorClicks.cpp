// A musician's session in a host: the host sets values of its own (automation, its generic
// controls), then the user works Korvane's editor with the mouse and the keyboard, through the
// X server: SAVE with a typed name, a step clicked, UNDO. What the host set must stay what plays
// and what the host reads, and the saved preset must hold it.
#include "HostCheckSupport.h"
#include "ServerInput.h"

#include <cmath>

namespace hostcheck
{
namespace
{
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

bool near (float a, float b) { return std::abs (a - b) < 1.0e-4f; }

// A point of the editor's main screen (in the coordinates of its 960 × 540 picture) on the screen.
juce::Point<int> onScreen (juce::Component& editor, float x, float y)
{
    const auto b = editor.getScreenBounds();
    return { b.getX() + juce::roundToInt (x * (float) b.getWidth() / 960.0f),
             b.getY() + juce::roundToInt (y * (float) b.getHeight() / 540.0f) };
}

void click (juce::AudioPluginInstance& plugin, juce::Component& editor, float x, float y)
{
    const auto p = onScreen (editor, x, y);
    // The pointer comes to the control, rests, and clicks, as a hand does.
    check (serverinput::moveTo (p.x, p.y), "the pointer moved through the X server");
    dispatchMessagesFor (150);
    check (serverinput::click(), "a click through the X server");
    dispatchMessagesFor (300);
    runBlocks (plugin, 4);
    dispatchMessagesFor (100);
}

// The value the saved preset file gives the parameter, or -1.
float savedValue (const juce::File& file, const juce::String& parameter)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return -1.0f;
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto end = std::find (data, data + bytes.getSize(), '\0');
    if (end == data + bytes.getSize())
        return -1.0f;
    juce::MemoryInputStream body (end + 1, (size_t) (data + bytes.getSize() - end - 1), false);
    juce::GZIPDecompressorInputStream unzipped (&body, false, juce::GZIPDecompressorInputStream::zlibFormat);
    const auto xml = juce::parseXML (unzipped.readEntireStreamAsString());
    if (xml == nullptr)
    {
        std::cout << "preset file of " << bytes.getSize() << " bytes does not parse" << std::endl;
        return -1.0f;
    }
    for (auto* e : xml->getChildWithTagNameIterator ("Parameter"))
        if (e->getStringAttribute ("ParameterName") == parameter)
            return (float) e->getStringAttribute ("Value").getDoubleValue();
    return -1.0f;
}
} // namespace

void checkHostValuesSurviveSaveAndUndo (juce::AudioPluginInstance& plugin, bool typesName)
{
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    auto* hold = parameterNamed (plugin, "Hold");
    auto* step = parameterNamed (plugin, "StepLength-01-A");
    check (hold != nullptr && step != nullptr, "the host sees Hold and StepLength-01-A");
    if (hold == nullptr || step == nullptr)
        return;

    // The host sets Hold, as its automation does, before the editor opens and while it is open.
    const float hostHold = 0.4f;
    hold->setValue (hostHold);
    runBlocks (plugin, 4);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    check (editor != nullptr, "the editor opens");
    if (editor == nullptr)
        return;
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);
    dispatchMessagesFor (1000);

    // SAVE, a name typed and Return, or the dialog's own SAVE button.
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto presets = juce::File (config).getChildFile ("VelmoraLab/Korvane Presets");
    const auto file = presets.getChildFile (typesName ? "host kept.q7p" : "Default.q7p");
    file.deleteFile();
    click (plugin, *editor, 172.0f, 64.0f);
    if (typesName)
        check (serverinput::type ("host kept\n"), "typing through the X server");
    else
        click (plugin, *editor, 388.0f, 258.0f);
    dispatchMessagesFor (500);
    runBlocks (plugin, 4);
    dispatchMessagesFor (200);
    check (file.existsAsFile(), "SAVE wrote " + file.getFullPathName());
    check (near (savedValue (file, "Hold"), hostHold), "the saved preset holds the host's Hold "
                                                          + juce::String (hostHold) + ", got " + juce::String (savedValue (file, "Hold")));
    check (near (hold->getValue(), hostHold), "after SAVE the host still reads its Hold " + juce::String (hostHold)
                                                  + ", got " + juce::String (hold->getValue()));

    // A step clicked in the editor, the host sets Hold once more, then UNDO.
    const float stepBefore = step->getValue();
    click (plugin, *editor, 231.0f, 187.0f);
    check (! near (step->getValue(), stepBefore), "the click on step 1 changed it");
    const float laterHold = 0.6f;
    hold->setValue (laterHold);
    runBlocks (plugin, 4);
    dispatchMessagesFor (200);
    click (plugin, *editor, 651.0f, 22.0f);
    check (near (step->getValue(), stepBefore), "UNDO took step 1 back");
    check (near (hold->getValue(), laterHold), "UNDO left the host's Hold at " + juce::String (laterHold)
                                                   + ", got " + juce::String (hold->getValue()));

    plugin.editorBeingDeleted (editor.get());
    editor.reset();
    dispatchMessagesFor (100);
    plugin.releaseResources();
    file.deleteFile();
}
} // namespace hostcheck
