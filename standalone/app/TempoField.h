#pragma once

#include "standalone/TypedTempo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{

// The transport bar's tempo: drag it, or click it and type. A click opens the text with all
// of it selected, and any further click into the text selects all of it again, so that what is
// typed replaces the value. What the typed text came to goes to onTyped.
//
// A drag to the right or upwards raises the tempo by half a BPM per pixel in whole BPM, with
// Shift held by a tenth of a BPM per pixel in tenths; a step of the mouse wheel is one BPM.
class TempoField : public juce::Slider,
                   private juce::Label::Listener
{
public:
    TempoField();
    ~TempoField() override;

    std::function<void (const TypedTempo&)> onTyped;

    // The text being typed, while it is open.
    juce::TextEditor* getTextEditor() const;

    double getValueFromText (const juce::String&) override;
    void lookAndFeelChanged() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static constexpr double bpmPerPixel = 0.5, bpmPerPixelFine = 0.1;

private:
    struct SelectAllOnClick : juce::MouseListener
    {
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        juce::Component::SafePointer<juce::TextEditor> editor;
    };

    juce::Label* valueBox() const;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override;

    SelectAllOnClick selectAll;
    double dragStartTempo = 0.0;
    bool draggingTempo = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoField)
};

} // namespace korvane
