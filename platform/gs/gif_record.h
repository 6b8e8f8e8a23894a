// The GIF recorder: the GS command stream of a run of frames, after a
// snapshot of the GS state, written to a file for replay.
#pragma once
#include "platform/console/types.h"

// Record kinds after the header and the snapshot (three 32-bit words each).
enum : u32 {
  GS_REC_MAGIC = 0x47535231,
  GS_REC_DATA = 1,   // {1, path, n} and n GS quadwords
  GS_REC_RESET = 2,  // {2, 0, 0}: the GIF paths were reset
  GS_REC_FRAME = 3,  // {3, frame, 0}: a frame ended
  GS_REC_END = 4,    // {4, 0, 0}: the last record
};

// The longest recording asked for, in frames.
constexpr u32 GS_RECORD_FRAMES_MAX = 100000;

// Asks for a recording into `path` of `frames` frames (0: 300) from the next
// frame (the control file's "record" command).
void gs_record_start(const char *path, u32 frames);
// Once per presented frame: starts, advances and ends recordings.
void gs_record_frame(u32 frame);
// While a device thread feeds the GS, a frame's mark belongs where the
// frame's read-out is: behind every transfer started before its blank. The
// poster (the device's) queues it so and calls gs_record_mark once those
// are fed; false when it cannot, and the mark is written at once, as it is
// without a poster.
using gs_record_mark_poster = bool (*)(u32 frame, u32 recording, bool last);
void gs_record_set_mark_poster(gs_record_mark_poster post);
// Writes a queued frame mark into recording number `recording` (`last`:
// the recording's last frame, which ends it) if that one is still open.
void gs_record_mark(u32 frame, u32 recording, bool last);
// A GIF path reset, recorded while a recording is open.
void gs_record_paths_reset(void);
// Whether a recording is open (tests, the replayer).
bool gs_recording(void);
// The count of closed movies, registered by the movie player: a recording
// asked to wait for movies starts that many frames after the last of them.
void gs_record_set_movie_count(u32 (*closed)(void));
