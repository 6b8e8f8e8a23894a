// Replacement music: notes of the game's loaded sequence files and opened
// stream, the search of the mods folders, one ffmpeg decoder thread per
// track filling one-second chunks, and the mixer that follows the driver's
// play state after each SPU2 block.
#include "platform/sound/music.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/env.h"
#include "platform/core/ffmpeg.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/thread.h"
#include "platform/io/autosave.h"
#include "platform/sound/music_internal.h"
#include "platform/sound/spu2.h"

using namespace pc_music;

namespace {

constexpr int MUSIC_DIRS = 3;
constexpr int PATH_BYTES = 512;
constexpr size_t LOOP_LINE = 128;  // the first line, at most 127 characters
constexpr size_t SIGNATURE = 32;   // bytes a note and a sequence must share
// A chunk holds one second of sound, so the chunk limit is also the longest track in seconds; loop
// times are capped to it.
constexpr double MAX_SECONDS = (double)MAX_CHUNKS;
// Applied once per frame, this closes 1/480 of the remaining distance to the target gain, so about
// 63 % of a change is done after 480 frames.
constexpr float SMOOTHING = 0.0020833334f;  // 1/480: about 10 ms at 48 kHz
constexpr float AUDIBLE = 0.0001f;
constexpr float FULL_GAIN = 32768.0f;
constexpr float DEFAULT_VOLUME = 0.5f;
constexpr s32 UNIT_PITCH = 0x1000;
constexpr s32 MAX_PITCH = 0x3FFF;  // the chip's own cap
constexpr u32 EE_RAM_START = 0x00100000u, EE_RAM_END = 0x02000000u;

// The order is the preference: the index is what track_file_type returns, and find_in_dir keeps
// the lowest, so a flac beats an mp3 of the same name.
const char *const music_types[] = {"flac", "wav", "ogg", "opus", "mp3", "m4a"};
// The demuxers of those types (opus is in ogg, m4a in mov): a playlist, a
// concat script or a URL posing as music opens nothing.
constexpr char MUSIC_FORMATS[] = "flac,wav,ogg,mp3,mov";

// An address of 0 marks a slot not filled yet. The name belongs to whatever was loaded there at
// the time; iop_pc_music_added compares the memory itself before it believes a note.
struct MusicNote {
  u32 addr;
  char name[NAME_BYTES];
};

// Made by add_track and then shared by its decoder thread and the mixer. Whichever side lets go
// last frees it: drop_track when the decoder has finished, otherwise the decoder.
struct MusicTrack {
  s32 key;
  char name[NAME_BYTES];
  char path[PATH_BYTES];
  // Written by the decoder: a chunk pointer before the frame count that
  // covers it (release), read by the mixer after the count (acquire).
  u8 *chunks[MAX_CHUNKS];
  std::atomic<u32> frames;
  // Under own_lock.
  bool decoder_finished;
  bool drop_requested;
  pid_t decoder_pid;  // 0 once the decoder no longer has a child to kill
  // The IOP thread's.
  u32 loop_start, loop_end;
  // The caller's default, which a loop file may override.
  bool once;
  // In decoded frames. A stream's position may run past the decoded count while its decoder is
  // behind.
  u32 pos;
  bool playing, finished;
  float target_gain, gain, volume;
  bool converted;
  // Source frames per output frame in 16.16, and the fraction carried from one output frame to the
  // next.
  u32 rate_step, rate_frac;
  s32 pitch_logged;
};

// note_lock guards the notes, note_next and the stream name. own_lock guards the fields through
// which a track is handed between drop_track and its decoder. The table of tracks has no lock, so
// the functions that walk or change it must not run at the same time.
struct Music {
  pthread_mutex_t note_lock = PTHREAD_MUTEX_INITIALIZER;
  MusicNote notes[NOTES];
  int note_next;
  char stream_name[NAME_BYTES];

  pthread_mutex_t own_lock = PTHREAD_MUTEX_INITIALIZER;
  MusicTrack *tracks[TRACKS];
  // Read at the first track.
  bool settings_read;
  float music_volume;
  bool music_log;
  bool originals;

  std::atomic<u64> bytes;  // chunks of every track, dropped ones too
  std::atomic<int> decoders;
};
Music m;

struct Lock {
  explicit Lock(pthread_mutex_t &mu) : mu_(mu) { pthread_mutex_lock(&mu_); }
  ~Lock() { pthread_mutex_unlock(&mu_); }
  Lock(const Lock &) = delete;
  pthread_mutex_t &mu_;
};

void copy_name(char out[NAME_BYTES], const char *from, size_t n) {
  if (n > NAME_BYTES - 1) n = NAME_BYTES - 1;
  memcpy(out, from, n);
  out[n] = 0;
}

// A colon counts as a separator too, so a device prefix goes as well: "cdrom0:\SND\BGM.SMD;1"
// gives "BGM.SMD;1".
const char *after_separators(const char *path) {
  const char *base = path;
  for (const char *p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  return base;
}

// Game memory, where the engine loads files: the main memory window or the
// program's own data.
bool game_memory(u32 addr, size_t bytes) {
  // Subtracting the size from the end, rather than adding it to the address, cannot wrap. For 32
  // bytes the last address accepted is 0x01FFFFE0.
  if (addr >= EE_RAM_START && addr <= EE_RAM_END - bytes) return true;
  return pc_program_holds((const void *)(uintptr_t)addr, (u32)bytes);
}

float read_volume() {
  const char *text = pc_env_text("ZORV_PC_MUSIC_VOLUME");
  char *end = nullptr;
  const double v = strtod(text, &end);
  // Text without a leading number, a negative value, infinity and NaN all give the default. Values
  // above 1 are kept and amplify; clamp16 then limits the sum.
  if (!text[0] || end == text || !std::isfinite(v) || v < 0) return DEFAULT_VOLUME;
  return (float)v;
}

bool regular_file(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first line of the loop file, or empty when it cannot be read. Opened
// without blocking, so a pipe posing as one is passed over.
std::string read_first_line(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st;
  char buf[LOOP_LINE] = {};
  ssize_t n = 0;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    do {
      // One byte stays free for the terminator. A file that is not regular leaves n at 0 and so
      // reads as an empty line.
      n = read(fd, buf, sizeof buf - 1);
    } while (n < 0 && errno == EINTR);
  }
  close(fd);
  if (n <= 0) return "";
  buf[n] = 0;
  buf[strcspn(buf, "\r\n")] = 0;
  return buf;
}

// The last entry of `dir` named `name` followed by ".loop" (any case).
std::string find_loop_file(const std::string &dir, const char *name) {
  const std::string want = std::string(name) + ".loop";
  std::string found;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (strcasecmp(e->d_name, want.c_str()) == 0) found = dir + "/" + e->d_name;
    closedir(d);
  }
  return found;
}

// The most preferred track file of `name` in `dir`.
bool find_in_dir(const char *dir, const char *name, std::string *path) {
  DIR *d = opendir(dir);
  if (!d) return false;
  int best = -1;
  while (dirent *e = readdir(d)) {
    const int type = track_file_type(e->d_name, name);
    // Only a strictly better type replaces the best so far: with mp3, wav and ogg found in that
    // order, wav wins. Two entries of the same type, differing in case, keep the first one read.
    if (type < 0 || (best >= 0 && type >= best)) continue;
    const std::string p = std::string(dir) + "/" + e->d_name;
    if (!regular_file(p)) continue;  // a folder or a pipe posing as music
    best = type;
    *path = p;
  }
  closedir(d);
  return best >= 0;
}

// The caller must be the last user of the track. The chunks go back to the shared byte count in
// one subtraction.
void free_track(MusicTrack *t) {
  u64 held = 0;
  for (u8 *&c : t->chunks)
    if (c) {
      free(c);
      c = nullptr;
      held += CHUNK_BYTES;
    }
  m.bytes.fetch_sub(held);
  delete t;
}

// A new chunk within the budget of all tracks; null when it would pass it
// or cannot be had.
u8 *take_chunk(bool *over_budget) {
  // The bytes are claimed before the test, so two decoders cannot both take the last room in the
  // budget; a claim that does not fit is given back.
  if (m.bytes.fetch_add(CHUNK_BYTES) + CHUNK_BYTES > MEMORY_BUDGET) {
    m.bytes.fetch_sub(CHUNK_BYTES);
    *over_budget = true;
    return nullptr;
  }
  // The memory is not cleared. The mixer stays below the frame count, so it does not reach the
  // unwritten part.
  u8 *c = (u8 *)malloc(CHUNK_BYTES);
  if (!c) m.bytes.fetch_sub(CHUNK_BYTES);
  return c;
}

bool drop_requested(MusicTrack *t) {
  Lock l(m.own_lock);
  return t->drop_requested;
}

// Thread body: starts ffmpeg, reads 48 kHz stereo 16-bit samples from its pipe into chunks,
// publishes the frame count as it grows, then settles with drop_track who frees the track.
void *decoder(void *arg) {
  MusicTrack *t = (MusicTrack *)arg;
  PcFfInput in;
  PcFfChild child;
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error"};
  bool started = pc_ff_file_input(t->path, MUSIC_FORMATS, &in);
  if (started) {
    pc_ff_add_input(args, in, true);
    args.insert(args.end(), {"-f", "s16le", "-ac", "2", "-ar", "48000", "-"});
    started = pc_ff_start("ffmpeg", args, false, &child);
  }
  if (started) {
    Lock l(m.own_lock);
    t->decoder_pid = child.pid;
    // A drop that came before the child's pid was stored had nothing to kill, so the request is
    // checked again in the same locked step that publishes the pid.
    if (t->drop_requested) kill(child.pid, SIGKILL);
  }
  u64 bytes = 0;
  bool at_end = false, over_budget = false;
  while (started && !drop_requested(t)) {
    const u64 chunk = bytes / CHUNK_BYTES;
    if (chunk >= MAX_CHUNKS) break;
    if (!t->chunks[chunk] && !(t->chunks[chunk] = take_chunk(&over_budget))) break;
    // Pipe reads may be short, so chunk and offset are worked out anew from the byte total. With
    // one-second chunks of 192,000 bytes, a total of 200,000 continues in chunk 1 at offset 8,000.
    const size_t at = (size_t)(bytes % CHUNK_BYTES);
    const ssize_t r = read(child.out_fd, t->chunks[chunk] + at, CHUNK_BYTES - at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      at_end = r == 0;
      break;
    }
    bytes += (u64)r;
    // Four bytes make a frame. The division rounds down, so a frame of which only part has arrived
    // is not shown to the mixer yet.
    t->frames.store((u32)(bytes / 4), std::memory_order_release);
  }
  {
    Lock l(m.own_lock);
    t->decoder_pid = 0;  // from here the pid may be reaped and reused
  }
  if (started) {
    // Only a real end of output is waited for. After a drop, a read error, the length limit or the
    // budget, ffmpeg may still be blocked writing to a full pipe, and waiting for it could last
    // forever.
    if (at_end)
      pc_ff_wait(&child);
    else
      pc_ff_kill(&child);
  }
  if (!drop_requested(t)) {
    const u32 frames = t->frames.load(std::memory_order_relaxed);
    // A track cut by the budget is kept and plays as far as it was decoded.
    if (over_budget) pc_log("music: %s: cut at %.1f s (memory budget)", t->name, (double)frames / RATE);
    if (frames)
      pc_log("music: %s: %.1f s decoded from %s", t->name, (double)frames / RATE, t->path);
    else
      pc_log("music: %s: ffmpeg could not decode %s (is ffmpeg installed?)", t->name, t->path);
  }
  bool dropped;
  {
    Lock l(m.own_lock);
    // Reading the request and setting the finished flag are one locked step. Either drop_track
    // sees the flag and frees the track, or its request is seen here and the decoder does; never
    // both. After this block an undropped track may vanish, so only the local copy is used.
    dropped = t->drop_requested;
    t->decoder_finished = true;
  }
  if (dropped) free_track(t);
  // Counted down last, after any free, because pc_music_reset takes a count of 0 to mean that no
  // decoder touches a track any more.
  m.decoders.fetch_sub(1);
  return nullptr;
}

bool decoder_running(MusicTrack *t) {
  Lock l(m.own_lock);
  return !t->decoder_finished;
}

// Empties the slot first, then frees the track or leaves that to its running decoder. Once the
// request is set and the lock released, the track may be gone at any moment.
void drop_track(int slot) {
  MusicTrack *t = m.tracks[slot];
  m.tracks[slot] = nullptr;
  if (!t) return;
  {
    Lock l(m.own_lock);
    if (!t->decoder_finished) {
      // The decoder frees it; its ffmpeg goes at once, so no read waits.
      t->drop_requested = true;
      if (t->decoder_pid > 0) kill(t->decoder_pid, SIGKILL);
      return;
    }
  }
  free_track(t);
}

void drop_key(s32 key) {
  for (int i = 0; i < TRACKS; ++i)
    if (m.tracks[i] && m.tracks[i]->key == key) drop_track(i);
}

MusicTrack *track_of(s32 key) {
  for (MusicTrack *t : m.tracks)
    if (t && t->key == key) return t;
  return nullptr;
}

bool has_sound(const MusicTrack *t) { return t && t->frames.load(std::memory_order_acquire) > 0; }

// Starts over from the chunks already decoded. The gain of 0 makes the start fade in; playing
// state, target gain and rate are left as they are.
void rewind(MusicTrack *t) {
  t->pos = 0;
  t->rate_frac = 0;
  t->finished = false;
  t->gain = 0;
}

// Needs the track's name and path filled in, and looks only in the folder the track came from.
// With no loop file, or a line that says nothing usable, the caller's choice of once or looping
// stands.
void apply_loop_file(MusicTrack *t) {
  const std::string path = t->path;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string loop = find_loop_file(dir, t->name);
  if (loop.empty()) return;
  const LoopRule rule = parse_loop_line(read_first_line(loop).c_str());
  switch (rule.kind) {
    case LOOP_DEFAULT:
      break;
    case LOOP_ONCE:
      t->once = true;
      break;
    case LOOP_WHOLE:
      t->once = false;
      break;
    case LOOP_TIMES:
      t->once = false;
      t->loop_start = rule.start;
      t->loop_end = rule.end;
      break;
  }
}

int add_track(s32 key, const char *name, const char *kind, bool once) {
  if (!m.settings_read) {
    m.music_volume = read_volume();
    m.music_log = pc_env_flag("ZORV_PC_MUSIC_LOG");
    m.originals = pc_env_flag("ZORV_PC_ORIGINAL_MUSIC");
    m.settings_read = true;
  }
  // Dropped before the search, so a key never has two tracks, and its old track is gone even when
  // no file is found.
  drop_key(key);
  ModDir dirs[MUSIC_DIRS];
  const int n = pc_mod_dirs("music", "ZORV_PC_MUSIC_DIR", dirs, MUSIC_DIRS);
  std::string path;
  bool converted = false;
  for (int i = 0; i < n && path.empty(); ++i) {
    // Folders are tried in order and the first with a match ends the search, even if a later one
    // holds a more preferred type.
    if (dirs[i].original && !m.originals) continue;
    if (find_in_dir(dirs[i].path, name, &path)) converted = dirs[i].original;
  }
  if (path.empty()) {
    if (m.music_log || key != STREAM_KEY)
      pc_log("music: %s %s; replace it with %s/%s.flac", kind, name, n > 0 ? dirs[0].path : "mods/music", name);
    return 0;
  }
  int slot = 0;
  while (slot < TRACKS && m.tracks[slot]) ++slot;
  if (slot == TRACKS) {
    pc_log("music: %s: too many replacement tracks loaded at once; using the original", name);
    return 0;
  }
  // The terminator needs a byte as well, so 511 characters is the longest path that fits.
  if (path.size() >= PATH_BYTES) {
    pc_log("music: %s: the path of %s is too long; using the original", name, path.c_str());
    return 0;
  }
  MusicTrack *t = new MusicTrack{};
  t->key = key;
  t->once = once;
  t->converted = converted;
  t->volume = converted ? 1.0f : m.music_volume;
  t->rate_step = UNIT_STEP;
  copy_name(t->name, name, strlen(name));
  memcpy(t->path, path.c_str(), path.size() + 1);
  apply_loop_file(t);
  // Counted before the thread exists, as a quick decoder could otherwise count itself down first.
  // If the thread does not start, the track has no chunks and no other user, so a plain delete is
  // enough.
  m.decoders.fetch_add(1);
  if (!pc_thread_start_detached(decoder, t)) {
    m.decoders.fetch_sub(1);
    delete t;
    return 0;
  }
  m.tracks[slot] = t;
  if (!converted)
    pc_log("music: %s %s %s %s", kind, name, "replaced by", t->path);
  else if (key != STREAM_KEY || m.music_log)
    pc_log("music: %s %s %s %s", kind, name, "plays the converted", t->path);
  return 1;
}

inline s16 clamp16(s32 v) { return (s16)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// One track into the block. Unit-rate runs inside a chunk go without a
// check per frame.
void mix_track(MusicTrack *t, s16 *out, s32 n) {
  const bool running = decoder_running(t);  // before the count: a finished count is final
  const u32 decoded = t->frames.load(std::memory_order_acquire);
  // A loop end counts only once it has been decoded. One beyond the end of the track never
  // applies, and the track then loops at its real end.
  const bool loop_applies = t->loop_end && t->loop_end <= decoded;
  const u32 end = loop_applies ? t->loop_end : decoded;
  const float target = t->playing ? t->target_gain * t->volume : 0.0f;
  float gain = t->gain;
  u32 pos = t->pos;
  s32 i = 0;
  while (i < n) {
    if (pos >= end) {
      if (t->key == STREAM_KEY && running && pos >= decoded) {
        // The stream goes on in the game: keep its time while data comes.
        gain += (target - gain) * SMOOTHING;
        ++pos;
        ++i;
        continue;
      }
      // The rest of the block gets nothing from this track, and position and gain stay put, so it
      // resumes at the same frame in a later block.
      if (running && !loop_applies) break;  // wait for more data
      if (t->once) {
        t->finished = true;
        break;
      }
      // Nothing was decoded and nothing more will come; jumping back to frame 0 would repeat
      // forever.
      if (end == 0) break;
      // A loop start at or beyond the end falls back to the beginning: a start of 10 s in an 8 s
      // track plays from 0.
      pos = t->loop_start < end ? t->loop_start : 0;
      t->rate_frac = 0;
    }
    // With 48,000 frames to a chunk, frame 100,000 is frame 4,000 of chunk 2.
    const u32 off = pos % CHUNK_FRAMES;
    const s16 *src = (const s16 *)t->chunks[pos / CHUNK_FRAMES] + (size_t)off * 2;
    s16 *dst = out + (size_t)i * 2;
    if (t->rate_step == UNIT_STEP) {
      // A run stops at the nearest of the track or loop end, the chunk's edge and the block's end.
      // The position is below the end here, so a run has at least one frame.
      u32 run = end - pos;
      if (run > CHUNK_FRAMES - off) run = CHUNK_FRAMES - off;
      if (run > (u32)(n - i)) run = (u32)(n - i);
      if (gain + (target - gain) * SMOOTHING == gain) {
        // Settled: the step would change nothing, so it is left out.
        for (u32 k = 0; k < run; ++k) {
          dst[2 * k] = clamp16(dst[2 * k] + (s32)((float)src[2 * k] * gain));
          dst[2 * k + 1] = clamp16(dst[2 * k + 1] + (s32)((float)src[2 * k + 1] * gain));
        }
      } else {
        for (u32 k = 0; k < run; ++k) {
          gain += (target - gain) * SMOOTHING;
          dst[2 * k] = clamp16(dst[2 * k] + (s32)((float)src[2 * k] * gain));
          dst[2 * k + 1] = clamp16(dst[2 * k + 1] + (s32)((float)src[2 * k + 1] * gain));
        }
      }
      pos += run;
      i += (s32)run;
    } else {
      // At another rate the earlier source frame is taken without interpolation. A step of 0x8000
      // plays each frame twice: the fraction goes to 0x8000, then carries into the position. An
      // overshoot of the end is caught at the top of the loop.
      gain += (target - gain) * SMOOTHING;
      dst[0] = clamp16(dst[0] + (s32)((float)src[0] * gain));
      dst[1] = clamp16(dst[1] + (s32)((float)src[1] * gain));
      const u32 f = t->rate_frac + t->rate_step;
      pos += f >> 16;
      t->rate_frac = f & 0xFFFF;
      ++i;
    }
  }
  t->gain = gain;
  t->pos = pos;
}

}  // namespace

namespace pc_music {

LoopRule parse_loop_line(const char *line) {
  LoopRule s = {LOOP_DEFAULT, 0, 0};
  if (!line) return s;
  // Only the first four letters are compared, and in lower case: "once more" counts, while "Once"
  // ends up as the default.
  if (strncmp(line, "once", 4) == 0) {
    s.kind = LOOP_ONCE;
    return s;
  }
  if (strncmp(line, "loop", 4) == 0) {
    s.kind = LOOP_WHOLE;
    return s;
  }
  double a = 0, b = 0;
  // "12.5 60" gives frames 600,000 to 2,880,000. "12.5" alone, or "30 10" whose end is not after
  // its start, gives an end of 0, which means loop at the end of the track.
  const int got = sscanf(line, "%lf %lf", &a, &b);
  if (got < 1) return s;
  // NaN fails every comparison: no start, no end.
  const double start = a > 0 ? (a < MAX_SECONDS ? a : MAX_SECONDS) : 0;
  const double end = got == 2 && b > start ? (b < MAX_SECONDS ? b : MAX_SECONDS) : 0;
  s.kind = LOOP_TIMES;
  s.start = (u32)llround(start * RATE);
  s.end = end > start ? (u32)llround(end * RATE) : 0;
  return s;
}

int track_file_type(const char *entry, const char *name) {
  const size_t n = strlen(name);
  // The rest after the name must be one dot and a known type: for "bgm01", "BGM01.FLAC" gives 0
  // but "bgm01.old.flac" gives -1.
  if (!n || strncasecmp(entry, name, n) != 0 || entry[n] != '.') return -1;
  for (int i = 0; i < (int)(sizeof music_types / sizeof *music_types); ++i)
    if (strcasecmp(entry + n + 1, music_types[i]) == 0) return i;
  return -1;
}

bool smd_note_name(const char *path, char out[NAME_BYTES]) {
  const char *dot = strrchr(path, '.');
  // Compares four characters only, so a version suffix as in "BGM.SMD;1" is accepted.
  if (!dot || strncasecmp(dot, ".SMD", 4) != 0) return false;
  const char *base = after_separators(path);
  // The first test refuses an empty name and a dot that belongs to a folder. Names that are too
  // long are refused, not cut, and the output is left untouched.
  if (base >= dot || dot - base > NAME_BYTES - 1) return false;
  const size_t n = (size_t)(dot - base);
  for (size_t i = 0; i < n; ++i) out[i] = (char)toupper((unsigned char)base[i]);
  out[n] = 0;
  return true;
}

void stream_base_name(const char *path, char out[NAME_BYTES]) {
  const char *base = after_separators(path);
  // Searched from the base name on, so a dot in a folder's name does not cut it.
  const char *dot = strrchr(base, '.');
  copy_name(out, base, dot ? (size_t)(dot - base) : strlen(base));
}

bool track_view_for_tests(int slot, TrackView *v) {
  if (slot < 0 || slot >= TRACKS || !m.tracks[slot]) return false;
  const MusicTrack *t = m.tracks[slot];
  *v = TrackView{};
  v->key = t->key;
  memcpy(v->name, t->name, sizeof v->name);
  memcpy(v->path, t->path, sizeof v->path);
  v->frames = t->frames.load(std::memory_order_acquire);
  {
    Lock l(m.own_lock);
    v->decoder_finished = t->decoder_finished;
  }
  v->loop_start = t->loop_start;
  v->loop_end = t->loop_end;
  v->once = t->once;
  v->pos = t->pos;
  v->playing = t->playing;
  v->finished = t->finished;
  v->target_gain = t->target_gain;
  v->gain = t->gain;
  v->volume = t->volume;
  v->converted = t->converted;
  v->rate_step = t->rate_step;
  return true;
}

int slot_of_for_tests(s32 key) {
  for (int i = 0; i < TRACKS; ++i)
    if (m.tracks[i] && m.tracks[i]->key == key) return i;
  return -1;
}

bool wait_decoded_for_tests(int slot, int timeout_ms) {
  for (int waited = 0;; waited += 2) {
    if (slot < 0 || slot >= TRACKS || !m.tracks[slot]) return false;
    if (!decoder_running(m.tracks[slot])) return true;
    if (waited >= timeout_ms) return false;
    timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
  }
}

std::string noted_stream_for_tests(void) {
  Lock l(m.note_lock);
  return m.stream_name;
}

int decoders_for_tests(void) { return m.decoders.load(); }

u64 decoded_bytes_for_tests(void) { return m.bytes.load(); }

}  // namespace pc_music

void pc_music_reset(void) {
  for (int i = 0; i < TRACKS; ++i) drop_track(i);
  // Dropped tracks are freed by their own decoders, so this waits for them, polling every 2 ms for
  // about 30 seconds at most.
  for (int waited = 0; m.decoders.load() > 0 && waited < 30000; waited += 2) {
    timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
  }
  Lock l(m.note_lock);
  memset(m.notes, 0, sizeof m.notes);
  m.note_next = 0;
  m.stream_name[0] = 0;
  m.settings_read = false;
}

extern "C" {

void pc_audio_note_file(const char *path, const void *data) {
  if (!path || !data) return;
  char name[NAME_BYTES];
  const u32 addr = (u32)(uintptr_t)data;
  // The address must lie in game memory because iop_pc_music_added reads 32 bytes there later.
  // When the ring is full, the oldest note is overwritten.
  if (!smd_note_name(path, name) || !game_memory(addr, SIGNATURE)) return;
  Lock l(m.note_lock);
  MusicNote &note = m.notes[m.note_next];
  note.addr = addr;
  memcpy(note.name, name, sizeof name);
  m.note_next = (m.note_next + 1) % NOTES;
}

void pc_audio_note_stream(const char *path) {
  char name[NAME_BYTES] = {};
  if (path) stream_base_name(path, name);
  Lock l(m.note_lock);
  memcpy(m.stream_name, name, sizeof name);
}

s32 iop_pc_music_added(s32 id, const void *data) {
  char name[NAME_BYTES] = {};
  if (data) {
    Lock l(m.note_lock);
    // Walks from the newest note to the oldest, so the latest name wins if several match; adding
    // NOTES keeps the index from going negative.
    for (int k = 1; k <= NOTES && !name[0]; ++k) {
      const MusicNote &note = m.notes[(m.note_next - k + NOTES) % NOTES];
      if (note.addr && memcmp((const void *)(uintptr_t)note.addr, data, SIGNATURE) == 0)
        memcpy(name, note.name, sizeof name);
    }
  }
  // A sequence without a matching note is still replaceable by its number: id 5 looks for "seq5".
  if (!name[0]) snprintf(name, sizeof name, "seq%d", (int)id);
  // Muted only once there is sound to stand in: a failing ffmpeg leaves the
  // game's own music playing.
  return add_track(id, name, "sequence", false) && has_sound(track_of(id)) ? 1 : 0;
}

void iop_pc_music_start(s32 id) {
  if (MusicTrack *t = track_of(id)) rewind(t);
}

void iop_pc_music_disposed(s32 id) { drop_key(id); }

// The answer can change from 0 to 1 after the sequence was added, when the decoder delivers its
// first frames.
s32 iop_pc_music_replaced(s32 id) { return has_sound(track_of(id)) ? 1 : 0; }

void iop_pc_music_state(s32 key, s32 playing, s32 gain) {
  MusicTrack *t = track_of(key);
  if (!t) return;
  t->playing = playing != 0;
  // A gain of 16384 becomes 0.5, and negative values count as silence. The mixer moves towards it
  // gradually.
  t->target_gain = (float)(gain > 0 ? gain : 0) / FULL_GAIN;
}

s32 iop_pc_stream_started(void) {
  char name[NAME_BYTES];
  {
    Lock l(m.note_lock);
    // Copied out so that the folder search in add_track runs without the lock.
    memcpy(name, m.stream_name, sizeof name);
  }
  if (!name[0] || !add_track(STREAM_KEY, name, "stream", true)) return 0;
  rewind(track_of(STREAM_KEY));
  return 1;
}

void iop_pc_stream_stopped(void) { drop_key(STREAM_KEY); }

void iop_pc_stream_pitch(s32 pitch) {
  MusicTrack *t = track_of(STREAM_KEY);
  // Only a converted original follows the game's pitch; a replacement keeps its own speed.
  if (!t || !t->converted || pitch <= 0) return;
  if (pitch > MAX_PITCH) pitch = MAX_PITCH;
  // 0x1000 becomes 0x10000, one source frame per output frame; the cap of 0x3FFF stays just under
  // four.
  t->rate_step = (u32)pitch << 4;
  if (pitch != UNIT_PITCH && pitch != t->pitch_logged) {
    t->pitch_logged = pitch;
    pc_log("music: stream %s plays at pitch %d (%d Hz)", t->name, (int)pitch, (int)(pitch * (s32)RATE >> 12));
  }
}

void pc_music_mix(s16 *frames, s32 n) {
  for (MusicTrack *t : m.tracks) {
    // A stopped track is still mixed until its gain has faded below the audible limit, so it does
    // not end with a click.
    if (!t || t->finished || (!t->playing && t->gain < AUDIBLE)) continue;
    mix_track(t, frames, n);
  }
}

}  // extern "C"

void pc_music_init(void) { spu2_set_music_mixer(pc_music_mix); }
