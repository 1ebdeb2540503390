/*
 * Carries out the pattern editing commands on whichever pattern the target reports as selected,
 * using only the PatternCommandTarget interface. Reads come from a snapshot of Pattern::Values.
 * Writes go one parameter at a time through setPatternParameter, which leaves transaction
 * boundaries to this class. The clipboard is a Values object owned by the caller, so a copy taken
 * from one selected pattern can later be pasted into another.
 */
#include "presets/PatternCommands.h"
#include "processor/EngineLaws.h"
#include "processor/ParameterTable.h"

#include <vector>

namespace korvane
{

PatternCommands::PatternCommands (PatternCommandTarget& t, Pattern::Values& c) : target (t), clipboard (c) {}

float PatternCommands::patternLengthValue (int beats) noexcept
{
    // For example, 2 beats gives 0.5, while 3 or 0 beats fall to the last branch and give 1.0, the
    // value for 4 beats.
    return beats == 1 ? 0.0f : (beats == 2 ? 0.5f : 1.0f);
}

int PatternCommands::selectedIndex (PatternParameter what, int stepNumber) const noexcept
{
    // Only the step parameters are range checked. For length and triplet, the default stepNumber
    // of 1 makes the step offset 0.
    if (what == PatternParameter::stepLength || what == PatternParameter::stepVolume)
        if (stepNumber < 1 || stepNumber > Pattern::numSteps)
            return -1;
    return ParameterTable::indexOf (what, target.getSelectedPattern(), stepNumber - 1);
}

void PatternCommands::setStepLength (int stepNumber, float value)
{
    target.setPatternParameter (selectedIndex (PatternParameter::stepLength, stepNumber), value);
}

void PatternCommands::setStepVolume (int stepNumber, float value)
{
    target.setPatternParameter (selectedIndex (PatternParameter::stepVolume, stepNumber), value);
}

static int slotsOf (int lengthBeats) noexcept
{
    // Each beat has four slots, kept within the step array. So 2 beats give 8 slots and a negative
    // length gives 0, which keeps every slot loop in range.
    return juce::jlimit (0, Pattern::numSteps, 4 * lengthBeats);
}

int PatternCommands::selectedSlotCount() const noexcept
{
    return slotsOf (target.getPatternValues (target.getSelectedPattern()).lengthBeats);
}

//==============================================================================
void PatternCommands::initPattern (bool lengths, bool volumes, bool includingLength)
{
    // The length is written before the slot count is read below, so the count is taken after the
    // new length is in place.
    if (includingLength)
        target.setPatternParameter (selectedIndex (PatternParameter::length), 1.0f);

    const int n = selectedSlotCount();
    for (int step = 1; step <= n; ++step)
    {
        if (lengths) setStepLength (step, StepCode::shortStep);
        if (volumes) setStepVolume (step, 1.0f);
    }
    target.beginNewTransaction();
}

float PatternCommands::randomStepLength (float previous)
{
    float type = 0.0f;
    for (int draw = 0; draw < 2; ++draw)
    {
        const float r = random.nextFloat() * 100.0f;
        // r lies in 0..100, and the cut points 16, 68 and 84 produce the weights given in the
        // header. For example, r = 70 gives LongStep. If a second draw is made, its result is kept
        // even when it repeats the previous type.
        type = r <= 16.0f ? StepCode::noStep
             : r <= 68.0f ? StepCode::shortStep
             : r <= 84.0f ? StepCode::longStep
                          : StepCode::stepLink;
        if (type != previous)
            break;
    }
    return type;
}

void PatternCommands::randomizePattern (bool lengths, bool volumes)
{
    const int n = selectedSlotCount();
    if (lengths)
    {
        // -1 matches no step type, so step 1 always keeps its first draw.
        float previous = -1.0f;
        for (int step = 1; step <= n; ++step)
        {
            const float v = randomStepLength (previous);
            setStepLength (step, v);
            previous = v;
        }
    }
    if (volumes)
        for (int step = 1; step <= n; ++step)
            setStepVolume (step, random.nextFloat());

    target.beginNewTransaction();
}

void PatternCommands::shiftPattern (bool lengths, bool volumes, bool toRight)
{
    // Every read uses this snapshot, so writing a step never changes a value that a later
    // iteration copies from.
    const auto old = target.getPatternValues (target.getSelectedPattern());

    // The used steps: all slots of the pattern's beats, without the fourth of each beat in
    // triplet mode.
    std::vector<int> used;
    for (int slot = 0; slot < slotsOf (old.lengthBeats); ++slot)
        if (! old.triplet || slot % 4 != 3)
            used.push_back (slot);

    const int n = (int) used.size();
    for (int i = 0; i < n; ++i)
    {
        // Rotates the used steps by one position, wrapping at the ends; adding n keeps the left
        // operand of % non-negative. For example, in triplet mode with 2 beats, used is
        // {0,1,2,4,5,6}. Shifting right, step 1 gets slot 6's value and step 5 gets slot 2's,
        // while the skipped slots 3 and 7 keep theirs.
        const int from = used[(size_t) ((toRight ? i - 1 + n : i + 1) % n)];
        const int stepNumber = used[(size_t) i] + 1;
        if (lengths) setStepLength (stepNumber, old.lengthType[(size_t) from]);
        if (volumes) setStepVolume (stepNumber, old.volume[(size_t) from]);
    }
    target.beginNewTransaction();
}

void PatternCommands::copyPattern (bool lengths, bool volumes, bool wholePattern)
{
    const auto selected = target.getPatternValues (target.getSelectedPattern());
    const int n = slotsOf (selected.lengthBeats);
    // Only the selected pattern's slots are copied, so clipboard slots beyond them keep whatever
    // an earlier copy left there. The pattern itself is unchanged, so no transaction is begun.
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        if (lengths) clipboard.lengthType[i] = quantiseStepType (selected.lengthType[i]);
        if (volumes) clipboard.volume[i] = selected.volume[i];
    }
    if (wholePattern)
    {
        clipboard.lengthBeats = selected.lengthBeats;
        clipboard.triplet = selected.triplet;
    }
}

void PatternCommands::pastePattern (bool lengths, bool volumes, bool wholePattern)
{
    if (wholePattern)
    {
        // Length and triplet each become an undo step of their own when the target accepts them.
        // The steps are then pasted as a further step, and the clipboard's own length decides how
        // many slots that covers.
        if (target.setPatternParameter (selectedIndex (PatternParameter::length), patternLengthValue (clipboard.lengthBeats)))
            target.beginNewTransaction();
        if (target.setPatternParameter (selectedIndex (PatternParameter::triplet), clipboard.triplet ? 1.0f : 0.0f))
            target.beginNewTransaction();
    }
    pasteSteps (lengths, volumes, 0, slotsOf (clipboard.lengthBeats) - 1);
}

void PatternCommands::pasteSteps (bool lengths, bool volumes, int firstSlot, int lastSlot)
{
    // i indexes the clipboard and slot indexes the pattern. For example, firstSlot 4 and lastSlot
    // 7 paste clipboard slots 0..3 into steps 5..8. Slots outside the step array are skipped
    // rather than clamped. A range with lastSlot below firstSlot writes nothing but still begins a
    // transaction.
    for (int i = 0; i <= lastSlot - firstSlot; ++i)
    {
        const int slot = firstSlot + i;
        if (i >= Pattern::numSteps || slot < 0 || slot >= Pattern::numSteps)
            continue;
        if (lengths) setStepLength (slot + 1, clipboard.lengthType[(size_t) i]);
        if (volumes) setStepVolume (slot + 1, clipboard.volume[(size_t) i]);
    }
    target.beginNewTransaction();
}

void PatternCommands::copyBeat (int beat, bool lengthsRow)
{
    if (beat < 0 || beat > 3)
        return;
    const auto selected = target.getPatternValues (target.getSelectedPattern());
    for (size_t j = 0; j < 4; ++j)
    {
        // Beat 2 copies pattern slots 8..11 into clipboard slots 0..3 of one row only. The
        // clipboard's other row is left as it was.
        const size_t slot = (size_t) beat * 4 + j;
        if (lengthsRow) clipboard.lengthType[j] = quantiseStepType (selected.lengthType[slot]);
        else            clipboard.volume[j] = selected.volume[slot];
    }
}

void PatternCommands::pasteBeat (int beat, bool lengthsRow)
{
    if (beat < 0 || beat > 3)
        return;
    for (int j = 0; j < 4; ++j)
    {
        // This is the inverse placement: beat 2 writes clipboard slots 0..3 into steps 9..12. So a
        // beat copied at one position can be pasted at another.
        const int stepNumber = 4 * beat + j + 1;
        if (lengthsRow) setStepLength (stepNumber, clipboard.lengthType[(size_t) j]);
        else            setStepVolume (stepNumber, clipboard.volume[(size_t) j]);
    }
    target.beginNewTransaction();
}

void PatternCommands::setTripletMode (bool on)
{
    if (target.setPatternParameter (selectedIndex (PatternParameter::triplet), on ? 1.0f : 0.0f))
        target.beginNewTransaction();
}

void PatternCommands::setPatternLength (int beats)
{
    // The length goes through patternLengthValue, so any count other than 1 or 2 sets the 4-beat
    // value.
    if (target.setPatternParameter (selectedIndex (PatternParameter::length), patternLengthValue (beats)))
        target.beginNewTransaction();
}

} // namespace korvane
