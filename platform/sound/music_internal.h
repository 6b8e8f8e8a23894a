// Replacement music's figures, its file-name and loop-file rules, and the
// views and hooks tests and benchmarks use.
#pragma once
#include <cstddef>
#include <string>

#include "platform/console/types.h"

namespace pc_music {

constexpr s32 STREAM_KEY = -1000;
constexpr int NOTES = 32;
constexpr int TRACKS = 8;
constexpr int NAME_BYTES = 40;  // names of at most 39 characters
constexpr u32 RATE = 48000;
constexpr u32 CHUNK_FRAMES = RATE;  // one second a chunk
constexpr size_t CHUNK_BYTES = (size_t)CHUNK_FRAMES * 4;
constexpr u32 MAX_CHUNKS = 3600;  // an hour
// Decoded music of all tracks together, a proposal: eight tracks of an hour
// (5.5 GB) would not fit a 32-bit process, nor would two.
constexpr u64 MEMORY_BUDGET = 256ull << 20;
constexpr u32 UNIT_STEP = 0x10000;  // rate step 1.0 in 16.16

// The first line of a loop file.
enum LoopKind { LOOP_DEFAULT, LOOP_ONCE, LOOP_WHOLE, LOOP_TIMES };
struct LoopRule {
  LoopKind kind;
  u32 start, end;  // frames (LOOP_TIMES); end 0: the end of the file
};
// "once", "loop", or seconds of start and optional end ("%lf %lf"), each
// kept within the hour a track can hold before it becomes frames.
LoopRule parse_loop_line(const char *line);

// The file type (0 flac, 1 wav, 2 ogg, 3 opus, 4 mp3, 5 m4a: the order of
// preference) of a folder entry that is `name`, a point and a type (any
// case), else -1.
int track_file_type(const char *entry, const char *name);
// The name a loaded file is noted by: an .SMD file's base name, upper-cased
// (1 to 39 characters). False for other files.
bool smd_note_name(const char *path, char out[NAME_BYTES]);
// A stream file's base name up to its last point (at most 39 characters).
void stream_base_name(const char *path, char out[NAME_BYTES]);

struct TrackView {
  s32 key;
  char name[NAME_BYTES];
  char path[512];
  u32 frames;  // decoded
  bool decoder_finished;
  u32 loop_start, loop_end;
  bool once;
  u32 pos;
  bool playing, finished;
  float target_gain, gain, volume;
  bool converted;
  u32 rate_step;
};
// False for an empty slot.
bool track_view_for_tests(int slot, TrackView *v);
// The slot of the first track with that key, or -1.
int slot_of_for_tests(s32 key);
// Waits up to timeout_ms until the slot's decoder has finished.
bool wait_decoded_for_tests(int slot, int timeout_ms);
// The stream name noted last ("" for none).
std::string noted_stream_for_tests(void);
// Decoder threads still running, and the bytes of decoded music held.
int decoders_for_tests(void);
u64 decoded_bytes_for_tests(void);
}  // namespace pc_music

// Drops every track, waits for their decoders, forgets the notes, the
// stream name and the settings (read again at the next track).
void pc_music_reset(void);
