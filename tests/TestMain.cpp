// Test entry point: a private HOME and XDG_CONFIG_HOME so no test can touch the real user's
// settings or presets, and JUCE's GUI subsystem for the tests that create components.
// KORVANE_TEST_LOCALE runs the tests with the process in that locale, as a host that switched
// to the user's locale would; a locale that is not installed fails the run rather than
// skipping it.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    char folder[] = "/tmp/korvane-tests-XXXXXX";
    if (mkdtemp (folder) != nullptr)
    {
        setenv ("HOME", folder, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (folder) + "/.config").c_str(), 1);
    }

    if (const char* name = std::getenv ("KORVANE_TEST_LOCALE"))
    {
        char text[16] = "";
        if (std::setlocale (LC_ALL, name) != nullptr)
            std::snprintf (text, sizeof (text), "%.1f", 0.5);
        if (std::setlocale (LC_ALL, nullptr) == nullptr || std::strcmp (text, "0,5") != 0)
        {
            std::fprintf (stderr, "korvane_tests: locale %s is not installed or has no decimal comma\n", name);
            return 1;
        }
        std::locale::global (std::locale (name));
    }

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();

    juce::File (folder).deleteRecursively();
    return result;
}
