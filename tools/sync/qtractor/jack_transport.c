/* jack_transport locate FRAME | start | stop | query : drives JACK's transport. */
#include <jack/jack.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main (int argc, char** argv)
{
    if (argc < 2) return 2;
    /* JackNoStartServer makes the tool stop with "no JACK" when no server is running, instead of
       launching one. */
    jack_client_t* c = jack_client_open ("jtrans", JackNoStartServer, NULL);
    if (! c) { fprintf (stderr, "no JACK\n"); return 1; }
    int rc = 0;
    /* Only locate's result becomes the exit status; start and stop leave rc at 0. "locate" without
       a frame argument, or any unknown word, falls through to the query alone. */
    if (! strcmp (argv[1], "locate") && argc > 2) rc = jack_transport_locate (c, (jack_nframes_t) strtoul (argv[2], NULL, 10));
    else if (! strcmp (argv[1], "start")) jack_transport_start (c);
    else if (! strcmp (argv[1], "stop")) jack_transport_stop (c);
    jack_position_t p;
    /* Every command ends by printing the transport as JACK reports it right after the request. */
    jack_transport_state_t st = jack_transport_query (c, &p);
    printf ("state %d frame %u valid %x bar %d beat %d tick %d bpm %.3f\n", (int) st, p.frame, (unsigned) p.valid, p.bar, p.beat, p.tick, p.beats_per_minute);
    jack_client_close (c);
    return rc;
}
