/* Position probe for the host sync measurements in tools/sync.
 *
 * An LV2 plug-in that passes its stereo input through untouched and writes, for every run()
 * call, the time:Position objects the host delivered (with their sample offsets and every key)
 * and the level sqrt(L^2 + R^2) of every input sample to the file named by the environment
 * variable KORVANE_SYNC_PROBE_LOG. Placed after Korvane on a track fed with a sine/cosine
 * pair, the level is Korvane's gate gain times the pair's amplitude at every sample.
 *
 * This is a measuring tool, not a product: it writes a file from the audio thread.
 *
 * File format (little-endian), a sequence of records:
 *   'P' u32 offset, u32 present-mask, then 10 doubles:
 *       frame, speed, bar, barBeat, beat, beatUnit, beatsPerBar, beatsPerMinute, scale, frameRate
 *       (mask bit i set when key i was present)
 *   'B' u32 nframes, then nframes float32 levels
 */
#include <lv2/core/lv2.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>
#include <lv2/time/time.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define PROBE_URI "urn:korvane:tools:sync-probe"
#define NUM_KEYS 10

enum { IN_L, IN_R, OUT_L, OUT_R, CONTROL };

typedef struct
{
    const float* in[2];
    float* out[2];
    const LV2_Atom_Sequence* control;
    FILE* log;
    char* buffer;
    LV2_URID atom_Object, atom_Blank, atom_Int, atom_Long, atom_Float, atom_Double, time_Position;
    LV2_URID keys[NUM_KEYS];
} Probe;

static LV2_Handle instantiate (const LV2_Descriptor* d, double rate, const char* path,
                               const LV2_Feature* const* features)
{
    (void) d; (void) rate; (void) path;
    LV2_URID_Map* map = NULL;
    for (int i = 0; features && features[i]; ++i)
        if (! strcmp (features[i]->URI, LV2_URID__map))
            map = (LV2_URID_Map*) features[i]->data;
    if (map == NULL)
        return NULL;

    Probe* p = (Probe*) calloc (1, sizeof (Probe));
    p->atom_Object = map->map (map->handle, LV2_ATOM__Object);
    p->atom_Blank = map->map (map->handle, LV2_ATOM__Blank);
    p->atom_Int = map->map (map->handle, LV2_ATOM__Int);
    p->atom_Long = map->map (map->handle, LV2_ATOM__Long);
    p->atom_Float = map->map (map->handle, LV2_ATOM__Float);
    p->atom_Double = map->map (map->handle, LV2_ATOM__Double);
    p->time_Position = map->map (map->handle, LV2_TIME__Position);
    const char* uris[NUM_KEYS] = { LV2_TIME__frame, LV2_TIME__speed, LV2_TIME__bar, LV2_TIME__barBeat,
                                   LV2_TIME__beat, LV2_TIME__beatUnit, LV2_TIME__beatsPerBar,
                                   LV2_TIME__beatsPerMinute, "http://ardour.org/lv2/time#scale",
                                   LV2_TIME__framesPerSecond };
    for (int i = 0; i < NUM_KEYS; ++i)
        p->keys[i] = map->map (map->handle, uris[i]);

    const char* name = getenv ("KORVANE_SYNC_PROBE_LOG");
    if (name != NULL && *name)
    {
        p->log = fopen (name, "ab");
        if (p->log != NULL)
        {
            p->buffer = (char*) malloc (1 << 22);
            setvbuf (p->log, p->buffer, _IOFBF, 1 << 22);
        }
    }
    return (LV2_Handle) p;
}

static void connect_port (LV2_Handle h, uint32_t port, void* data)
{
    Probe* p = (Probe*) h;
    switch (port)
    {
        case IN_L: p->in[0] = (const float*) data; break;
        case IN_R: p->in[1] = (const float*) data; break;
        case OUT_L: p->out[0] = (float*) data; break;
        case OUT_R: p->out[1] = (float*) data; break;
        case CONTROL: p->control = (const LV2_Atom_Sequence*) data; break;
        default: break;
    }
}

static double number (const Probe* p, const LV2_Atom* a, int* ok)
{
    *ok = 1;
    if (a->type == p->atom_Int) return ((const LV2_Atom_Int*) a)->body;
    if (a->type == p->atom_Long) return (double) ((const LV2_Atom_Long*) a)->body;
    if (a->type == p->atom_Float) return ((const LV2_Atom_Float*) a)->body;
    if (a->type == p->atom_Double) return ((const LV2_Atom_Double*) a)->body;
    *ok = 0;
    return 0.0;
}

static void run (LV2_Handle h, uint32_t n)
{
    Probe* p = (Probe*) h;
    if (p->log != NULL && p->control != NULL)
    {
        LV2_ATOM_SEQUENCE_FOREACH (p->control, ev)
        {
            if (ev->body.type != p->atom_Object && ev->body.type != p->atom_Blank)
                continue;
            const LV2_Atom_Object* obj = (const LV2_Atom_Object*) &ev->body;
            if (obj->body.otype != p->time_Position)
                continue;
            double values[NUM_KEYS] = { 0 };
            uint32_t mask = 0;
            LV2_ATOM_OBJECT_FOREACH (obj, prop)
            {
                for (int i = 0; i < NUM_KEYS; ++i)
                {
                    int ok = 0;
                    if (prop->key == p->keys[i])
                    {
                        const double v = number (p, &prop->value, &ok);
                        if (ok)
                        {
                            values[i] = v;
                            mask |= 1u << i;
                        }
                    }
                }
            }
            const uint32_t head[3] = { 'P', (uint32_t) ev->time.frames, mask };
            fwrite (head, sizeof head, 1, p->log);
            fwrite (values, sizeof values, 1, p->log);
        }
    }

    if (p->log != NULL)
    {
        const uint32_t head[2] = { 'B', n };
        fwrite (head, sizeof head, 1, p->log);
        for (uint32_t i = 0; i < n; ++i)
        {
            const float l = p->in[0][i], r = p->in[1][i];
            const float level = sqrtf (l * l + r * r);
            fwrite (&level, sizeof level, 1, p->log);
        }
    }
    for (int c = 0; c < 2; ++c)
        if (p->out[c] != p->in[c])
            memmove (p->out[c], p->in[c], n * sizeof (float));
}

static void deactivate (LV2_Handle h)
{
    Probe* p = (Probe*) h;
    if (p->log != NULL)
        fflush (p->log);
}

static void cleanup (LV2_Handle h)
{
    Probe* p = (Probe*) h;
    if (p->log != NULL)
        fclose (p->log);
    free (p->buffer);
    free (p);
}

static const LV2_Descriptor descriptor = { PROBE_URI, instantiate, connect_port, NULL, run,
                                           deactivate, cleanup, NULL };

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor : NULL;
}
