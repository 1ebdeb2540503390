/*
 * Builds a fresh processor for each entry of the views table at two editor heights. Each view's
 * settings are applied before and after the editor opens, the waveform and meters are filled with
 * a synthetic gated signal, and a snapshot of the whole editor is written as a PNG. Afterwards
 * every factory preset is loaded in turn, and the program prints how long the main component's
 * full refresh takes and how long one complete repaint of the editor then takes. Each table row
 * names its file and supplies the two hooks that run around createEditorIfNeeded.
 */
#include "entry/ThisPlugin.h"
#include "EditorViews.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "editor/MainEditorComponent.h"
#include "plugin/KorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <iostream>

using namespace korvane;

namespace
{
void set (KorvaneAudioProcessor& p, const char* name, float value)
{
    auto& list = p.getParameterList();
    list.setParameter (list.indexOf (name), value);
}

// Waveform and meters as they look with a gated signal running.
void feedDisplays (MainEditorComponent& main)
{
    auto& wave = main.getWaveDisplay();
    // Exactly 24000 peaks are pushed at 24000 samples per beat, which fills one beat, and i / 6000
    // splits that beat into four steps. Each step's gate decays as exp(-4 × phase) over its first
    // 60 % and is silent after that. At i = 3000 the phase is 0.5 and the gate is about 0.135.
    wave.setSamplesPerBeat (24000.0f);
    wave.setRunning (true);
    wave.restartCycle();
    // A fixed seed makes the noise, and so the pictures, the same from run to run.
    juce::Random random (7);
    for (int i = 0; i < 24000; ++i)
    {
        const float stepPhase = std::fmod ((float) i / 6000.0f, 1.0f);
        const float gate = stepPhase < 0.6f ? std::exp (-4.0f * stepPhase) : 0.0f;
        wave.pushPeak (random.nextFloat() * 0.6f * gate);
    }
    wave.refreshChangedArea();

    for (auto* meter : { &main.getInputMeter(), &main.getOutputMeter() })
    {
        // Three thousand near-silent samples are followed by one loud sample per side, so each
        // meter shows a peak well above its floor. The input meter is given a higher peak than the
        // output meter.
        meter->tick();
        for (int i = 0; i < 3000; ++i)
        {
            meter->pushLeft (0.0003f);
            meter->pushRight (0.0002f);
        }
        meter->pushLeft (meter == &main.getInputMeter() ? 0.72f : 0.55f);
        meter->pushRight (meter == &main.getInputMeter() ? 0.64f : 0.5f);
        meter->updateLevels();
    }
}

struct View
{
    const char* name;
    // Runs on the processor before the editor exists, so the editor opens already showing these
    // settings.
    void (*beforeOpening) (KorvaneAudioProcessor&);
    // Runs on the main component after the displays have been fed, for states such as open dialogs
    // that need the editor to be built.
    void (*afterOpening) (MainEditorComponent&);
    bool korvaneMidi = false;   // the editor of Korvane MIDI, its MIDI light lit by a pattern key
};

// A pattern key played into the processor, as a host's MIDI track plays it.
void playPatternKey (KorvaneAudioProcessor& p)
{
    // Sets two inputs and two outputs at 48 kHz with 256-sample blocks and prepares the processor,
    // because processBlock is called here with no host to do that.
    p.setPlayConfigDetails (2, 2, 48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
}

void expert (KorvaneAudioProcessor& p) { p.setInternalValue ("viExpertModeIsActive", 1.0); }
void nothing (KorvaneAudioProcessor&) {}
void none (MainEditorComponent&) {}

// Lambdas without captures convert to the plain function pointers that View holds. Only the last
// row sets korvaneMidi.
const View views[] = {
    { "normal", nothing, none },
    { "expert", [] (KorvaneAudioProcessor& p) { expert (p); p.setInternalValue ("viPatternCommandTabContent", 0); }, none },
    { "bypass", [] (KorvaneAudioProcessor& p) { set (p, "Bypass", 1.0f); }, none },
    { "mute-all", [] (KorvaneAudioProcessor& p) { set (p, "MuteAll", 1.0f); }, none },
    { "bypass-and-mute-all", [] (KorvaneAudioProcessor& p) { set (p, "Bypass", 1.0f); set (p, "MuteAll", 1.0f); }, none },
    { "triplet", [] (KorvaneAudioProcessor& p) { expert (p); p.setInternalValue ("viPatternCommandTabContent", 2); set (p, "TripletMode-A", 1.0f); }, none },
    { "save-dialog", nothing, [] (MainEditorComponent& m) { m.showSaveDialog(); } },
    { "info-screen", nothing, [] (MainEditorComponent& m) { m.openInfoScreen(); } },
    { "resizing", nothing, [] (MainEditorComponent& m) { m.resizeStarted(); } },
    { "midi", [] (KorvaneAudioProcessor& p) { expert (p); p.setInternalValue ("viPatternCommandTabContent", 0); }, none, true },
};

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

void measureFullRefresh()
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    processor.setEditorCurrentHeight (540);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& main = dynamic_cast<KorvaneAudioProcessorEditor&> (*editor).getMainComponent();
    const auto names = processor.getFactoryPresetNames();
    double worst = 0.0, total = 0.0, worstPaint = 0.0, totalPaint = 0.0;
    auto since = [] (std::chrono::steady_clock::time_point t)
    { return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t).count(); };
    for (int i = 0; i < names.size(); ++i)
    {
        processor.loadFactoryPreset (i);
        auto start = std::chrono::steady_clock::now();
        main.fullRefresh();
        const double ms = since (start);
        worst = std::max (worst, ms);
        total += ms;

        // and the picture the refresh asks for: the whole window drawn once
        start = std::chrono::steady_clock::now();
        // The paint is timed separately from the refresh, so the two figures show how the time
        // divides between them.
        juce::Image picture (juce::Image::RGB, editor->getWidth(), editor->getHeight(), false);
        juce::Graphics g (picture);
        editor->paintEntireComponent (g, true);
        const double paintMs = since (start);
        worstPaint = std::max (worstPaint, paintMs);
        totalPaint += paintMs;
    }
    // Keeps the averages from dividing by zero when there are no factory presets.
    const int n = juce::jmax (1, names.size());
    std::cout << "full refresh after a preset load: " << juce::String (total / n, 3) << " ms on average, "
              << juce::String (worst, 3) << " ms at most; drawing the window then: " << juce::String (totalPaint / n, 2)
              << " ms on average, " << juce::String (worstPaint, 2) << " ms at most (" << names.size() << " presets)" << std::endl;
    processor.editorBeingDeleted (editor.get());
}
}

void editorViews (const juce::File& folder)
{
    for (int height : { 540, 864 })
        for (const auto& view : views)
        {
            // A fresh setup and processor for each view, so one view's settings never carry into
            // the next.
            auto setup = thisPlugin::setup();
            if (view.korvaneMidi)
            {
                setup.identity.name = "Korvane MIDI";
                setup.identity.playsPatternsFromMidi = true;
            }
            KorvaneAudioProcessor processor { std::move (setup) };
            processor.setEditorCurrentHeight (height);
            view.beforeOpening (processor);
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            auto& main = dynamic_cast<KorvaneAudioProcessorEditor&> (*editor).getMainComponent();
            feedDisplays (main);
            view.afterOpening (main);
            if (view.korvaneMidi)
                playPatternKey (processor);
            // Called once, after all feeding and hooks and before the snapshot, so the tick sees
            // every change made above.
            main.refreshTick();

            // The name carries the editor's actual size, as in editor-normal-WxH.png. Ten views at
            // two heights give twenty files.
            const auto name = "editor-" + juce::String (view.name) + "-" + juce::String (editor->getWidth()) + "x"
                              + juce::String (editor->getHeight()) + ".png";
            writePng (editor->createComponentSnapshot (editor->getLocalBounds()), folder.getChildFile (name));
            // The processor is told before the unique_ptr deletes the editor at the end of this
            // iteration. editor is declared after processor, so it is destroyed first.
            processor.editorBeingDeleted (editor.get());
        }
    measureFullRefresh();
}
