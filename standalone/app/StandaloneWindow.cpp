#include "standalone/app/StandaloneWindow.h"

#include "editor/KorvaneAudioProcessorEditor.h"

namespace korvane
{

// The transport bar on top, the editor below it; follows the editor's size.
class StandaloneWindow::Content : public juce::Component,
                                  public juce::FileDragAndDropTarget,
                                  private juce::ComponentListener
{
public:
    Content (StandaloneWindow& w, StandaloneParts p) : window (w), parts (p), bar (p.transport)
    {
        addAndMakeVisible (bar);
        editor.reset (parts.processor.createEditorIfNeeded());
        if (editor != nullptr)
        {
            // The bar needs this much width; the editor is never narrower, so no strip of
            // empty window stands beside it.
            if (auto* korvaneEditor = dynamic_cast<KorvaneAudioProcessorEditor*> (editor.get()))
                korvaneEditor->setMinimumWidth (TransportBar::minimumWidth);
            editor->addComponentListener (this);
            addAndMakeVisible (*editor);
        }

        bar.setUseFileInput (parts.engine.getInput() == StandaloneEngine::Input::file);
        bar.setFileName (parts.file.getFile().getFileName());
        bar.onPlayStateChanged = [this] { parts.settings.setPlaying (parts.transport.isPlaying()); parts.settings.save(); };
        bar.onTempoChanged = [this] { parts.settings.setTempo (parts.transport.getTempo()); };
        bar.onInputChanged = [this] (bool useFile) { chooseInput (useFile); };
        bar.onOpenFile = [this] { chooseFile(); };
        bar.onAudioSettings = [this] { showAudioSettings(); };

        fitToEditor();
    }

    ~Content() override
    {
        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            parts.processor.editorBeingDeleted (editor.get());
            editor = nullptr;
        }
    }

    TransportBar& getBar() noexcept { return bar; }

    // A key that no control of the window took: the editor's keys (undo and redo) work
    // wherever the keyboard is.
    bool keyForEditor (const juce::KeyPress& key) { return editor != nullptr && editor->keyPressed (key); }

    void resized() override
    {
        auto r = getLocalBounds();
        bar.setBounds (r.removeFromTop (TransportBar::height));
        if (editor != nullptr)
            editor->setTopLeftPosition (r.getTopLeft());
    }

    bool isInterestedInFileDrag (const juce::StringArray& files) override { return files.size() == 1; }
    void filesDropped (const juce::StringArray& files, int, int) override
    {
        if (files.size() == 1)
            window.openInputFile (juce::File (files[0]));
    }

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            fitToEditor();
    }

    void fitToEditor()
    {
        const int w = juce::jmax (editor != nullptr ? editor->getWidth() : 0, TransportBar::minimumWidth);
        const int h = TransportBar::height + (editor != nullptr ? editor->getHeight() : 0);
        setSize (w, h);
    }

    void chooseInput (bool useFile)
    {
        if (useFile && parts.file.getFile() == juce::File())
        {
            // Nothing to loop yet: ask for a file, keep the device input meanwhile.
            bar.setUseFileInput (false);
            chooseFile();
            return;
        }
        parts.engine.setInput (useFile ? StandaloneEngine::Input::file : StandaloneEngine::Input::device);
        parts.settings.setUseFileInput (useFile);
        parts.settings.save();
        showWhatPlays (useFile);
    }

    void showWhatPlays (bool useFile)
    {
        if (useFile)
            bar.showMessage ("Playing " + parts.file.getFile().getFileName() + " in a loop", false);
        else if (auto* device = parts.deviceManager.getCurrentAudioDevice())
            bar.showMessage ("Playing the input of " + device->getName(), false);
        else
            bar.showMessage ("Device input: no audio device is open, choose one in Audio Settings", true);
    }

    void chooseFile()
    {
        chooser = std::make_unique<juce::FileChooser> ("Choose an audio file to play in a loop", parts.file.getFile(),
                                                       "*.wav;*.aif;*.aiff");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = juce::Component::SafePointer<Content> (this)] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr && fc.getResult() != juce::File())
                                      safe->window.openInputFile (fc.getResult());
                              });
    }

    void showAudioSettings()
    {
        auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (parts.deviceManager, 0, 2, 1, 2, false, false, true, false);
        selector->setSize (500, 420);
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned (selector.release());
        options.dialogTitle = "Audio Settings";
        options.dialogBackgroundColour = juce::Colour (0xff202428);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = false;
        options.launchAsync();
    }

    StandaloneWindow& window;
    StandaloneParts parts;
    TransportBar bar;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::FileChooser> chooser;
};

StandaloneWindow::StandaloneWindow (const juce::String& title, StandaloneParts p)
    : juce::DocumentWindow (title, juce::Colour (0xff202428), juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      parts (p),
      loader (p.file, p.engine, p.settings)
{
    loader.onFinished = [this] (const LoopedInputLoader::Outcome& outcome) { inputFileFinished (outcome); };
    setUsingNativeTitleBar (true);
    content = new Content (*this, parts);
    setContentOwned (content, true);
    addKeyListener (this);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

StandaloneWindow::~StandaloneWindow()
{
    removeKeyListener (this);
    clearContentComponent();
}

void StandaloneWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void StandaloneWindow::openInputFile (const juce::File& file, bool select)
{
    const double rate = parts.deviceManager.getCurrentAudioDevice() != nullptr
                            ? parts.deviceManager.getCurrentAudioDevice()->getCurrentSampleRate()
                            : 0.0;
    showMessage ("Opening " + file.getFileName() + " ...", false);
    loader.open (file, rate, select);
}

void StandaloneWindow::inputFileFinished (const LoopedInputLoader::Outcome& outcome)
{
    if (outcome.loaded)
        content->getBar().setFileName (outcome.file.getFileName());
    if (outcome.selected)
        content->getBar().setUseFileInput (true);
    else if (outcome.isError)
        content->getBar().setUseFileInput (parts.engine.getInput() == StandaloneEngine::Input::file);
    showMessage (outcome.message, outcome.isError);
}

void StandaloneWindow::showMessage (const juce::String& text, bool isError)
{
    content->getBar().showMessage (text, isError);
}

bool StandaloneWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress::spaceKey)
    {
        content->getBar().togglePlay();
        return true;
    }
    return content->keyForEditor (key);
}

} // namespace korvane
