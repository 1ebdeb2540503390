/* JACK client for the qtractor sync check: outputs a sine (left) and cosine (right) at
 * amplitude 0.5, 441 Hz, and logs JACK's transport once per period to argv[1]:
 *   last_frame_time state frame valid bar beat tick ticks_per_beat bpm bar_start_tick
 * (a measuring tool: it writes from the process thread). */
#include <jack/jack.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

static jack_client_t* client;
static jack_port_t *out_l, *out_r;
static double phase, step;
static FILE* log_file;
static volatile sig_atomic_t quit;

static int process (jack_nframes_t n, void* arg)
{
    (void) arg;
    float* l = jack_port_get_buffer (out_l, n);
    float* r = jack_port_get_buffer (out_r, n);
    for (jack_nframes_t i = 0; i < n; ++i)
    {
        l[i] = (float) (0.5 * sin (phase));
        r[i] = (float) (0.5 * cos (phase));
        phase += step;
        if (phase > 2 * M_PI) phase -= 2 * M_PI;
    }
    jack_position_t p;
    jack_transport_state_t st = jack_transport_query (client, &p);
    fprintf (log_file, "%u %d %u %x %d %d %d %.1f %.6f %.1f\n", jack_last_frame_time (client), (int) st,
             p.frame, (unsigned) p.valid, p.bar, p.beat, p.tick, p.ticks_per_beat, p.beats_per_minute,
             p.bar_start_tick);
    return 0;
}

static void stop (int s) { (void) s; quit = 1; }

int main (int argc, char** argv)
{
    if (argc < 2) { fprintf (stderr, "usage: jack_source LOG\n"); return 2; }
    log_file = fopen (argv[1], "w");
    if (! log_file) return 1;
    client = jack_client_open ("jsrc", JackNullOption, NULL);
    if (! client) { fprintf (stderr, "no JACK\n"); return 1; }
    step = 2 * M_PI * 441.0 / jack_get_sample_rate (client);
    out_l = jack_port_register (client, "out_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    out_r = jack_port_register (client, "out_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback (client, process, NULL);
    signal (SIGTERM, stop);
    signal (SIGINT, stop);
    if (jack_activate (client)) return 1;
    while (! quit) usleep (100000);
    jack_deactivate (client);
    jack_client_close (client);
    fclose (log_file);
    return 0;
}
