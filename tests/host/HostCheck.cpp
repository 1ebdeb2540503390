// Loads a built Korvane bundle through JUCE's VST3 or LV2 hosting and checks what a host sees:
// identity, 350 parameters with names, defaults and value texts, layouts, the program name, and
// that audio passes. Prints one line per failed check; exits non-zero on any failure.
#include <juce_audio_processors/juce_audio_processors.h>

#include "HostCheckSupport.h"
#include "HostTimeline.h"
#include "tools/X11WindowManagerAtoms.h"

#include <atomic>
#include <functional>
#include <clocale>
#include <iostream>
#include <map>
#include <thread>

using namespace hostcheck;

namespace
{
// The plug-in the bundle holds, known from the bundle's name: Korvane, or Korvane MIDI with its
// MIDI input.
struct ExpectedPlugin
{
    juce::String name = "Korvane";
    bool takesMidi = false;
    juce::String uriEnd = "/korvane";
};
ExpectedPlugin expected;

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    if (types.isEmpty())
        return nullptr;

    const auto& description = *types[0];
    check (description.manufacturerName == "VelmoraLab", "manufacturer is VelmoraLab, got " + description.manufacturerName);
    check (! description.isInstrument, "an effect, not an instrument");
    if (format.getName() == "VST3") // JUCE's LV2 host reads no version
        check (description.version == KORVANE_VERSION, juce::String ("version is ") + KORVANE_VERSION + ", got " + description.version);
    if (format.getName() == "VST3")
        check (description.category == "Fx|Dynamics", "VST3 category Fx|Dynamics, got " + description.category);
    else // the label of the plug-in's LV2 class
        check (description.category == "Dynamics Plugin", "LV2 class Dynamics Plugin, got " + description.category);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    if (instance == nullptr)
        std::cout << "load error: " << error << std::endl;
    return instance;
}

juce::String nameOf (int index)
{
    static const char* const globals[] = {
        "Bypass", "MuteAll", "InputGain", "Mix", "OutputGain", "Attack", "Hold", "Decay", "Sustain",
        "Release", "Swing", "MakeUpGain", "TimeOffset", "ShortStepLength", "LongStepLength",
        "LowpassActive", "LowpassCutoff", "LowpassReso", "DriveActive", "DriveInputGain",
        "DriveOutputGain", "EchoActive", "EchoLevel", "EchoFeedback", "EchoTypeNormal",
        "EchoTypeTriplet", "EchoPingPong", "PatternSelect" };
    if (index < 28)
        return globals[index];
    if (index >= 300)
        return "reserved";
    const int offset = index - 28, p = offset / 34, slot = offset % 34;
    const juce::String letter = juce::String::charToString ((juce::juce_wchar) ('A' + p));
    if (slot == 0) return "PatternLength-" + letter;
    if (slot == 1) return "TripletMode-" + letter;
    const auto step = juce::String ((slot - 2) / 2 + 1).paddedLeft ('0', 2);
    return ((slot % 2 == 0) ? "StepLength-" : "StepVolume-") + step + "-" + letter;
}

// LV2 hosts read the parameters in the order of the bundle's dsp.ttl; JUCE's own LV2 host lists
// them sorted and adds the standard "enabled" port as a bypass parameter of its own, so the order is checked on the bundle file.
// LV2 hosts are offered the 300 stored parameters, in order, as writable and readable
// properties; the 50 reserved indices are not described at all.
void checkLv2ParameterOrder (const juce::File& bundle)
{
    const auto ttl = bundle.getChildFile ("dsp.ttl").loadFileAsString();
    juce::StringArray labels;
    for (int pos = 0; (pos = ttl.indexOf (pos, "a lv2:Parameter ;")) >= 0; ++pos)
    {
        const int labelStart = ttl.indexOf (pos, "rdfs:label \"") + 12;
        labels.add (ttl.substring (labelStart, ttl.indexOf (labelStart, "\"")));
    }
    check (labels.size() == 300, "dsp.ttl lists 300 parameters, got " + juce::String (labels.size()));
    for (int i = 0; i < juce::jmin (300, labels.size()); ++i)
        check (labels[i] == nameOf (i), "dsp.ttl parameter " + juce::String (i) + " is " + nameOf (i) + ", got " + labels[i]);

    for (const juce::String list : { "patch:writable", "patch:readable" })
    {
        const int start = ttl.indexOf ("\t" + list + "\n");
        const auto entries = juce::StringArray::fromTokens (ttl.substring (start + list.length() + 2, ttl.indexOf (start, ";")), ",", "");
        check (entries.size() == 300, list + " offers 300 parameters, got " + juce::String (entries.size()));
        for (int i = 0; i < juce::jmin (300, entries.size()); ++i)
            check (entries[i].trim() == "plug:" + nameOf (i), list + " entry " + juce::String (i) + " is " + nameOf (i) + ", got " + entries[i].trim());
    }
}

void checkInstance (juce::AudioPluginInstance& plugin, bool hostKeepsOrder)
{
    const bool checkTexts = hostKeepsOrder;
    check (plugin.getName() == expected.name, "name is " + expected.name + ", got " + plugin.getName());
    check (plugin.acceptsMidi() == expected.takesMidi && ! plugin.producesMidi(),
           expected.takesMidi ? "MIDI in, no MIDI out" : "no MIDI");

    juce::Array<juce::AudioProcessorParameter*> params;
    for (auto* p : plugin.getParameters())
        if (hostKeepsOrder || p != plugin.getBypassParameter())
            params.add (p);

    // A VST3 host sees all 350 parameters; an LV2 host is offered the 300 stored ones.
    const int offered = hostKeepsOrder ? 350 : 300;
    if (! hostKeepsOrder)
    {
        std::sort (params.begin(), params.end(), [] (auto* a, auto* b) { return a->getName (64) < b->getName (64); });
        std::vector<juce::String> expected;
        for (int i = 0; i < offered; ++i)
            expected.push_back (nameOf (i));
        std::sort (expected.begin(), expected.end());
        check (params.size() == offered, juce::String (offered) + " parameters besides the standard enabled port, got " + juce::String (params.size()));
        for (int i = 0; i < juce::jmin (offered, params.size()); ++i)
            check (params[i]->getName (64) == expected[(size_t) i], "parameter set holds " + expected[(size_t) i] + ", found " + params[i]->getName (64));

        // Put them back in index order by name for the checks below.
        juce::Array<juce::AudioProcessorParameter*> ordered;
        for (int i = 0; i < offered; ++i)
            for (auto* p : params)
                if (p->getName (64) == nameOf (i) && ! ordered.contains (p))
                {
                    ordered.add (p);
                    break;
                }
        params = ordered;
    }

    check (params.size() == offered, juce::String (offered) + " parameters, got " + juce::String (params.size()));

    for (int i = 0; i < juce::jmin (offered, params.size()); ++i)
        check (params[i]->getName (64) == nameOf (i), "parameter " + juce::String (i) + " is named " + nameOf (i) + ", got " + params[i]->getName (64));

    if (params.size() >= 300)
    {
        const std::pair<int, float> defaults[] = { { 3, 1.0f }, { 6, 0.22f }, { 10, 0.15f }, { 24, 0.4f }, { 30, 0.375f }, { 299, 1.0f } };
        for (auto [index, value] : defaults)
            check (std::abs (params[index]->getDefaultValue() - value) < 1e-6f, "default of " + nameOf (index));

        if (checkTexts)
        {
            const std::tuple<int, float, const char*> texts[] = {
                { 0, 0.0f, "BYPASS OFF" }, { 4, 0.25f, "-6.0dB" }, { 4, 0.5f, "+/-0dB" }, { 10, 0.15f, "2 %" },
                { 12, 0.5f, "+/-0 %" }, { 24, 0.5f, "3/16" }, { 27, 1.0f, "H" }, { 30, 0.3f, "ShortStep" },
                { 19, 1.0f, "+24.0dB" } };
            for (auto [index, value, text] : texts)
                check (params[index]->getText (value, 64) == text,
                       "text of " + nameOf (index) + " at " + juce::String (value) + " is " + text + ", got " + params[index]->getText (value, 64));
            check (params[10]->getCurrentValueAsText() == "2 %", "current text of Swing");
        }
    }

    // VST3 exposes a program list only for more than one program; where a format shows the
    // single program, its name is the preset's.
    if (plugin.getNumPrograms() > 0)
        check (plugin.getProgramName (plugin.getCurrentProgram()).isNotEmpty(), "program name is never empty");
    // The presets are in Korvane's own menu: an LV2 host lists none of its own (JUCE's LV2 host
    // shows the bundle's LV2 presets as programs).
    if (! hostKeepsOrder)
        check (plugin.getNumPrograms() == 0, "an LV2 host lists no presets, got " + juce::String (plugin.getNumPrograms()));

    using Set = juce::AudioChannelSet;
    auto layout = [] (Set in, Set out) { juce::AudioProcessor::BusesLayout l; l.inputBuses.add (in); l.outputBuses.add (out); return l; };
    check (plugin.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())), "stereo layout");
    check (! plugin.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())), "5.1 refused");

    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + 512 * block)));
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }
    float energy = 0.0f;
    bool finite = true;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
        {
            energy += std::abs (buffer.getSample (ch, i));
            finite = finite && std::isfinite (buffer.getSample (ch, i));
        }
    check (finite && energy > 1.0f, "audio passes through, energy " + juce::String (energy));
    plugin.releaseResources();

    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    check (state.getSize() > 8, "state chunk written");
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}
// A play head at 120 BPM whose position the check moves on after each block.
struct CheckPlayHead : juce::AudioPlayHead
{
    juce::int64 samples = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setPpqPosition ((double) samples / 24000.0);
        info.setTimeInSamples (samples);
        info.setTimeSignature (TimeSignature {});
        return info;
    }
};

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

// Korvane MIDI: a pattern key played into the plug-in switches the pattern on the next beat,
// and the host reads PatternSelect following it: at once where the host takes in the values a
// plug-in reports from its audio thread (JUCE's LV2 host does; its VST3 host hands them to
// the plug-in's own controller only), and in the project it saves and opens again.
void checkMidiSwitchesPattern (juce::AudioPluginInstance& plugin, bool hostReadsReportedValues,
                               const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& loadAgain)
{
    auto* patternSelect = findParameter (plugin, "PatternSelect");
    check (patternSelect != nullptr, "the host sees PatternSelect");
    if (patternSelect == nullptr)
        return;

    CheckPlayHead playHead;
    plugin.setPlayHead (&playHead);
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 100; ++block)   // a little over two beats
    {
        buffer.clear();
        midi.clear();
        if (block == 10)
            midi.addEvent (juce::MidiMessage::noteOn (1, 39, (juce::uint8) 100), 100);   // D#1: pattern D
        plugin.processBlock (buffer, midi);
        playHead.samples += 512;
        dispatchMessagesFor (1);
    }
    const float patternD = 3.0f / 7.0f;
    for (int i = 0; i < 20 && std::abs (patternSelect->getValue() - patternD) > 1.0e-4f; ++i)
        dispatchMessagesFor (10);
    if (hostReadsReportedValues)
        check (std::abs (patternSelect->getValue() - patternD) < 1.0e-4f,
               "a MIDI key switched the pattern and the host read PatternSelect D, got " + juce::String (patternSelect->getValue()));
    plugin.releaseResources();
    plugin.setPlayHead (nullptr);

    juce::MemoryBlock project;
    plugin.getStateInformation (project);
    auto reopened = loadAgain();
    check (reopened != nullptr, "Korvane MIDI loads again");
    if (reopened == nullptr)
        return;
    reopened->setStateInformation (project.getData(), (int) project.getSize());
    // An LV2 plug-in reports restored values with the blocks that follow, as hosts run it.
    reopened->setPlayConfigDetails (2, 2, 48000.0, 512);
    reopened->prepareToPlay (48000.0, 512);
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        midi.clear();
        reopened->processBlock (buffer, midi);
        dispatchMessagesFor (10);
    }
    reopened->releaseResources();
    auto* reopenedSelect = findParameter (*reopened, "PatternSelect");
    check (reopenedSelect != nullptr && std::abs (reopenedSelect->getValue() - patternD) < 1.0e-4f,
           "the project saved after a MIDI switch opens with PatternSelect D");
}

// The host's parameter objects of the 300 stored parameters, in index order (found by name:
// JUCE's LV2 host sorts them and adds a bypass parameter of its own, also named "Bypass", for
// the standard "enabled" port).
std::vector<juce::AudioProcessorParameter*> storedParameters (juce::AudioPluginInstance& plugin, bool hostAddsBypass)
{
    std::vector<juce::AudioProcessorParameter*> stored (300, nullptr);
    std::map<juce::String, int> indexByName;
    for (int i = 0; i < 300; ++i)
        indexByName[nameOf (i)] = i;
    for (auto* p : plugin.getParameters())
        if (! (hostAddsBypass && p == plugin.getBypassParameter()))
            if (const auto it = indexByName.find (p->getName (64)); it != indexByName.end() && stored[(size_t) it->second] == nullptr)
                stored[(size_t) it->second] = p;
    return stored;
}

// A project saved with every stored parameter at a value of its own and opened again in a new
// instance: the host must read back every value, as a DAW shows and automates them.
void checkStateRoundTrip (juce::AudioPluginInstance& saved, juce::AudioPluginInstance& opened, bool hostAddsBypass)
{
    for (auto* plugin : { &saved, &opened })
    {
        plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
        plugin->prepareToPlay (48000.0, 512);
    }
    const auto savedParameters = storedParameters (saved, hostAddsBypass);
    const auto openedParameters = storedParameters (opened, hostAddsBypass);
    // Under LV2 the host's own bypass switch (the standard "enabled" port) sets Bypass only when
    // it changes or while it bypasses; with the host not bypassing, a Bypass of its own is saved
    // and restored like every value.
    const auto valueFor = [] (int i) { return (float) (i + 1) / 302.0f; };
    for (int i = 0; i < 300; ++i)
        if (savedParameters[(size_t) i] != nullptr)
            savedParameters[(size_t) i]->setValue (valueFor (i));
    runBlocks (saved, 2); // hosts hand parameter changes over with the audio

    juce::MemoryBlock state;
    saved.getStateInformation (state);
    opened.setStateInformation (state.getData(), (int) state.getSize());
    runBlocks (opened, 2);

    int missing = 0, lost = 0;
    juce::String firstLost;
    for (int i = 0; i < 300; ++i)
    {
        auto* p = openedParameters[(size_t) i];
        if (p == nullptr || savedParameters[(size_t) i] == nullptr)
            ++missing;
        else if (std::abs (p->getValue() - valueFor (i)) > 1.0e-6f)
        {
            if (lost++ == 0)
                firstLost = nameOf (i) + " reads " + juce::String (p->getValue()) + " instead of " + juce::String (valueFor (i));
        }
    }
    check (missing == 0, juce::String (missing) + " stored parameters not found in the host");
    check (lost == 0, juce::String (lost) + " of 300 parameters lost in a save and restore, first " + firstLost);
    for (auto* plugin : { &saved, &opened })
        plugin->releaseResources();
}

// Opens and closes the plug-in's editor on a window of the desktop many times while another
// thread keeps calling processBlock, as a host does when the user clicks the plug-in's window
// open and shut during playback.
void checkEditorWhileAudioRuns (juce::AudioPluginInstance& plugin, int openings)
{
    check (plugin.hasEditor(), "has an editor");
    plugin.setPlayConfigDetails (2, 2, 48000.0, 256);
    plugin.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.25f * std::sin (0.03f * (float) i));
            plugin.processBlock (buffer, midi);
            ++blocks;
        }
    });

    int opened = 0;
    for (int i = 0; i < openings; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            continue;
        ++opened;
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        dispatchMessagesFor (20);
        plugin.editorBeingDeleted (editor.get());
        editor.reset();
    }

    stop = true;
    audio.join();
    plugin.releaseResources();
    check (opened == openings, "editor opened " + juce::String (openings) + " times, got " + juce::String (opened));
    check (blocks.load() > 0, "audio ran while the editor opened and closed");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cout << "usage: korvane_host_check vst3|lv2 <bundle path>" << std::endl;
        return 2;
    }

    // Like hosts built on GTK or Qt, the process runs in the user's locale (a decimal comma
    // under de_DE.UTF-8); the plug-in must neither depend on it nor change it.
    const std::string hostLocale = std::setlocale (LC_ALL, "") != nullptr ? std::setlocale (LC_ALL, nullptr) : "C";
    if (juce::SystemStats::getEnvironmentVariable ("LC_ALL", {}).startsWith ("de_DE"))
        check (hostLocale != "C", "the de_DE.UTF-8 locale is installed (tools/setup.sh generates it)");

    // KORVANE_CHECK_SAVE_AND_UNDO=1: only the editor's SAVE and UNDO clicked through the X server.
    const bool checksSaveAndUndo = juce::SystemStats::getEnvironmentVariable ("KORVANE_CHECK_SAVE_AND_UNDO", {}) == "1";
    if (checksSaveAndUndo || juce::SystemStats::getEnvironmentVariable ("KORVANE_CHECK_EDITOR", {}) == "1")
        korvane::prepareWindowManagerAtoms(); // before JUCE connects to the display
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::String kind (argv[1]);
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    check (bundle.exists(), "bundle exists at " + bundle.getFullPathName());
    if (bundle.getFileNameWithoutExtension() == "KorvaneMIDI")
        expected = { "Korvane MIDI", true, "/korvane-midi" };

    std::unique_ptr<juce::AudioPluginInstance> plugin;

    if (kind == "vst3")
    {
        juce::VST3PluginFormat format;
        plugin = load (format, bundle.getFullPathName());
        check (plugin != nullptr, "VST3 loads");
        if (plugin != nullptr && checksSaveAndUndo)
            checkHostValuesSurviveSaveAndUndo (*plugin, kind == "vst3");
        else
        {
            if (plugin != nullptr)
                checkInstance (*plugin, true);
            if (plugin != nullptr && expected.takesMidi)
                checkMidiSwitchesPattern (*plugin, false, [&] { return load (format, bundle.getFullPathName()); });
            if (plugin != nullptr && ! expected.takesMidi)
                checkTimeline ([&] { return load (format, bundle.getFullPathName()); });
            auto saved = load (format, bundle.getFullPathName());
            auto opened = load (format, bundle.getFullPathName());
            if (saved != nullptr && opened != nullptr)
                checkStateRoundTrip (*saved, *opened, false);
            if (plugin != nullptr && juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
                && juce::SystemStats::getEnvironmentVariable ("KORVANE_CHECK_EDITOR", {}) == "1")
                checkEditorWhileAudioRuns (*plugin, 100);
        }
    }
    else
    {
        juce::LV2PluginFormat format;
        const auto uris = format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        juce::String uri;
        for (const auto& u : uris)
            if (u.endsWith (expected.uriEnd))
                uri = u;
        check (uri.startsWith ("https://"), "LV2 URI is absolute https, got " + uri);
        plugin = load (format, uri);
        check (plugin != nullptr, "LV2 loads");
        if (plugin != nullptr && checksSaveAndUndo)
            checkHostValuesSurviveSaveAndUndo (*plugin, kind == "vst3");
        else
        {
            checkLv2ParameterOrder (bundle);
            if (plugin != nullptr)
                checkInstance (*plugin, false);
            if (plugin != nullptr && expected.takesMidi)
                checkMidiSwitchesPattern (*plugin, true, [&] { return load (format, uri); });
            if (plugin != nullptr && ! expected.takesMidi)
                checkTimeline ([&] { return load (format, uri); });
            auto saved = load (format, uri);
            auto opened = load (format, uri);
            if (saved != nullptr && opened != nullptr)
                checkStateRoundTrip (*saved, *opened, true);
        }
    }

    plugin.reset();
    check (hostLocale == std::setlocale (LC_ALL, nullptr), "the process locale is still " + juce::String (hostLocale));
    std::cout << (failures == 0 ? "host check passed" : "host check failed") << " (" << kind << ")" << std::endl;
    return failures == 0 ? 0 : 1;
}
