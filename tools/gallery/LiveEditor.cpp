/*
 * Opens the editor, or an empty window of the same size, in a real window and runs the message
 * loop for a set time. Meanwhile a background thread feeds the displays as an audio thread would,
 * and CPU use is printed at the end. Process CPU comes from getrusage, and the feeder thread's
 * share is subtracted so the rest counts as the window's. One timer records the figures one second
 * in, and another ends the dispatch loop. The feeder is stopped and joined only after the loop
 * returns.
 */
#include "entry/ThisPlugin.h"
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
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

using namespace korvane;

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    // User plus system time for every thread in the process, in seconds.
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1.0e-6
         + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1.0e-6;
}

double threadCpuSeconds()
{
    timespec t {};
    // Counts only the calling thread. Feeder::run calls it on its own thread just before
    // returning.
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
        // 0.5 s per beat is 120 BPM, giving 24000 samples a beat. With four steps a beat, each
        // step is 6000 samples.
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
                // True only for the first sample of each beat: sample 24000 gives 0 and restarts
                // the cycle, while sample 24001 gives 1 and does not.
                if (beatPhase * samplesPerBeat < 1.0)
                    wave.restartCycle();
                const double stepPhase = std::fmod (beatPhase * 4.0, 1.0);
                const float gate = stepPhase < 0.6 ? (float) std::exp (-4.0 * stepPhase) : 0.0f;
                const float l = random.nextFloat() * 2.0f - 1.0f, r = random.nextFloat() * 2.0f - 1.0f;
                // The input meters get the raw noise, while the output meters and the waveform get
                // the gated copy.
                in.pushLeft (std::abs (l) * 0.5f);
                in.pushRight (std::abs (r) * 0.5f);
                out.pushLeft (std::abs (l) * 0.5f * gate);
                out.pushRight (std::abs (r) * 0.5f * gate);
                wave.pushPeak (std::abs (l) * 0.5f * gate);
            }
            // 256 / 48000 s truncates to 5333 µs. Sleeping until an absolute time stops each
            // block's own work from lengthening the period.
            next += std::chrono::microseconds ((long) (256.0 / rate * 1.0e6));
            std::this_thread::sleep_until (next);
        }
        // Written once here, and read by the main thread only after join.
        feederCpu = threadCpuSeconds();
    }

    MainEditorComponent& main;
    std::atomic<bool> running { true };
    double feederCpu = 0.0;
};

struct Window : juce::DocumentWindow
{
    Window() : juce::DocumentWindow ("Korvane", juce::Colours::black, juce::DocumentWindow::closeButton, true) {}
    // Does nothing, so the run lasts until the stopper timer fires.
    void closeButtonPressed() override {}
};

// The same window with nothing in it but an opaque fill: what JUCE and the window system cost
// on their own, the floor under any editor of that size.
struct EmptyContent : juce::Component
{
    EmptyContent() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

struct Stopper : juce::Timer
{
    // Makes runDispatchLoop return on the main thread.
    void timerCallback() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

// What the window and the feeder had used by a moment: opening the window and painting it whole
// the first time cost a fixed amount that a longer run would spread thinner; the figure after
// the first second is the running cost alone.
struct Usage
{
    double process = 0.0, feeder = 0.0;
    std::chrono::steady_clock::time_point wall;
};

double threadCpuSeconds (std::thread& t)
{
    clockid_t clock {};
    timespec spent {};
    // An unstarted std::thread, as in the empty-window run, is not joinable, so its figure is 0.
    if (! t.joinable() || pthread_getcpuclockid (t.native_handle(), &clock) != 0 || clock_gettime (clock, &spent) != 0)
        return 0.0;
    return (double) spent.tv_sec + (double) spent.tv_nsec * 1.0e-9;
}

struct Marker : juce::Timer
{
    explicit Marker (std::thread& t) : feederThread (t) {}
    void timerCallback() override
    {
        // Fires only once, because the first callback stops the timer before taking the mark.
        stopTimer();
        mark = { processCpuSeconds(), threadCpuSeconds (feederThread), std::chrono::steady_clock::now() };
        marked = true;
    }
    std::thread& feederThread;
    Usage mark;
    bool marked = false;
};
}

int runLiveEditor (double seconds, int editorHeight, bool emptyWindow)
{
    // Returns 1 when JUCE lists no screen, before any processor or window is made.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cerr << "no display: run under xvfb-run" << std::endl;
        return 1;
    }

    KorvaneAudioProcessor processor { thisPlugin::setup() };
    if (editorHeight > 0)
        processor.setEditorCurrentHeight (editorHeight);
    auto* editor = dynamic_cast<KorvaneAudioProcessorEditor*> (processor.createEditorIfNeeded());

    // The empty window takes the editor's size; the editor goes, so that none of its timers run.
    std::unique_ptr<EmptyContent> empty;
    if (emptyWindow)
    {
        empty = std::make_unique<EmptyContent>();
        // The editor's size is copied before the editor is deleted.
        empty->setSize (editor->getWidth(), editor->getHeight());
        processor.editorBeingDeleted (editor);
        delete editor;
        editor = nullptr;
    }
    juce::Component& content = editor != nullptr ? (juce::Component&) *editor : *empty;

    Window window;
    window.setUsingNativeTitleBar (true);
    // Not owned, so the window never deletes the editor. Passing true makes the window resize to
    // fit its content.
    window.setContentNonOwned (&content, true);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);

    std::unique_ptr<Feeder> feeder;
    // Taken after the window is shown, so the cost of everything before this point is left out of
    // the totals.
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::thread audio;
    if (editor != nullptr)
    {
        feeder = std::make_unique<Feeder> (*editor);
        // The lambda captures feeder by reference. The join below happens before feeder goes out
        // of scope.
        audio = std::thread ([&] { feeder->run(); });
    }

    Marker marker (audio);
    marker.startTimer (1000);
    Stopper stopper;
    stopper.startTimer ((int) (seconds * 1000.0));
    juce::MessageManager::getInstance()->runDispatchLoop();
    stopper.stopTimer();

    marker.stopTimer();
    double feederCpu = 0.0;
    if (feeder != nullptr)
    {
        // Clearing the flag ends the feeder's loop after its current block and sleep. The join
        // then makes feederCpu safe to read.
        feeder->running.store (false);
        audio.join();
        feederCpu = feeder->feederCpu;
    }
    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
    const double processEnd = processCpuSeconds();
    const double total = processEnd - cpuBefore;
    // Everything except the feeder thread, including the message thread and any other threads in
    // the process.
    const double windowCpu = total - feederCpu;

    std::cout << (editor != nullptr ? "editor " : "empty window ") << content.getWidth() << "x" << content.getHeight() << ", "
              << wall << (editor != nullptr ? " s with the displays fed at 48 kHz\n" : " s\n")
              << "  process CPU " << total << " s (" << 100.0 * total / wall << " % of one core)\n"
              << "  feeder (audio stand-in) " << feederCpu << " s\n"
              << (editor != nullptr ? "  editor " : "  window ") << windowCpu << " s = " << 100.0 * windowCpu / wall
              << " % of one core" << std::endl;
    // A run shorter than a second stops the loop before the marker fires, so this line is left
    // out.
    if (marker.marked)
    {
        const double steadyWall = wall - std::chrono::duration<double> (marker.mark.wall - wallBefore).count();
        // Example: a 10 s run marked at 1 s, with process CPU going from 0.5 to 2.3 s and feeder
        // CPU from 0.1 to 0.9 s, gives 1.8 − 0.8 = 1.0 s over 9 s. That is about 11 % of one core.
        const double steady = (processEnd - marker.mark.process) - (feederCpu - marker.mark.feeder);
        std::cout << "  after the first second (the window open and painted): " << steady << " s in " << steadyWall
                  << " s = " << 100.0 * steady / steadyWall << " % of one core" << std::endl;
    }

    // Detaches the content before the editor is deleted, so the window never holds a pointer to a
    // deleted component.
    window.clearContentComponent();
    if (editor != nullptr)
    {
        processor.editorBeingDeleted (editor);
        delete editor;
    }
    return 0;
}
