// What an LV2 host and Korvane say to each other, through the built bundle's library loaded as
// an LV2 host loads it (lv2_descriptor, features, ports, run) in this process: the messages a
// host sends on the control port (patch:Get, patch:Set), its bypass switch (the "enabled"
// port), its state save and restore, and every patch:Set the plug-in writes back on its
// notification port, which is all a host knows of the plug-in's values.
// The bundle is named by KORVANE_LV2_BUNDLE.
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

//============================================================================== allocations
// Every malloc, calloc and realloc (operator new included) made on this thread while armed is
// counted: the plug-in's library finds this program's malloc before the C library's.
namespace
{
thread_local bool allocationsArmed = false;
std::atomic<int> allocationCount { 0 };
} // namespace

#if ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__) && defined (__GLIBC__)
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    if (allocationsArmed) allocationCount.fetch_add (1);
    return __libc_malloc (size);
}
void* calloc (std::size_t n, std::size_t size)
{
    if (allocationsArmed) allocationCount.fetch_add (1);
    return __libc_calloc (n, size);
}
void* realloc (void* p, std::size_t size)
{
    if (allocationsArmed) allocationCount.fetch_add (1);
    return __libc_realloc (p, size);
}
}
constexpr bool allocationsCounted = true;
#else
constexpr bool allocationsCounted = false;
#endif

namespace
{
const std::string pluginUri = "https://velmoralab.com/plugins/korvane";

// Korvane's stored parameters in host order: 28 global ones, then 34 for each pattern A to H.
std::vector<std::string> storedParameterNames()
{
    std::vector<std::string> names { "Bypass", "MuteAll", "InputGain", "Mix", "OutputGain", "Attack",
        "Hold", "Decay", "Sustain", "Release", "Swing", "MakeUpGain", "TimeOffset", "ShortStepLength",
        "LongStepLength", "LowpassActive", "LowpassCutoff", "LowpassReso", "DriveActive", "DriveInputGain",
        "DriveOutputGain", "EchoActive", "EchoLevel", "EchoFeedback", "EchoTypeNormal", "EchoTypeTriplet",
        "EchoPingPong", "PatternSelect" };
    for (char letter = 'A'; letter <= 'H'; ++letter)
    {
        names.push_back (std::string ("PatternLength-") + letter);
        names.push_back (std::string ("TripletMode-") + letter);
        for (int step = 1; step <= 16; ++step)
        {
            const std::string nn = (step < 10 ? "0" : "") + std::to_string (step);
            names.push_back ("StepLength-" + nn + "-" + letter);
            names.push_back ("StepVolume-" + nn + "-" + letter);
        }
    }
    return names;
}

//============================================================================== the host
// One URID map for the whole host, as hosts have.
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto [it, added] = ids.emplace (uri, (LV2_URID) (uris.size() + 1));
        if (added)
            uris.push_back (uri);
        return it->second;
    }

    std::string unmap (LV2_URID id) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return id >= 1 && id <= uris.size() ? uris[id - 1] : std::string();
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };

private:
    mutable std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

UridMap& urids()
{
    static UridMap m;
    return m;
}

LV2_URID urid (const std::string& uri) { return urids().map (uri.c_str()); }
LV2_URID parameter (const std::string& name) { return urid (pluginUri + ":" + name); }

// What the plug-in said in one block: each patch:Set, by parameter name, in order.
struct Reply
{
    std::vector<std::pair<std::string, float>> sets;
    std::vector<std::string> otherMessages;

    int count (const std::string& name) const
    {
        int n = 0;
        for (const auto& s : sets)
            n += s.first == name ? 1 : 0;
        return n;
    }

    std::optional<float> valueOf (const std::string& name) const
    {
        std::optional<float> value;
        for (const auto& s : sets)
            if (s.first == name)
                value = s.second;
        return value;
    }
};

using SavedState = std::map<LV2_URID, std::pair<uint32_t, std::vector<char>>>;

class Lv2Instance
{
public:
    static constexpr uint32_t blockSize = 256;
    // Ports as JUCE's LV2 wrapper numbers them for a stereo effect: audio in, audio out, then
    // the control sequence, the notification sequence, latency, free-wheeling and enabled.
    enum Port : uint32_t { audioIn1, audioIn2, audioOut1, audioOut2, control, notify, latency, freeWheeling, enabled };

    explicit Lv2Instance (const std::string& bundle)
    {
        auto* library = dlopen ((bundle + "/libKorvane.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr)
        {
            ADD_FAILURE() << "cannot load the bundle's library: " << dlerror();
            return;
        }
        auto* descriptorFunction = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        descriptor = descriptorFunction != nullptr ? descriptorFunction (0) : nullptr;
        if (descriptor == nullptr || pluginUri != descriptor->URI)
        {
            ADD_FAILURE() << "the bundle's library describes no " << pluginUri;
            descriptor = nullptr;
            return;
        }

        maxBlock = (int32_t) blockSize;
        options = { { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int), &maxBlock },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        mapFeature = { LV2_URID__map, &urids().feature };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

        handle = descriptor->instantiate (descriptor, 48000.0, (bundle + "/").c_str(), features);
        if (handle == nullptr)
        {
            ADD_FAILURE() << "the plug-in refused to instantiate";
            return;
        }
        for (auto& channel : audio)
            channel.assign (blockSize, 0.0f);
        descriptor->connect_port (handle, audioIn1, audio[0].data());
        descriptor->connect_port (handle, audioIn2, audio[1].data());
        descriptor->connect_port (handle, audioOut1, audio[2].data());
        descriptor->connect_port (handle, audioOut2, audio[3].data());
        descriptor->connect_port (handle, control, controlBuffer.data());
        descriptor->connect_port (handle, notify, notifyBuffer.data());
        descriptor->connect_port (handle, latency, &latencyValue);
        descriptor->connect_port (handle, freeWheeling, &freeWheelingValue);
        descriptor->connect_port (handle, enabled, &enabledValue);
        descriptor->activate (handle);
        lv2_atom_forge_init (&forge, &urids().feature);
    }

    ~Lv2Instance()
    {
        if (handle != nullptr)
        {
            descriptor->deactivate (handle);
            descriptor->cleanup (handle);
        }
    }

    bool isRunning() const { return handle != nullptr; }

    // The host's bypass switch: on = processing (1), off = bypassed (0).
    void setEnabled (bool on) { enabledValue = on ? 1.0f : 0.0f; }

    // Queues a message for the next block.
    void askForAll() { queued.push_back ({ urid (LV2_PATCH__Get), 0, 0.0f }); }
    void askFor (const std::string& name) { queued.push_back ({ urid (LV2_PATCH__Get), parameter (name), 0.0f }); }
    void set (const std::string& name, float value) { queued.push_back ({ urid (LV2_PATCH__Set), parameter (name), value }); }

    // One block with the queued messages; what the plug-in wrote back.
    Reply run (bool countAllocations = false)
    {
        writeControlSequence();
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (notifyBuffer.data());
        out->atom.type = 0;
        out->atom.size = (uint32_t) (notifyBuffer.size() * sizeof (notifyBuffer[0]) - sizeof (LV2_Atom));

        allocationsArmed = countAllocations;
        descriptor->run (handle, blockSize);
        allocationsArmed = false;
        return readNotifications();
    }

    Reply runBlocks (int count)
    {
        Reply all;
        for (int i = 0; i < count; ++i)
        {
            const auto reply = run();
            all.sets.insert (all.sets.end(), reply.sets.begin(), reply.sets.end());
            all.otherMessages.insert (all.otherMessages.end(), reply.otherMessages.begin(), reply.otherMessages.end());
        }
        return all;
    }

    SavedState save()
    {
        SavedState saved;
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        EXPECT_NE (state, nullptr);
        if (state != nullptr)
            state->save (handle, [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) -> LV2_State_Status
            {
                const auto* bytes = static_cast<const char*> (value);
                (*static_cast<SavedState*> (h))[key] = { type, std::vector<char> (bytes, bytes + size) };
                return LV2_STATE_SUCCESS;
            }, &saved, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
        return saved;
    }

    void restore (SavedState& saved)
    {
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        ASSERT_NE (state, nullptr);
        const auto status = state->restore (handle, [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
        {
            auto& s = *static_cast<SavedState*> (h);
            const auto it = s.find (key);
            if (it == s.end())
                return nullptr;
            *size = it->second.second.size();
            *type = it->second.first;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return it->second.second.data();
        }, &saved, 0, nullptr);
        EXPECT_EQ (status, LV2_STATE_SUCCESS);
    }

private:
    struct Message { LV2_URID type, property; float value; };

    void writeControlSequence()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlBuffer.data()), controlBuffer.size() * sizeof (controlBuffer[0]));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& m : queued)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, m.type);
            if (m.property != 0)
            {
                lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
                lv2_atom_forge_urid (&forge, m.property);
            }
            if (m.type == urid (LV2_PATCH__Set))
            {
                lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
                lv2_atom_forge_float (&forge, m.value);
            }
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
        queued.clear();
    }

    Reply readNotifications() const
    {
        Reply reply;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (notifyBuffer.data());
        const auto prefix = pluginUri + ":";
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            if (event->body.type != forge.Object)
            {
                reply.otherMessages.push_back (urids().unmap (event->body.type));
                continue;
            }
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != urid (LV2_PATCH__Set))
            {
                reply.otherMessages.push_back (urids().unmap (object->body.otype));
                continue;
            }
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urid (LV2_PATCH__property), &property, urid (LV2_PATCH__value), &value, 0);
            if (property == nullptr || property->type != forge.URID || value == nullptr || value->type != forge.Float)
            {
                reply.otherMessages.push_back ("malformed patch:Set");
                continue;
            }
            auto name = urids().unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
            if (name.rfind (prefix, 0) == 0)
                name = name.substr (prefix.size());
            reply.sets.emplace_back (name, reinterpret_cast<const LV2_Atom_Float*> (value)->body);
        }
        return reply;
    }

    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    int32_t maxBlock = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<float> audio[4];
    // 64-bit words keep the sequences aligned as LV2 requires; the plug-in asks for 33 kB.
    std::vector<uint64_t> controlBuffer = std::vector<uint64_t> (8192);
    std::vector<uint64_t> notifyBuffer = std::vector<uint64_t> (8192);
    float latencyValue = 0.0f, freeWheelingValue = 0.0f, enabledValue = 1.0f;
    LV2_Atom_Forge forge {};
    std::vector<Message> queued;
};

std::string bundlePath()
{
    const char* path = std::getenv ("KORVANE_LV2_BUNDLE");
    return path != nullptr ? path : "";
}

class Lv2Dialogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (bundlePath().empty())
            GTEST_SKIP() << "KORVANE_LV2_BUNDLE names no bundle";
        plugin = std::make_unique<Lv2Instance> (bundlePath());
        ASSERT_TRUE (plugin->isRunning());
    }

    std::unique_ptr<Lv2Instance> plugin;
    const std::vector<std::string> stored = storedParameterNames();
};

// Every stored parameter's value appears exactly once in `reply`, with the `expected` values,
// and nothing else: the reserved indices are not offered to LV2 hosts.
void expectEveryStoredValue (const Reply& reply, const std::vector<std::string>& stored,
                             const std::map<std::string, float>& expected)
{
    for (const auto& name : stored)
    {
        EXPECT_EQ (reply.count (name), 1) << name;
        if (const auto it = expected.find (name); it != expected.end())
            EXPECT_FLOAT_EQ (reply.valueOf (name).value_or (-1.0f), it->second) << name;
    }
    EXPECT_EQ (reply.sets.size(), stored.size());
    EXPECT_TRUE (reply.otherMessages.empty());
}
} // namespace

//============================================================================== values
TEST_F (Lv2Dialogue, TheFirstBlockTellsTheHostEveryStoredValue)
{
    // The starting sound is the factory preset "Default", whose pattern A links steps 3, 7, 11
    // and 15 (StepLink, 0.875) where the parameters' defaults in the bundle are ShortSteps: a
    // host that showed the bundle's defaults would show the wrong steps.
    const auto first = plugin->run();
    expectEveryStoredValue (first, stored, { { "Bypass", 0.0f }, { "Mix", 1.0f }, { "Hold", 0.22f },
        { "Swing", 0.15f }, { "EchoTypeTriplet", 0.9f }, { "StepLength-01-A", 0.375f }, { "StepLength-03-A", 0.875f },
        { "StepLength-15-A", 0.875f }, { "StepVolume-16-H", 1.0f } });
}

TEST_F (Lv2Dialogue, PatchGetIsAnsweredWithTheValuesInUse)
{
    plugin->run();
    plugin->set ("Hold", 0.4f);
    plugin->set ("PatternSelect", 3.0f / 7.0f);
    plugin->set ("StepVolume-05-C", 0.25f);
    plugin->runBlocks (3);

    plugin->askForAll();
    expectEveryStoredValue (plugin->run(), stored, { { "Hold", 0.4f }, { "PatternSelect", 3.0f / 7.0f },
        { "StepVolume-05-C", 0.25f }, { "Swing", 0.15f }, { "Bypass", 0.0f } });
}

TEST_F (Lv2Dialogue, PatchGetForOneParameterIsAnsweredForThatParameterOnly)
{
    plugin->run();
    plugin->set ("Decay", 0.6f);
    plugin->run();

    plugin->askFor ("Decay");
    const auto reply = plugin->run();
    ASSERT_EQ (reply.sets.size(), 1u);
    EXPECT_EQ (reply.sets[0].first, "Decay");
    EXPECT_FLOAT_EQ (reply.sets[0].second, 0.6f);
}

TEST_F (Lv2Dialogue, ARestoredStateReachesTheHostWithTheNextBlock)
{
    plugin->run();
    const std::map<std::string, float> edited { { "Hold", 0.4f }, { "EchoActive", 1.0f }, { "TripletMode-B", 1.0f },
                                                { "StepLength-07-G", 0.875f }, { "OutputGain", 0.3f } };
    for (const auto& [name, value] : edited)
        plugin->set (name, value);
    plugin->run();
    auto saved = plugin->save();

    Lv2Instance opened (bundlePath());
    ASSERT_TRUE (opened.isRunning());
    opened.run();
    opened.restore (saved);
    expectEveryStoredValue (opened.run(), stored, edited);

    opened.askForAll();
    expectEveryStoredValue (opened.run(), stored, edited);
}

//============================================================================== quiet
TEST_F (Lv2Dialogue, NothingIsSentWhileNothingChanges)
{
    plugin->run();
    const auto idle = plugin->runBlocks (400); // about two seconds
    EXPECT_TRUE (idle.sets.empty()) << idle.sets.size() << " values sent, the first for " << idle.sets.front().first;
    EXPECT_TRUE (idle.otherMessages.empty());
}

TEST_F (Lv2Dialogue, AValueSetByTheHostIsNotEchoed)
{
    plugin->run();
    plugin->set ("Attack", 0.5f);
    const auto reply = plugin->runBlocks (10);
    EXPECT_TRUE (reply.sets.empty());
}

//============================================================================== bypass
TEST_F (Lv2Dialogue, TheHostsBypassSwitchSetsBypassOnceForEachChange)
{
    plugin->run();
    struct Case { bool enabled; float bypass; };
    for (const auto& c : { Case { false, 1.0f }, Case { true, 0.0f }, Case { false, 1.0f } })
    {
        plugin->setEnabled (c.enabled);
        const auto changed = plugin->run();
        ASSERT_EQ (changed.sets.size(), 1u) << "switch " << c.enabled;
        EXPECT_EQ (changed.sets[0].first, "Bypass");
        EXPECT_EQ (changed.sets[0].second, c.bypass);
        EXPECT_TRUE (plugin->runBlocks (50).sets.empty()) << "switch " << c.enabled;
    }
}

TEST_F (Lv2Dialogue, BypassSetAsAParameterStaysWhileTheHostDoesNotBypass)
{
    plugin->run();
    plugin->set ("Bypass", 1.0f);
    plugin->runBlocks (20);
    plugin->askFor ("Bypass");
    EXPECT_EQ (plugin->run().valueOf ("Bypass"), 1.0f);

    // The host bypasses and then resumes: when its bypass goes off, so does Bypass.
    plugin->setEnabled (false);
    plugin->run();
    plugin->setEnabled (true);
    EXPECT_EQ (plugin->run().valueOf ("Bypass"), 0.0f);
}

TEST_F (Lv2Dialogue, WhileTheHostBypassesKorvaneStaysBypassed)
{
    plugin->run();
    plugin->setEnabled (false);
    plugin->run();

    // Bypass switched off by the host's Bypass control (as by the editor or a preset) while
    // the host's own bypass is on: it is on again in the same block, and the host is told once.
    plugin->set ("Bypass", 0.0f);
    const auto reply = plugin->run();
    ASSERT_EQ (reply.sets.size(), 1u);
    EXPECT_EQ (reply.sets[0].first, "Bypass");
    EXPECT_EQ (reply.sets[0].second, 1.0f);
    EXPECT_TRUE (plugin->runBlocks (50).sets.empty());
}

TEST_F (Lv2Dialogue, ARestoredBypassIsKeptWhileTheHostsSwitchIsOn)
{
    plugin->run();
    plugin->set ("Bypass", 1.0f);
    plugin->run();
    auto saved = plugin->save();

    Lv2Instance opened (bundlePath());
    ASSERT_TRUE (opened.isRunning());
    opened.restore (saved);
    opened.runBlocks (5);
    opened.askFor ("Bypass");
    EXPECT_EQ (opened.run().valueOf ("Bypass"), 1.0f);
}

//============================================================================== real time
TEST_F (Lv2Dialogue, AnsweringTheHostAllocatesNothingOnTheAudioThread)
{
    if (! allocationsCounted)
        GTEST_SKIP() << "allocations are not counted in this build";
    plugin->runBlocks (2);

    allocationCount = 0;
    plugin->askForAll();
    plugin->run (true);
    plugin->set ("Hold", 0.3f);
    plugin->askFor ("Hold");
    plugin->run (true);
    plugin->setEnabled (false);
    plugin->run (true);
    plugin->setEnabled (true);
    plugin->run (true);
    for (int i = 0; i < 20; ++i)
        plugin->run (true);
    EXPECT_EQ (allocationCount.load(), 0);
}

// A private HOME and XDG_CONFIG_HOME: the plug-in keeps a settings file and a presets folder
// there, never in the real user's.
int main (int argc, char** argv)
{
    char folder[] = "/tmp/korvane-lv2-dialogue-XXXXXX";
    if (mkdtemp (folder) != nullptr)
    {
        setenv ("HOME", folder, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (folder) + "/.config").c_str(), 1);
    }
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
