#pragma once

#include "processor/EngineLaws.h"
#include "processor/ValueText.h"

#include <array>

namespace korvane
{

// The host parameters, written once: 28 global ones, then for each pattern A to H its length,
// its triplet switch and the type and volume of each of its 16 steps; 300 in host index order,
// followed by 50 reserved indices. Hosts and saved projects rely on every index, name and
// default staying as they are. The parameter list, the parameter-change routine and the editor
// all read this table.

// The global parameters, in index order.
enum class ParameterId : int
{
    bypass, muteAll, inputGain, mix, outputGain, attack, hold, decay, sustain, release, swing,
    makeUpGain, timeOffset, shortStepLength, longStepLength, lowpassActive, lowpassCutoff,
    lowpassReso, driveActive, driveInputGain, driveOutputGain, echoActive, echoLevel, echoFeedback,
    echoTypeNormal, echoTypeTriplet, echoPingPong, patternSelect
};

// The parameters each pattern has, in index order within the pattern (the steps interleaved:
// type and volume of step 1, then of step 2, ...).
enum class PatternParameter : int { length, triplet, stepLength, stepVolume };

// One row: the name hosts and presets know it by, its default, how its value reads and what the
// engine makes of it.
struct ParameterDefinition
{
    char name[20];
    float defaultValue;
    ValueTextKind text;
    EngineLaw law;
};

namespace ParameterTable
{
    constexpr int numGlobal = 28;
    constexpr int numPatterns = 8;
    constexpr int stepsPerPattern = 16;
    constexpr int perPattern = 2 + 2 * stepsPerPattern;
    constexpr int numRegistered = numGlobal + numPatterns * perPattern;
    constexpr int numHostParameters = 350;

    constexpr int indexOf (ParameterId id) noexcept { return (int) id; }

    // A pattern's parameter; `step` (0..15) for the step parameters only.
    constexpr int indexOf (PatternParameter what, int pattern, int step = 0) noexcept
    {
        const int first = numGlobal + pattern * perPattern;
        switch (what)
        {
            case PatternParameter::length:     return first;
            case PatternParameter::triplet:    return first + 1;
            case PatternParameter::stepLength: return first + 2 + 2 * step;
            case PatternParameter::stepVolume: return first + 3 + 2 * step;
        }
        return -1;
    }

    // What an index (0..299) stands for.
    struct Address
    {
        bool ofPattern = false;
        ParameterId id = ParameterId::bypass;               // a global parameter
        PatternParameter what = PatternParameter::length;   // a pattern's parameter,
        int pattern = -1;                                   // of this pattern (0..7)
        int step = -1;                                      // and step (0..15)
    };

    constexpr Address addressOf (int index) noexcept
    {
        Address a;
        if (index < numGlobal)
        {
            a.id = (ParameterId) index;
            return a;
        }
        const int slot = (index - numGlobal) % perPattern;
        a.ofPattern = true;
        a.pattern = (index - numGlobal) / perPattern;
        if (slot < 2)
        {
            a.what = slot == 0 ? PatternParameter::length : PatternParameter::triplet;
            return a;
        }
        a.what = (slot - 2) % 2 == 0 ? PatternParameter::stepLength : PatternParameter::stepVolume;
        a.step = (slot - 2) / 2;
        return a;
    }

    constexpr char patternLetter (int pattern) noexcept { return (char) ('A' + pattern); }

    namespace detail
    {
        using K = ValueTextKind;
        using L = EngineLaw;

        struct Row
        {
            const char* name;
            float defaultValue;
            ValueTextKind text;
            EngineLaw law;
        };

        // In the order of ParameterId.
        constexpr Row globals[numGlobal] = {
            { "Bypass",          0.0f,  K::BypassState,      L::switchOn },
            { "MuteAll",         0.0f,  K::MuteAllState,     L::switchOn },
            { "InputGain",       0.5f,  K::GainDb,           L::gain },
            { "Mix",             1.0f,  K::Percent,          L::linear },
            { "OutputGain",      0.5f,  K::GainDb,           L::gain },
            { "Attack",          0.0f,  K::SquaredPercent,   L::squared },
            { "Hold",            0.22f, K::SquaredPercent,   L::squared },
            { "Decay",           0.22f, K::SquaredPercent,   L::squared },
            { "Sustain",         0.95f, K::Percent,          L::linear },
            { "Release",         0.17f, K::SquaredPercent,   L::cubed },
            { "Swing",           0.15f, K::SquaredPercent,   L::squared },
            { "MakeUpGain",      0.5f,  K::GainDb,           L::gain },
            { "TimeOffset",      0.5f,  K::BipolarPercent,   L::bipolar },
            { "ShortStepLength", 0.9f,  K::PercentFromOne,   L::linear },
            { "LongStepLength",  0.9f,  K::PercentFromFifty, L::upperHalf },
            { "LowpassActive",   0.0f,  K::OnOff,            L::switchOn },
            { "LowpassCutoff",   1.0f,  K::Percent,          L::linear },
            { "LowpassReso",     0.0f,  K::Percent,          L::linear },
            { "DriveActive",     0.0f,  K::OnOff,            L::switchOn },
            { "DriveInputGain",  0.0f,  K::DriveGainDb,      L::driveGain },
            { "DriveOutputGain", 0.5f,  K::GainDb,           L::gain },
            { "EchoActive",      0.0f,  K::OnOff,            L::switchOn },
            { "EchoLevel",       0.4f,  K::Percent,          L::linear },
            { "EchoFeedback",    0.4f,  K::FeedbackPercent,  L::feedback },
            { "EchoTypeNormal",  0.4f,  K::EchoTime,         L::echoTime },
            { "EchoTypeTriplet", 0.9f,  K::EchoTime,         L::echoTime },
            { "EchoPingPong",    1.0f,  K::OnOff,            L::switchOn },
            { "PatternSelect",   0.0f,  K::PatternLetter,    L::patternSelect },
        };

        // In the order of PatternParameter; the name is this, the step number (01..16) for the
        // step parameters, and the pattern's letter ("StepLength-01-A", "TripletMode-A").
        constexpr Row ofPattern[4] = {
            { "PatternLength-", 1.0f,   K::PatternBeats, L::patternBeats },
            { "TripletMode-",   0.0f,   K::OnOff,        L::tripletOn },
            { "StepLength-",    0.375f, K::StepType,     L::stepType },
            { "StepVolume-",    1.0f,   K::Percent,      L::linear },
        };

        constexpr ParameterDefinition definitionOf (const Row& row, int stepNumber, char letter)
        {
            ParameterDefinition definition { {}, row.defaultValue, row.text, row.law };
            int n = 0;
            for (const char* c = row.name; *c != 0; ++c)
                definition.name[n++] = *c;
            if (stepNumber > 0)
            {
                definition.name[n++] = (char) ('0' + stepNumber / 10);
                definition.name[n++] = (char) ('0' + stepNumber % 10);
                definition.name[n++] = '-';
            }
            if (letter != 0)
                definition.name[n++] = letter;
            return definition;
        }

        constexpr std::array<ParameterDefinition, numRegistered> build()
        {
            std::array<ParameterDefinition, numRegistered> table {};
            for (int i = 0; i < numGlobal; ++i)
                table[(size_t) i] = definitionOf (globals[i], 0, 0);
            for (int i = numGlobal; i < numRegistered; ++i)
            {
                const auto a = addressOf (i);
                table[(size_t) i] = definitionOf (ofPattern[(int) a.what], a.step + 1, patternLetter (a.pattern));
            }
            return table;
        }
    }

    // Every registered parameter, by index.
    inline constexpr std::array<ParameterDefinition, numRegistered> definitions = detail::build();

    constexpr const ParameterDefinition& definition (int index) noexcept { return definitions[(size_t) index]; }
    constexpr const ParameterDefinition& definition (ParameterId id) noexcept { return definition (indexOf (id)); }
}

} // namespace korvane
