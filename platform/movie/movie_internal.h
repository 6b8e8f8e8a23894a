// Between the movie player (movie.cpp) and the disc-sound reader
// (pss_sound.cpp), and the views and hooks tests and benchmarks use (also
// of the texture movies).
#pragma once
#include <time.h>

#include <string>
#include <vector>

#include "platform/console/types.h"

struct SDL_Renderer;

namespace pc_movie {

// The theatre's answers (theatre_hooks.cpp), 0 until it registers: an open
// told to skip its movie (an in-game scene replays), and the browser's
// picture shown in place of a movie.
int theatre_movie_opened(const char *path);
int theatre_ui_present(SDL_Renderer *ren);
int theatre_ui_take(void (*upload)(const void *pixels, int width, int height), double *aspect);

constexpr u32 SOUND_RING_BYTES = 384000;  // 2 s of 48 kHz stereo 16-bit
constexpr int RING_FRAMES = 4;
// Pictures above this are scaled down by ffmpeg: five frame buffers of a
// 32-bit process must fit. A proposal, not a console figure.
constexpr int MAX_WIDTH = 1920, MAX_HEIGHT = 1080;

// What ffprobe says of the picture.
struct Probe {
  int width, height;
  double fps;
  double aspect;  // display width over height
};
// A "key=value" line of probe output: the value (at most 63 characters)
// into `out`; false when no line starts with `key`.
bool field(const char *text, const char *key, char *out, size_t cap);
// "a/b" or "a:b" with both finite and above 0: a / b; else 0.
double parse_ratio(const char *text);
// Size, frame rate and aspect from the picture probe; false when the size
// is missing or not positive.
bool parse_probe(const char *text, Probe *p);
// The size ffmpeg is asked for: within MAX_WIDTH x MAX_HEIGHT, aspect kept.
void fit_decode_size(int width, int height, int *out_w, int *out_h);

// The base name of a console path: after the last '/', '\' or ':', up to
// the first '.' or ';', at most 63 characters.
std::string base_name(const char *path);
// A replacement file name for the base name: the base name (any case) and
// one of the movie extensions (any case), nothing else.
bool is_movie_entry(const char *entry, const std::string &base);

// Where a movie lies on the disc image, for the disc-sound reader.
struct PssSource {
  int fd;  // the image, read-only; -1: none
  u64 start, end;
};

// Pushes sound bytes (48 kHz stereo 16-bit) into the player's ring, waiting
// while it is full. False when the movie stopped.
bool ring_push(const void *data, size_t bytes);
// 1 while the movie runs.
bool movie_running(void);
// A sound reader ends: the ring gets no more.
void sound_reader_done(void);
// The disc-sound reader's thread: `arg` is the PssSource.
void *pss_audio_reader(void *arg);

// An entry of the texture-movie cache (texture_movie.cpp), for tests.
struct IpumView {
  const void *data;  // null: free
  s32 size;
  u32 key;
  s32 width, height, frames, decoded, kept, failed;
  int pid, fd;
  u32 last_use;
};
IpumView ipum_view_for_tests(int entry);
// Bytes of kept frames of all entries.
u64 ipum_kept_bytes_for_tests(void);
// Stops every decoder and empties the cache.
void ipum_reset(void);

// Demultiplexes the console sound of a PSS stream (private-stream-1 packets
// of an SShd/SSbd sound file) and decodes its ADPCM into stereo blocks.
class PssSound {
 public:
  // Fills up to n bytes; 0 at the end, on an error, or to stop.
  using Read = size_t (*)(void *ctx, u8 *dst, size_t n);
  // Takes n stereo frames; false to stop.
  using Push = bool (*)(void *ctx, const s16 *frames, size_t n);

  static constexpr size_t READ_BUFFER = 73728;
  static constexpr size_t REFILL_BELOW = 65542;  // the largest packet
  static constexpr size_t HEADER_BYTES = 40;

  PssSound(Read read, void *read_ctx, Push push, void *push_ctx)
      : read_(read), read_ctx_(read_ctx), push_(push), push_ctx_(push_ctx) {}
  // Reads and decodes to the end of the stream or a stop.
  void run();

  // What the sound header said (0 before it was taken).
  u32 rate = 0, channels = 0, interleave = 0;
  bool header_taken = false, usable = false;
  u64 packets = 0;  // sound packets gathered
  u64 resyncs = 0;  // bytes passed while looking for a start code

 private:
  // false: stop reading.
  bool private_packet(const u8 *p, size_t len);
  bool gather(const u8 *data, size_t n);
  bool take_header();
  bool decode_block(const u8 *block);

  Read read_;
  void *read_ctx_;
  Push push_;
  void *push_ctx_;
  std::vector<u8> payload_;
  size_t payload_head_ = 0;
  std::vector<s16> line_;
  std::vector<s16> frames_;
  s32 hist1_[2] = {0, 0}, hist2_[2] = {0, 0};
};

}  // namespace pc_movie

// Test hooks of the player.
// The monotonic clock the player reads (null: the real one).
void movie_set_clock_for_tests(void (*now)(timespec *t));
// Called with the renderer after pc_movie_present drew a movie.
void movie_set_present_tap_for_tests(void (*tap)(SDL_Renderer *ren));
// A running movie without a decoder, showing `pixels` (RGBA, w x h) at
// `aspect`; pc_movie_close ends it.
bool movie_show_for_tests(const u32 *pixels, int width, int height, double aspect);
// Waits up to timeout_ms until the frame ring holds `frames` frames or the
// video has ended; true when so.
bool movie_wait_frames_for_tests(int frames, int timeout_ms);

struct MovieView {
  int running, width, height, has_sound, disc_sound;
  double fps, aspect, clock;
  int display_frame, count, video_eof, sound_done, plays;
  u32 sound_fill;
  u64 sound_played;
  int pid, video_fd, audio_fd, pss_fd;
};
MovieView movie_view_for_tests(void);
