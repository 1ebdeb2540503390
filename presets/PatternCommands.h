#pragma once

#include "processor/ParameterTable.h"
#include "processor/PatternStorage.h"

#include <juce_core/juce_core.h>

namespace korvane
{

// What the pattern commands need from the processor.
class PatternCommandTarget
{
public:
    virtual ~PatternCommandTarget() = default;
    virtual int getSelectedPattern() const noexcept = 0;
    virtual Pattern::Values getPatternValues (int pattern) const noexcept = 0;
    // Sets the parameter the way an editor edit does (host notified, recorded, preset marked
    // modified) without beginning a transaction; false when no parameter has the index.
    virtual bool setPatternParameter (int index, float value) = 0;
    virtual void beginNewTransaction() = 0;
};

// The commands that edit the selected pattern in one action (INIT, RANDOM, SHIFT, COPY and
// PASTE for lengths, volumes or both, per-beat copy and paste) and the processor's own
// pattern clipboard. Every command that changes the pattern ends with a new transaction, so
// one command is one undo step.
class PatternCommands
{
public:
    PatternCommands (PatternCommandTarget& target, Pattern::Values& clipboard);

    void initPattern (bool lengths, bool volumes, bool includingLength);
    void randomizePattern (bool lengths, bool volumes);
    void shiftPattern (bool lengths, bool volumes, bool toRight);
    void copyPattern (bool lengths, bool volumes, bool wholePattern);
    void pastePattern (bool lengths, bool volumes, bool wholePattern);
    void pasteSteps (bool lengths, bool volumes, int firstSlot, int lastSlot);
    void copyBeat (int beat, bool lengthsRow);
    void pasteBeat (int beat, bool lengthsRow);
    void setTripletMode (bool on);
    void setPatternLength (int beats);

    // At most two draws from the weights 16 % NoStep, 52 % ShortStep, 16 % LongStep,
    // 16 % StepLink; a first draw equal to `previous` is drawn once more.
    float randomStepLength (float previous);

    // PatternLength value for a length in beats: 0 for 1, 0.5 for 2, 1 for 4 (and anything else).
    static float patternLengthValue (int beats) noexcept;

    juce::Random& getRandom() noexcept { return random; }

private:
    // The selected pattern's parameter (stepNumber 1..16 for the step parameters); -1 for a
    // step outside the pattern.
    int selectedIndex (PatternParameter what, int stepNumber = 1) const noexcept;
    void setStepLength (int stepNumber, float value);
    void setStepVolume (int stepNumber, float value);
    int selectedSlotCount() const noexcept;

    PatternCommandTarget& target;
    Pattern::Values& clipboard;
    // The generator of RANDOM, used on the message thread only.
    juce::Random random;
};

} // namespace korvane
