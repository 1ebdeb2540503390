// What a host sees of every one of the 350 parameter indices: the ID its automation and saved
// projects are bound to, the name, the default and the texts at 0, 0.5 and 1. The table
// (tests/data/host-parameters.tsv) was written from the plug-in as released; hosts and saved
// projects rely on every row of it staying as it is.
#include "entry/ThisPlugin.h"
#include "plugin/KorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace korvane;

namespace
{
struct HostParameterRow
{
    int index = -1;
    std::string id, name;
    float defaultValue = 0.0f;
    std::string textAtZero, textAtHalf, textAtOne;
};

// One row a line: index, ID, name, default, text at 0, text at 0.5, text at 1, separated by tabs
// (a text may be empty). Lines starting with '#' are notes.
std::vector<HostParameterRow> readTable()
{
    std::vector<HostParameterRow> rows;
    std::ifstream in (KORVANE_TEST_DATA_DIR "/host-parameters.tsv");
    std::string line;
    while (std::getline (in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream cells (line);
        for (std::string cell; std::getline (cells, cell, '\t');)
            fields.push_back (cell);
        while (fields.size() < 7)
            fields.emplace_back();   // trailing empty texts
        HostParameterRow row;
        row.index = std::stoi (fields[0]);
        row.id = fields[1];
        row.name = fields[2];
        // Not std::stof: the table is read in a decimal-comma locale too.
        std::from_chars (fields[3].data(), fields[3].data() + fields[3].size(), row.defaultValue);
        row.textAtZero = fields[4];
        row.textAtHalf = fields[5];
        row.textAtOne = fields[6];
        rows.push_back (row);
    }
    return rows;
}
} // namespace

TEST (HostParameterTable, EveryIndexKeepsItsIdNameDefaultAndTexts)
{
    const auto rows = readTable();
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (rows.size(), 350u) << "the table lists every index a host is told of";
    ASSERT_EQ (parameters.size(), 350);

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("index " + std::to_string (row.index) + " (" + row.name + ")");
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[row.index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterIndex(), row.index);
        EXPECT_EQ (parameter->getParameterID().toStdString(), row.id);
        EXPECT_EQ (parameter->getName (1024).toStdString(), row.name);
        EXPECT_EQ (parameter->getDefaultValue(), row.defaultValue);
        EXPECT_EQ (parameter->getText (0.0f, 1024).toStdString(), row.textAtZero);
        EXPECT_EQ (parameter->getText (0.5f, 1024).toStdString(), row.textAtHalf);
        EXPECT_EQ (parameter->getText (1.0f, 1024).toStdString(), row.textAtOne);

        // The parameter list answers for the same index the same way.
        auto& list = processor.getParameterList();
        EXPECT_EQ (list.getParameterName (row.index).toStdString(), row.name);
        EXPECT_EQ (list.getParameterDefaultValue (row.index), row.defaultValue);
        if (row.index < PluginParameterList::numRegistered)
        {
            EXPECT_EQ (list.indexOf (juce::String (row.name)), row.index);
        }
    }
}
