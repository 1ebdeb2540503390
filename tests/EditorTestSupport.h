#pragma once

// Shared by the tests that drive the real editor: opening it the way a host does, finding its
// controls by name and working them with synthetic mouse events.
#include "ComponentTestSupport.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "editor/MainEditorComponent.h"
#include "plugin/KorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testsupport
{

// Opens an editor the way a host does and closes it the same way.
struct LiveEditor
{
    explicit LiveEditor (korvane::KorvaneAudioProcessor& p)
        : processor (p), editor (dynamic_cast<korvane::KorvaneAudioProcessorEditor*> (p.createEditorIfNeeded())),
          main (editor->getMainComponent())
    {
    }
    ~LiveEditor()
    {
        processor.editorBeingDeleted (editor);
        delete editor;
    }

    juce::Component& control (const juce::String& name) const
    {
        auto* c = main.findControl (name);
        if (c == nullptr)
            ADD_FAILURE() << "no control named " << name;
        return c != nullptr ? *c : static_cast<juce::Component&> (main);
    }
    juce::Button& button (const juce::String& name) const
    {
        if (auto* b = dynamic_cast<juce::Button*> (main.findControl (name)))
            return *b;
        throw std::runtime_error ("no button named " + name.toStdString());
    }
    // A left click in the middle of the named control.
    void press (const juce::String& name) const { click (button (name), {}); }
    float value (const juce::String& parameter) const
    {
        auto& list = processor.getParameterList();
        return list.getParameter (list.indexOf (parameter));
    }
    void set (const juce::String& parameter, float v) const
    {
        auto& list = processor.getParameterList();
        list.setParameter (list.indexOf (parameter), v);
    }
    juce::String status() const { return main.getStatusText(); }

    korvane::KorvaneAudioProcessor& processor;
    korvane::KorvaneAudioProcessorEditor* editor;
    korvane::MainEditorComponent& main;
};

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

} // namespace testsupport
