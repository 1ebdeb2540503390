/* A stand-in for the ALSA sequencer where /dev/snd/seq does not exist (containers, CI), for
 * LD_PRELOAD in front of libasound: snd_seq_open succeeds with a private handle, ports and a
 * queue are "created", no client or port is ever listed, no event ever arrives, every event
 * sent is dropped. Enough for a JACK-based host (qtractor) to start its MIDI engine and play
 * audio and plug-ins; it does no MIDI. Build:
 *   gcc -O2 -shared -fPIC -o seqstub.so seqstub.c -lasound
 */
#include <alsa/asoundlib.h>
#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <stdio.h>
/* Prints each stubbed call's name to stderr whenever SEQSTUB_TRACE is set to anything, which shows
   which sequencer functions the host reaches. */
#define TRACE() do { if (getenv ("SEQSTUB_TRACE")) fprintf (stderr, "seqstub: %s\n", __func__); } while (0)

/* Per-handle state. The pipe gives poll a real descriptor that nothing ever writes to. next_port
   and next_queue start at 0 because calloc zeroes them. */
struct fake_seq { int pipe_fd[2]; int next_port; int next_queue; };

/* name, streams and mode are ignored. The handle handed back is the fake_seq itself, cast to the
   library's opaque type. */
int snd_seq_open (snd_seq_t** seq, const char* name, int streams, int mode)
{ TRACE ();
    (void) name; (void) streams; (void) mode;
    struct fake_seq* f = calloc (1, sizeof *f);
    /* If calloc fails, free(NULL) does nothing; if pipe fails, the block is released. In both
       cases *seq is left untouched and -ENOMEM is returned. */
    if (f == NULL || pipe (f->pipe_fd) != 0) { free (f); return -ENOMEM; }
    *seq = (snd_seq_t*) f;
    return 0;
}
int snd_seq_close (snd_seq_t* seq)
{ TRACE ();
    struct fake_seq* f = (struct fake_seq*) seq;
    /* A null handle is accepted and still reports success. */
    if (f) { close (f->pipe_fd[0]); close (f->pipe_fd[1]); free (f); }
    return 0;
}
int snd_seq_set_client_name (snd_seq_t* s, const char* n) { TRACE (); (void) s; (void) n; return 0; }
/* Every handle reports the same fixed client id, and snd_seq_get_port_info below relies on it. */
int snd_seq_client_id (snd_seq_t* s) { TRACE (); (void) s; return 128; }
/* Queue ids count up per handle and are never reused, because snd_seq_free_queue does nothing. */
int snd_seq_alloc_queue (snd_seq_t* s) { TRACE (); return ((struct fake_seq*) s)->next_queue++; }
int snd_seq_free_queue (snd_seq_t* s, int q) { TRACE (); (void) s; (void) q; return 0; }
/* Ports are numbered the same way, 0, 1, 2 … per handle. Deleting a port neither frees nor reuses
   its number. */
int snd_seq_create_simple_port (snd_seq_t* s, const char* n, unsigned int c, unsigned int t)
{ TRACE (); (void) n; (void) c; (void) t; return ((struct fake_seq*) s)->next_port++; }
int snd_seq_delete_simple_port (snd_seq_t* s, int p) { TRACE (); (void) s; (void) p; return 0; }
int snd_seq_drain_output (snd_seq_t* s) { TRACE (); (void) s; return 0; }
int snd_seq_drop_input (snd_seq_t* s) { TRACE (); (void) s; return 0; }
int snd_seq_drop_output (snd_seq_t* s) { TRACE (); (void) s; return 0; }
/* Behaves like a non-blocking read with nothing waiting: a null event and -EAGAIN.
   snd_seq_event_input_pending below agrees by reporting 0. */
int snd_seq_event_input (snd_seq_t* s, snd_seq_event_t** ev) { TRACE (); (void) s; *ev = NULL; return -EAGAIN; }
int snd_seq_event_input_pending (snd_seq_t* s, int f) { TRACE (); (void) s; (void) f; return 0; }
/* Events sent by either path are accepted and discarded. */
int snd_seq_event_output (snd_seq_t* s, snd_seq_event_t* ev) { TRACE (); (void) s; (void) ev; return 0; }
int snd_seq_event_output_direct (snd_seq_t* s, snd_seq_event_t* ev) { TRACE (); (void) s; (void) ev; return 0; }
int snd_seq_control_queue (snd_seq_t* s, int q, int t, int v, snd_seq_event_t* ev)
{ TRACE (); (void) s; (void) q; (void) t; (void) v; (void) ev; return 0; }
/* Every lookup of another client or port fails with -ENOENT, so the host finds nothing to connect
   to. */
int snd_seq_get_any_client_info (snd_seq_t* s, int c, snd_seq_client_info_t* i) { TRACE (); (void) s; (void) c; (void) i; return -ENOENT; }
int snd_seq_get_any_port_info (snd_seq_t* s, int c, int p, snd_seq_port_info_t* i) { TRACE (); (void) s; (void) c; (void) p; (void) i; return -ENOENT; }
/* Answers for any port number, even one never created. i must point to a record of at least
   snd_seq_port_info_sizeof() bytes. */
int snd_seq_get_port_info (snd_seq_t* s, int p, snd_seq_port_info_t* i)
{ TRACE ();
    /* our own port: a blank record with our client and port numbers */
    memset (i, 0, snd_seq_port_info_sizeof ());
    /* Uses the same fixed id that snd_seq_client_id returns, so the host sees the port as its own.
       The setters and the size come from the real libasound. */
    snd_seq_port_info_set_client (i, snd_seq_client_id (s));
    snd_seq_port_info_set_port (i, p);
    return 0;
}
int snd_seq_set_port_info (snd_seq_t* s, int p, snd_seq_port_info_t* i) { TRACE (); (void) s; (void) p; (void) i; return 0; }
/* Queue status and tempo come back as all-zero records. Tempo and timer settings are accepted and
   forgotten. */
int snd_seq_get_queue_status (snd_seq_t* s, int q, snd_seq_queue_status_t* st)
{ TRACE (); (void) s; (void) q; memset (st, 0, snd_seq_queue_status_sizeof ()); return 0; }
int snd_seq_get_queue_tempo (snd_seq_t* s, int q, snd_seq_queue_tempo_t* t)
{ TRACE (); (void) s; (void) q; memset (t, 0, snd_seq_queue_tempo_sizeof ()); return 0; }
int snd_seq_set_queue_tempo (snd_seq_t* s, int q, snd_seq_queue_tempo_t* t) { TRACE (); (void) s; (void) q; (void) t; return 0; }
int snd_seq_set_queue_timer (snd_seq_t* s, int q, snd_seq_queue_timer_t* t) { TRACE (); (void) s; (void) q; (void) t; return 0; }
/* Always one descriptor, which matches snd_seq_poll_descriptors below. */
int snd_seq_poll_descriptors_count (snd_seq_t* s, short events) { TRACE (); (void) s; (void) events; return 1; }
int snd_seq_poll_descriptors (snd_seq_t* s, struct pollfd* p, unsigned int space, short events)
{ TRACE ();
    /* With no room in the array, no descriptor is filled and 0 is returned. */
    if (space < 1) return 0;
    /* The pipe's read end is handed over with the caller's events. Since nothing is written to the
       pipe, it never turns readable. */
    p[0].fd = ((struct fake_seq*) s)->pipe_fd[0]; p[0].events = events; p[0].revents = 0;
    return 1;
}
/* Enumeration ends at the first query, so no client, port or subscriber is ever listed. */
int snd_seq_query_next_client (snd_seq_t* s, snd_seq_client_info_t* i) { TRACE (); (void) s; (void) i; return -ENOENT; }
int snd_seq_query_next_port (snd_seq_t* s, snd_seq_port_info_t* i) { TRACE (); (void) s; (void) i; return -ENOENT; }
int snd_seq_query_port_subscribers (snd_seq_t* s, snd_seq_query_subscribe_t* q) { TRACE (); (void) s; (void) q; return -ENOENT; }
/* Removing events and (un)subscribing succeed without effect. */
int snd_seq_remove_events (snd_seq_t* s, snd_seq_remove_events_t* r) { TRACE (); (void) s; (void) r; return 0; }
int snd_seq_subscribe_port (snd_seq_t* s, snd_seq_port_subscribe_t* p) { TRACE (); (void) s; (void) p; return 0; }
int snd_seq_unsubscribe_port (snd_seq_t* s, snd_seq_port_subscribe_t* p) { TRACE (); (void) s; (void) p; return 0; }
