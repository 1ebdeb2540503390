// Numbers in state chunks, preset files and value texts are the same whatever locale the host
// process runs in, and no Korvane operation changes that locale. CTest runs these tests a second
// time with the process in a decimal-comma locale (de_DE.UTF-8).
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"
#include "presets/PresetMetadata.h"
#include "processor/PlainNumber.h"

#include <clocale>
#include <cmath>
#include <regex>

using namespace korvane;
using namespace korvane::testing;

namespace
{
    // Every stored parameter at a value of its own, none of them a default.
    void setDistinctValues (KorvaneAudioProcessor& p)
    {
        // Index i gets (i + 1) / 302, so index 0 gets about 0.0033 and index 9 gets about 0.033.
        // No two parameters share a value, so a value that lands on the wrong parameter or falls
        // back to a shared value shows up in expectSameValues.
        auto& list = p.getParameterList();
        for (int i = 0; i < PluginParameterList::numRegistered; ++i)
            list.setParameter (i, (float) (i + 1) / 302.0f);
    }

    // Floats are compared exactly, so a round trip must give back every parameter unchanged. Each
    // mismatch is reported by parameter name with a running count, and the final check fails if
    // any parameter was lost.
    void expectSameValues (KorvaneAudioProcessor& expected, KorvaneAudioProcessor& actual)
    {
        int lost = 0;
        for (int i = 0; i < PluginParameterList::numRegistered; ++i)
            if (expected.getParameterList().getParameter (i) != actual.getParameterList().getParameter (i))
                ADD_FAILURE() << "lost " << expected.getParameterList().getParameterName (i) << " (" << ++lost << ")";
        EXPECT_EQ (lost, 0);
    }

    // Sets the process locale and LC_ALL for one test, and puts both back afterwards.
    class ScopedProcessLocale
    {
    public:
        // setlocale with nullptr only queries the current locale. Its result is copied into a
        // std::string because the C library may overwrite that text on the next setlocale call.
        ScopedProcessLocale (const char* processLocale, const char* environmentLocale)
            : previous (std::setlocale (LC_ALL, nullptr))
        {
            // The old LC_ALL is kept only when it was set, so the destructor can tell "was unset"
            // apart from "was set".
            if (const char* e = std::getenv ("LC_ALL"))
                previousEnvironment = e;
            // The environment is changed separately from the process locale, so the two can name
            // different locales. The preset test relies on exactly that.
            setenv ("LC_ALL", environmentLocale, 1);
            // available is false when the C library cannot switch to processLocale. LC_ALL in the
            // environment has already been changed by then, and the destructor still puts it back.
            available = std::setlocale (LC_ALL, processLocale) != nullptr;
        }
        ~ScopedProcessLocale()
        {
            // The process locale is restored first. The environment variable is then either set
            // back to its old value or removed, if it had none.
            std::setlocale (LC_ALL, previous.c_str());
            if (previousEnvironment.has_value())
                setenv ("LC_ALL", previousEnvironment->c_str(), 1);
            else
                unsetenv ("LC_ALL");
        }
        bool available = false;

    private:
        std::string previous;
        std::optional<std::string> previousEnvironment;
    };
}

TEST (PlainNumber, WritesAndReadsWithAPointWhateverTheLocale)
{
    // The second argument counts significant digits. 0.17f widened to double shows 20 digits of
    // its exact binary value, and 1e-7 switches to exponent form with a two-digit exponent.
    EXPECT_EQ (PlainNumber::format (0.375, 20), "0.375");
    EXPECT_EQ (PlainNumber::format ((double) 0.17f, 20), "0.17000000178813934326");
    EXPECT_EQ (PlainNumber::format (1.0e-7, 20), "9.9999999999999995475e-08");
    EXPECT_EQ (PlainNumber::formatFixed (12.25, 1), "12.2"); // ties to even, as printf
    // -3.06 is not a tie, so it rounds to -3.1 and keeps its sign.
    EXPECT_EQ (PlainNumber::formatFixed (-3.06, 1), "-3.1");

    struct Case { const char* text; std::optional<double> value; };
    // A nullopt value means parseLeading refuses the text. Reading stops at the first character
    // that cannot continue the number, so "12dB" gives 12 and "1,000,000" gives 1. "1,5.2" stops
    // at its comma. A leading comma is refused, while a leading point is accepted. Only one sign
    // is allowed, and underflow gives 0.
    const Case cases[] = {
        { "0.375", 0.375 },          { "  -2", -2.0 },            { "+0.5", 0.5 },
        { "0,375", 0.375 },          { "1,5e-07", 1.5e-7 },       { " 0,95 dB", 0.95 },
        { "1,000,000", 1.0 },        { "1,5.2", 1.0 },            { ",5", std::nullopt },
        { ".5", 0.5 },               { "1e-400", 0.0 },           { "abc", std::nullopt },
        { "", std::nullopt },        { "--1", std::nullopt },     { "12dB", 12.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PlainNumber::parseLeading (c.text), c.value) << "'" << c.text << "'";

    // Overflow gives infinity instead of a refusal.
    EXPECT_TRUE (std::isinf (*PlainNumber::parseLeading ("1e400")));
    // parse, unlike parseLeading, needs the whole text to be the number apart from surrounding
    // spaces. A trailing "x" therefore gives nullopt.
    EXPECT_EQ (PlainNumber::parse (" 0,375 "), 0.375);
    EXPECT_EQ (PlainNumber::parse ("0.375x"), std::nullopt);
}

TEST (LocaleIndependence, EveryStoredParameterSurvivesASaveAndRestore)
{
    KorvaneAudioProcessor saved { thisPlugin::setup() };
    setDistinctValues (saved);
    const auto chunk = stateOf (saved);
    // The pattern matches an attribute value made of an optional minus, digits, a comma and a
    // digit. That is the shape a decimal-comma locale gives a number.
    EXPECT_FALSE (std::regex_search (textOf (chunk).toStdString(), std::regex ("=\"-?[0-9]+,[0-9]"))) << "no decimal comma in the chunk";

    KorvaneAudioProcessor restored { thisPlugin::setup() };
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    expectSameValues (saved, restored);
}

TEST (LocaleIndependence, AChunkWrittenWithDecimalCommasIsReadAsMeant)
{
    // What a build that formatted numbers through the C library wrote in a German host.
    KorvaneAudioProcessor saved { thisPlugin::setup() };
    setDistinctValues (saved);
    // Each quoted value of digits, a point and digits, with an optional exponent, gets a comma in
    // place of its point. For example ="1.5e-07" becomes ="1,5e-07". Quoted values of other shapes
    // stay as they are.
    const auto withCommas = std::regex_replace (textOf (stateOf (saved)).toStdString(), std::regex ("=\"(-?[0-9]+)\\.([0-9]+(e[-+][0-9]+)?)\""), "=\"$1,$2\"");
    // This checks that the rewrite actually happened. On failure it prints the first 300
    // characters of the rewritten text.
    ASSERT_NE (withCommas.find ("Mix=\"0,01"), std::string::npos) << withCommas.substr (0, 300);

    KorvaneAudioProcessor restored { thisPlugin::setup() };
    const auto chunk = chunkAround (juce::String (withCommas));
    // restoreState reports whether the chunk was accepted, which setStateInformation does not, so
    // the test can stop here before comparing values.
    ASSERT_TRUE (restored.restoreState (chunk.getData(), (int) chunk.getSize()));
    expectSameValues (saved, restored);
}

TEST (LocaleIndependence, ValueTextsUseAPointAndReadBack)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    auto& list = p.getParameterList();
    const int drive = list.indexOf ("DriveInputGain");
    // textFor gives the display text for a normalized value: a sign, one decimal with a point, and
    // the unit.
    EXPECT_EQ (list.get (drive)->textFor (0.5f), "+12.0dB");
    auto* host = p.getHostParameter (drive);
    EXPECT_FLOAT_EQ (host->getValueForText ("+12.0dB"), 0.5f);
    // A value typed with a comma must read back to the same normalized value as the same value
    // typed with a point.
    EXPECT_FLOAT_EQ (host->getValueForText ("+12,0dB"), 0.5f) << "typed with a decimal comma";
}

TEST_F (UserPresetFolderTest, SavingAPresetLeavesTheProcessLocaleAsTheHostSetIt)
{
    // A host that runs in the C locale for a user whose environment names German.
    ScopedProcessLocale locale ("C", "de_DE.UTF-8");
    // Without the German locale, the metadata checks below are meaningless, so the test stops.
    ASSERT_TRUE (locale.available);

    const auto metadata = createPresetMetadata (JucePlugin_VersionString, 2, 2, 48000.0);
    // Building the metadata must leave the process locale exactly as it was.
    EXPECT_STREQ (std::setlocale (LC_ALL, nullptr), "C");
    EXPECT_EQ (metadata["Region"], "Germany") << "de_DE.UTF-8 must be installed (tools/setup.sh generates it)";
    EXPECT_EQ (metadata["Language"], "German / German-Germany");

    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Sustain", 0.375f);
    ASSERT_TRUE (p.saveUserPreset ("Locale Check"));
    EXPECT_STREQ (std::setlocale (LC_ALL, nullptr), "C");
    char text[16];
    // snprintf formats with the process locale's decimal point. Getting "0.5" back shows that
    // saving the preset did not switch the process to the German locale.
    std::snprintf (text, sizeof (text), "%.1f", 0.5);
    EXPECT_STREQ (text, "0.5") << "the host's own number formatting is unchanged";

    const auto document = UserPresetFiles::readPresetDocument (presetsFolder().getChildFile ("Locale Check.q7p"));
    ASSERT_NE (document, nullptr);
    EXPECT_FALSE (std::regex_search (document->toString().toStdString(), std::regex ("=\"-?[0-9]+,[0-9]"))) << "no decimal comma in the file";

    KorvaneAudioProcessor loaded { thisPlugin::setup() };
    loaded.loadUserPreset ("Locale Check");
    // An exact float match shows that 0.375 survives the write to text and the read back.
    EXPECT_EQ (valueOf (loaded, "Sustain"), 0.375f);
}
