// An LV2 host in this process for the tests: the built bundle's library loaded as hosts load it
// (lv2_descriptor, features, ports, run), messages written on its control port (patch:Get,
// patch:Set, time:Position), its audio ports, its state save and restore, and every patch:Set it
// writes back on its notification port.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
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

// Counted allocations (Lv2TestHost.cpp): the plug-in's library finds this program's malloc.
extern thread_local bool allocationsArmed;
// Added to from any thread, but only while that thread's allocationsArmed is set, so only the
// thread inside run() counts; tests set it to 0 before the blocks they measure.
extern std::atomic<int> allocationCount;
// False in sanitizer builds and off glibc, where malloc is not replaced and the count stays 0; the
// allocation test skips then.
extern const bool allocationsCounted;

namespace lv2host
{
// Must equal the descriptor's URI; every parameter's URID is built from it plus ":" and the
// parameter name.
inline const std::string pluginUri = "https://velmoralab.com/plugins/korvane";

// One URID map for the whole host, as hosts have.
class UridMap
{
public:
    // Ids start at 1 because LV2 keeps 0 for no URID. A URI seen before keeps its id: the first
    // URI gets 1, a second new one 2, and the first asked again still 1.
    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The candidate id is computed before the push, and emplace leaves the map alone when the
        // URI is already there, so added is false and no id is used up.
        const auto [it, added] = ids.emplace (uri, (LV2_URID) (uris.size() + 1));
        if (added)
            uris.push_back (uri);
        return it->second;
    }

    // Gives an empty string for 0 or any id never handed out.
    std::string unmap (LV2_URID id) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // uris[id - 1] because ids are one more than their index.
        return id >= 1 && id <= uris.size() ? uris[id - 1] : std::string();
    }

    // A capture-less lambda, so it converts to the C function pointer LV2 expects; the handle is
    // this, so the map must stay where it is, which the function-local static in urids() ensures.
    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };

private:
    // Guards ids and uris together, so each id always matches its index in uris; mutable so the
    // const unmap can lock it.
    mutable std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

// One map for every Lv2Instance: URIDs mean the same in all of them, which is what lets a
// SavedState keyed by URID from one instance be restored into another.
inline UridMap& urids()
{
    static UridMap m;
    return m;
}

// Maps on each call; a URI not seen before gets the next id.
inline LV2_URID urid (const std::string& uri) { return urids().map (uri.c_str()); }
// For example "Hold" becomes the plug-in URI followed by ":Hold".
inline LV2_URID parameter (const std::string& name) { return urid (pluginUri + ":" + name); }

// What the plug-in said in one block: each patch:Set, by parameter name, in order.
struct Reply
{
    // In the order the plug-in wrote them, with the plug-in URI prefix taken off each name.
    std::vector<std::pair<std::string, float>> sets;
    // The unmapped type of each event that is not a patch:Set object, or "malformed patch:Set".
    std::vector<std::string> otherMessages;

    // 0 when the name was never sent; more than 1 when it was sent several times.
    int count (const std::string& name) const
    {
        int n = 0;
        for (const auto& s : sets)
            n += s.first == name ? 1 : 0;
        return n;
    }

    // The last value wins when the name was sent more than once; empty when it was not sent.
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

// The constructor does the whole start-up (load, instantiate, connect ports, activate); if a step
// fails it records a test failure and leaves handle null, so tests check isRunning() before
// running blocks.
class Lv2Instance
{
public:
    // A time:Position as hosts send it; fields left empty are not sent.
    struct TimePosition
    {
        // Each field present becomes one time: key in writePosition; empty ones write nothing.
        std::optional<int64_t> frame;
        std::optional<float> speed;
        std::optional<int64_t> bar;
        std::optional<float> barBeat;
        std::optional<double> beat;
        std::optional<float> beatsPerBar;
        std::optional<int32_t> beatUnit;
        std::optional<float> beatsPerMinute;
    };
    // Ports as JUCE's LV2 wrapper numbers them for a stereo effect: audio in, audio out, then
    // the control sequence, the notification sequence, latency, free-wheeling and enabled.
    enum Port : uint32_t { audioIn1, audioIn2, audioOut1, audioOut2, control, notify, latency, freeWheeling, enabled };

    // blockLength is the maxBlockLength option, the size of each audio buffer and the sample count
    // of every run().
    explicit Lv2Instance (const std::string& bundle, uint32_t blockLength = 256) : blockSize (blockLength)
    {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace; RTLD_NODELETE keeps
        // its code mapped, as the handle is never closed.
        auto* library = dlopen ((bundle + "/libKorvane.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr)
        {
            ADD_FAILURE() << "cannot load the bundle's library: " << dlerror();
            return;
        }
        // Only descriptor index 0 is asked for; a library without lv2_descriptor leaves descriptor
        // null.
        auto* descriptorFunction = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        descriptor = descriptorFunction != nullptr ? descriptorFunction (0) : nullptr;
        // A descriptor for another URI is dropped, so isRunning() stays false.
        if (descriptor == nullptr || pluginUri != descriptor->URI)
        {
            ADD_FAILURE() << "the bundle's library describes no " << pluginUri;
            descriptor = nullptr;
            return;
        }

        // A member, because the option below points at it.
        maxBlock = (int32_t) blockSize;
        // The list ends with an all-zero entry, as LV2 options lists do.
        options = { { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int), &maxBlock },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        // The features are members, so the data they point at outlives instantiate; the pointer
        // array below is only needed for that call.
        mapFeature = { LV2_URID__map, &urids().feature };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

        // 48 kHz; LV2 passes the bundle path with a trailing slash.
        handle = descriptor->instantiate (descriptor, 48000.0, (bundle + "/").c_str(), features);
        if (handle == nullptr)
        {
            ADD_FAILURE() << "the plug-in refused to instantiate";
            return;
        }
        // audio[0] and [1] are the inputs, [2] and [3] the outputs.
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
        // Ports are connected before activate and before any run.
        descriptor->activate (handle);
        // The forge takes its type ids from the shared map, so forge.Object, forge.Float and
        // forge.URID match what readNotifications compares against.
        lv2_atom_forge_init (&forge, &urids().feature);
    }

    // Deactivates then cleans up, only when instantiate succeeded.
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

    // The audio ports: what the next block reads, what the last one wrote.
    float* input (int channel) { return audio[channel].data(); }
    // Output channel c lives at audio[2 + c].
    const float* output (int channel) const { return audio[2 + channel].data(); }
    uint32_t getBlockSize() const { return blockSize; }

    // Queues a time:Position for the start of the next block.
    void position (const TimePosition& p) { positions.push_back (p); }

    // Queues a message for the next block.
    void askForAll() { queued.push_back ({ urid (LV2_PATCH__Get), 0, 0.0f }); }
    // askForAll sends no patch:property (property 0), which asks for every value; askFor names
    // one.
    void askFor (const std::string& name) { queued.push_back ({ urid (LV2_PATCH__Get), parameter (name), 0.0f }); }
    void set (const std::string& name, float value) { queued.push_back ({ urid (LV2_PATCH__Set), parameter (name), value }); }

    // One block with the queued messages; what the plug-in wrote back.
    Reply run (bool countAllocations = false)
    {
        // The control sequence is rebuilt every block from what was queued since the last one.
        writeControlSequence();
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (notifyBuffer.data());
        // The host tells the plug-in how much room the notify port has: 8192 words are 65536
        // bytes, less the 8-byte atom header gives 65528.
        out->atom.type = 0;
        out->atom.size = (uint32_t) (notifyBuffer.size() * sizeof (notifyBuffer[0]) - sizeof (LV2_Atom));

        // Armed only around the plug-in's run, so the test's own work is not counted.
        allocationsArmed = countAllocations;
        descriptor->run (handle, blockSize);
        allocationsArmed = false;
        return readNotifications();
    }

    // Concatenates the replies of count blocks; 0 blocks gives an empty reply.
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

    // The store callback copies each value with its type into the map; a key stored twice keeps
    // its last value.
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

    // The retrieve callback returns pointers into saved's vectors, so saved must outlive the call;
    // a key not in it gives nullptr, and every value is reported as POD and portable.
    void restore (SavedState& saved)
    {
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        // On failure the ASSERT returns from restore without calling the plug-in.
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
    // property 0 means no property key; value is written only for a Set.
    struct Message { LV2_URID type, property; float value; };

    // Every event is at frame 0, positions first, so a time:Position precedes the messages of the
    // same block.
    void writeControlSequence()
    {
        // 8192 words are 65536 bytes.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlBuffer.data()), controlBuffer.size() * sizeof (controlBuffer[0]));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& p : positions)
            writePosition (p);
        positions.clear();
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
            // A Get carries only its property; only a Set carries patch:value.
            if (m.type == urid (LV2_PATCH__Set))
            {
                lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
                lv2_atom_forge_float (&forge, m.value);
            }
            lv2_atom_forge_pop (&forge, &object);
        }
        // Popping the sequence frame writes its final size.
        lv2_atom_forge_pop (&forge, &sequence);
        queued.clear();
    }

    void writePosition (const TimePosition& p)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, urid (LV2_TIME__Position));
        if (p.frame)          { lv2_atom_forge_key (&forge, urid (LV2_TIME__frame));          lv2_atom_forge_long (&forge, *p.frame); }
        if (p.speed)          { lv2_atom_forge_key (&forge, urid (LV2_TIME__speed));          lv2_atom_forge_float (&forge, *p.speed); }
        if (p.bar)            { lv2_atom_forge_key (&forge, urid (LV2_TIME__bar));            lv2_atom_forge_long (&forge, *p.bar); }
        if (p.barBeat)        { lv2_atom_forge_key (&forge, urid (LV2_TIME__barBeat));        lv2_atom_forge_float (&forge, *p.barBeat); }
        if (p.beat)           { lv2_atom_forge_key (&forge, urid (LV2_TIME__beat));           lv2_atom_forge_double (&forge, *p.beat); }
        if (p.beatUnit)       { lv2_atom_forge_key (&forge, urid (LV2_TIME__beatUnit));       lv2_atom_forge_int (&forge, *p.beatUnit); }
        if (p.beatsPerBar)    { lv2_atom_forge_key (&forge, urid (LV2_TIME__beatsPerBar));    lv2_atom_forge_float (&forge, *p.beatsPerBar); }
        if (p.beatsPerMinute) { lv2_atom_forge_key (&forge, urid (LV2_TIME__beatsPerMinute)); lv2_atom_forge_float (&forge, *p.beatsPerMinute); }
        lv2_atom_forge_pop (&forge, &object);
    }

    // Walks what the plug-in wrote on the notify port during the last run.
    Reply readNotifications() const
    {
        Reply reply;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (notifyBuffer.data());
        const auto prefix = pluginUri + ":";
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            // Events that are not objects are listed by their type URI.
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
            // Only a Set with a URID property and a Float value counts; anything else is listed as
            // malformed.
            if (property == nullptr || property->type != forge.URID || value == nullptr || value->type != forge.Float)
            {
                reply.otherMessages.push_back ("malformed patch:Set");
                continue;
            }
            auto name = urids().unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
            // rfind at 0 tests that the name starts with the prefix; other names are kept whole.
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
    // The notify buffer is reset before each run by run().
    std::vector<uint64_t> notifyBuffer = std::vector<uint64_t> (8192);
    // enabledValue starts at 1, so the host begins not bypassing.
    float latencyValue = 0.0f, freeWheelingValue = 0.0f, enabledValue = 1.0f;
    LV2_Atom_Forge forge {};
    // Emptied by writeControlSequence after each block.
    std::vector<Message> queued;
    // Emptied by writeControlSequence after each block.
    std::vector<TimePosition> positions;
    // Also the sample count each run() passes to the plug-in.
    uint32_t blockSize = 256;
};

// Empty when KORVANE_LV2_BUNDLE is not set; the tests skip then.
inline std::string bundlePath()
{
    const char* path = std::getenv ("KORVANE_LV2_BUNDLE");
    return path != nullptr ? path : "";
}
} // namespace lv2host
