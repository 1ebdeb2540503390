#include "LiveEditor.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "editor/MainEditorComponent.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "tools/X11WindowManagerAtoms.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <dlfcn.h>
#include <iostream>
#include <sys/resource.h>
#include <thread>

using namespace korvane;

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1.0e-6
         + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1.0e-6;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// Stands in for the audio pipeline: 256-sample blocks at 48 kHz, 120 BPM, a gated noise
// signal pushed sample by sample into the editor's receivers.
struct Feeder
{
    Feeder (KorvaneAudioProcessorEditor& editor) : main (editor.getMainComponent()) {}

    void run()
    {
        auto& wave = main.getWaveDisplay();
        auto& in = main.getInputMeter();
        auto& out = main.getOutputMeter();
        const double rate = 48000.0, samplesPerBeat = rate * 0.5;
        juce::Random random (3);
        long sample = 0;
        auto next = std::chrono::steady_clock::now();
        wave.setSamplesPerBeat ((float) samplesPerBeat);
        wave.setRunning (true);

        while (running.load())
        {
            for (int i = 0; i < 256; ++i, ++sample)
            {
                const double beatPhase = std::fmod ((double) sample / samplesPerBeat, 1.0);
                if (beatPhase * samplesPerBeat < 1.0)
                    wave.restartCycle();
                const double stepPhase = std::fmod (beatPhase * 4.0, 1.0);
                const float gate = stepPhase < 0.6 ? (float) std::exp (-4.0 * stepPhase) : 0.0f;
                const float l = random.nextFloat() * 2.0f - 1.0f, r = random.nextFloat() * 2.0f - 1.0f;
                in.pushLeft (std::abs (l) * 0.5f);
                in.pushRight (std::abs (r) * 0.5f);
                out.pushLeft (std::abs (l) * 0.5f * gate);
                out.pushRight (std::abs (r) * 0.5f * gate);
                wave.pushPeak (std::abs (l) * 0.5f * gate);
            }
            next += std::chrono::microseconds ((long) (256.0 / rate * 1.0e6));
            std::this_thread::sleep_until (next);
        }
        feederCpu = threadCpuSeconds();
    }

    MainEditorComponent& main;
    std::atomic<bool> running { true };
    double feederCpu = 0.0;
};

struct Window : juce::DocumentWindow
{
    Window() : juce::DocumentWindow ("Korvane", juce::Colours::black, juce::DocumentWindow::closeButton, true) {}
    void closeButtonPressed() override {}
};

struct Stopper : juce::Timer
{
    void timerCallback() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};
}

int runLiveEditor (double seconds, int editorHeight)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cerr << "no display: run under xvfb-run" << std::endl;
        return 1;
    }

    KorvaneAudioProcessor processor;
    if (editorHeight > 0)
        processor.setEditorCurrentHeight (editorHeight);
    auto* editor = dynamic_cast<KorvaneAudioProcessorEditor*> (processor.createEditorIfNeeded());

    Window window;
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (editor, true);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);

    Feeder feeder (*editor);
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::thread audio ([&] { feeder.run(); });

    Stopper stopper;
    stopper.startTimer ((int) (seconds * 1000.0));
    juce::MessageManager::getInstance()->runDispatchLoop();
    stopper.stopTimer();

    feeder.running.store (false);
    audio.join();
    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
    const double total = processCpuSeconds() - cpuBefore;
    const double editorCpu = total - feeder.feederCpu;

    std::cout << "editor " << editor->getWidth() << "x" << editor->getHeight() << ", " << wall << " s with the displays fed at 48 kHz\n"
              << "  process CPU " << total << " s (" << 100.0 * total / wall << " % of one core)\n"
              << "  feeder (audio stand-in) " << feeder.feederCpu << " s\n"
              << "  editor " << editorCpu << " s = " << 100.0 * editorCpu / wall << " % of one core" << std::endl;

    window.clearContentComponent();
    processor.editorBeingDeleted (editor);
    delete editor;
    return 0;
}
