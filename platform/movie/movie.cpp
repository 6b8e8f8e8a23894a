// The full-screen movie player: finding the movie, probing it, the ffmpeg
// decoder with its video and sound readers, the play clock, mixing,
// presentation and the picture written into game memory.
#include "platform/movie/movie.h"

#include <SDL2/SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/thread.h"
#include "platform/core/whole_file.h"
#include "platform/gs/gif_record.h"
#include "platform/io/autosave.h"
#include "platform/io/disc.h"
#include "platform/io/window.h"
#include "platform/core/ffmpeg.h"
#include "platform/movie/movie_internal.h"
#include "platform/sound/spu2.h"

using namespace pc_movie;

namespace {

constexpr double ALIVE_SECONDS = 0.15;  // longer between plays: paused
constexpr int SHOT_EVERY = 90;
constexpr int PROBE_TIMEOUT_MS = 15000;
constexpr size_t PROBE_OUTPUT = 1024;
// A multiple of 4, the size of one 16-bit stereo frame.
constexpr size_t SOUND_READ = 16384;
constexpr int VIDEO_PIPE_BYTES = 1 << 20;
constexpr int MOD_DIRS = 3;
constexpr int MAX_TARGET = 4096;  // pc_movie_ps2_frame's destination, per side
constexpr double CONSOLE_ASPECT = 4.0 / 3.0;
// An alpha byte of 0x80 over zero colour, so on its own this is also the black of the borders.
constexpr u32 OPAQUE_ALPHA_128 = 0x80000000u;

// The order is the preference when one folder holds several files for the same movie.
const char *const movie_exts[] = {".mp4", ".mkv", ".webm", ".mov", ".m4v", ".avi"};

// The one movie being played. The reader threads fill the picture slots and the sound ring,
// pc_movie_play moves due pictures to `display`, pc_movie_mix drains the sound and the presenters
// show `display`. What these threads share while the movie runs is changed under `lock`, and
// `cond` is signalled when a ring gains data or room, or when the movie stops.
struct Player {
  int running;
  PcFfChild dec;  // pid, video pipe (out_fd), sound pipe (fd3)
  int width, height;
  int has_sound;
  int disc_sound;
  double fps;
  double aspect;
  pthread_t video_thread, sound_thread;
  bool video_started, sound_started;

  pthread_mutex_t lock;
  pthread_cond_t cond;
  u8 *slot[RING_FRAMES];
  int slot_frame[RING_FRAMES];
  // The filled slots are the `count` ones from `head` on, wrapping round. next_frame numbers
  // pictures from 0 in decoding order.
  int head, count, next_frame;
  int video_eof;
  // The picture on show. It outlives pc_movie_close and is freed when the next movie installs its
  // own.
  u8 *display;
  int display_frame;
  // Set when `display` changes and cleared by the presenter that uploads it, so an unchanged
  // picture is not uploaded again.
  int display_new;
  u8 *sound_ring;
  // Both in bytes: where the oldest sound starts and how much is waiting.
  u32 sound_read, sound_fill;
  int sound_done;
  // Counted in stereo frames of 48 kHz; this is the play clock of a movie with sound.
  u64 sound_played;
  // Seconds played, summed from the time between calls to pc_movie_play; the play clock of a
  // silent movie.
  double clock;
  timespec last_play;
  int plays;

  bool end_shot;
  std::vector<int> col_src;  // pc_movie_ps2_frame's column map (game thread)
  // The present loop's texture.
  SDL_Texture *mv_tex;
  SDL_Renderer *mv_tex_ren;
  int mv_tex_w, mv_tex_h;
};

Player mv = [] {
  Player p{};
  p.lock = PTHREAD_MUTEX_INITIALIZER;
  p.cond = PTHREAD_COND_INITIALIZER;
  // Frame 0 is a real picture, so -1 stands for none shown yet.
  p.display_frame = -1;
  return p;
}();
PssSource pss = {-1, 0, 0};
std::atomic<u32> closed_count{0};
// The game draws the frames itself (into its own picture): the presenters
// show the game's screen, which holds them under what it prints over them.
std::atomic<bool> drawn_by_game{false};
void (*clock_hook)(timespec *);
void (*present_tap)(SDL_Renderer *);

// Holds the player's lock for a scope. The mutex is not recursive, so code that already holds it
// must not call a function that makes another Lock.
struct Lock {
  Lock() { pthread_mutex_lock(&mv.lock); }
  ~Lock() { pthread_mutex_unlock(&mv.lock); }
  Lock(const Lock &) = delete;
};

void now(timespec *t) {
  if (clock_hook)
    clock_hook(t);
  else
    clock_gettime(CLOCK_MONOTONIC, t);
}

double seconds_between(const timespec &a, const timespec &b) {
  // The nanosecond part may be negative: from 1.9 s to 2.1 s is 1 - 0.8 = 0.2.
  return (double)(b.tv_sec - a.tv_sec) + (double)(b.tv_nsec - a.tv_nsec) / 1e9;
}

// Four bytes a pixel, widened before multiplying.
size_t frame_bytes() { return (size_t)mv.width * (size_t)mv.height * 4; }

// Under the lock.
bool alive() {
  // Before the first play, last_play still belongs to an earlier movie or is zero, so its age
  // means nothing.
  if (!mv.running || mv.plays < 1) return false;
  timespec t;
  now(&t);
  return seconds_between(mv.last_play, t) < ALIVE_SECONDS;
}

bool contains_nocase(const char *text, const char *part) {
  const size_t n = strlen(part);
  // Tries each start position; the comparison stops at the terminator, so a short tail is not read
  // past.
  for (; *text; ++text)
    if (strncasecmp(text, part, n) == 0) return true;
  return false;
}

bool regular_file(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool movie_log_on() { return pc_trace || pc_env_flag("ZORV_PC_MOVIE_LOG"); }

const char *shot_dir() {
  // Read from the environment once and kept, so the returned pointer stays valid.
  static const std::string dir = pc_env_text("ZORV_PC_SHOT_DIR");
  return dir.c_str();
}

// The replacement file for the base name: the folders in their order, in
// each the extensions in theirs, never the directory's order.
bool find_replacement(const std::string &base, std::string *file) {
  ModDir dirs[MOD_DIRS];
  const int n = pc_mod_dirs("movies", "ZORV_PC_MOVIE_DIR", dirs, MOD_DIRS);
  for (int i = 0; i < n; ++i) {
    DIR *d = opendir(dirs[i].path);
    if (!d) continue;
    std::vector<std::string> names;
    while (dirent *e = readdir(d))
      if (is_movie_entry(e->d_name, base)) names.push_back(e->d_name);
    closedir(d);
    for (const char *ext : movie_exts) {
      for (const std::string &name : names) {
        // is_movie_entry has already matched the base name, so what follows it is the whole
        // extension.
        if (strcasecmp(name.c_str() + base.size(), ext) != 0) continue;
        std::string path = std::string(dirs[i].path) + "/" + name;
        if (!regular_file(path)) continue;  // a folder or a pipe posing as a movie
        *file = path;
        return true;
      }
    }
  }
  return false;
}

// The movie's byte range on the image; false when it is not there.
bool disc_range(u32 sector, s32 size, u64 *start, u64 *end) {
  // Sector 0 or an empty size means that the caller gave no place on the disc.
  if (sector == 0 || size < 1) return false;
  struct stat st;
  if (stat(pc_iso_path(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *start = (u64)sector * PC_ISO_SECTOR;
  if (*start >= (u64)st.st_size) return false;
  *end = *start + (u64)size;
  // A range that runs past the image is cut at its end; one that starts past it was refused above.
  if (*end > (u64)st.st_size) *end = (u64)st.st_size;
  return true;
}

bool probe_picture(const PcFfInput &in, Probe *p) {
  std::vector<std::string> args = {"ffprobe", "-v", "error"};
  args.insert(args.end(), {"-protocol_whitelist", in.protocols, "-format_whitelist", in.formats});
  args.insert(args.end(), {"-select_streams", "v:0", "-show_entries",
                           "stream=width,height,avg_frame_rate,r_frame_rate,sample_aspect_ratio,display_aspect_ratio",
                           "-of", "default=nw=1", in.url});
  char out[PROBE_OUTPUT];
  // The options print one key=value line per entry, the form that parse_probe reads.
  if (pc_ff_capture("ffprobe", args, out, sizeof out, PROBE_TIMEOUT_MS) != 0) return false;
  return parse_probe(out, p);
}

bool probe_sound(const PcFfInput &in) {
  std::vector<std::string> args = {"ffprobe", "-v", "error"};
  args.insert(args.end(), {"-protocol_whitelist", in.protocols, "-format_whitelist", in.formats});
  args.insert(args.end(), {"-select_streams", "a:0", "-show_entries", "stream=codec_name", "-of", "csv=p=0", in.url});
  char out[PROBE_OUTPUT];
  // ffprobe also succeeds on a file without sound but then prints nothing, so the output has to be
  // looked at too.
  return pc_ff_capture("ffprobe", args, out, sizeof out, PROBE_TIMEOUT_MS) == 0 && out[0] != 0;
}

void *video_reader(void *) {
  // Read without the lock: pc_movie_open sets the decoder and the size before it starts this
  // thread, and they stay until pc_movie_close has joined it.
  const int fd = mv.dec.out_fd;
  const size_t bytes = frame_bytes();
  for (;;) {
    int at;
    {
      Lock l;
      while (mv.running && mv.count == RING_FRAMES) pthread_cond_wait(&mv.cond, &mv.lock);
      if (!mv.running) return nullptr;
      // The first free slot. When play drops a picture, head goes up by one and count down by one,
      // so this position stays right while the lock is released for the read.
      at = (mv.head + mv.count) % RING_FRAMES;
    }
    // Play only drops from the head, so this slot stays outside the ring.
    if (!pc_ff_read_full(fd, mv.slot[at], bytes)) {
      Lock l;
      // Without this flag pc_movie_play could not tell a finished movie from a slow decoder.
      mv.video_eof = 1;
      pthread_cond_broadcast(&mv.cond);
      return nullptr;
    }
    Lock l;
    // The picture is entered only now that it is complete; its number divided by fps is the time
    // it is due.
    mv.slot_frame[at] = mv.next_frame++;
    ++mv.count;
    pthread_cond_broadcast(&mv.cond);
  }
}

void *audio_reader(void *) {
  const int fd = mv.dec.fd3;
  static_assert(SOUND_READ % 4 == 0);
  std::vector<u8> buf(SOUND_READ);
  for (;;) {
    ssize_t r = read(fd, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    // ring_push fails when the movie is being closed; that ends the thread just as the end of the
    // pipe does.
    if (r <= 0 || !ring_push(buf.data(), (size_t)r)) break;
  }
  // Reached on each way out of the loop, since the end of a movie with sound waits for sound_done.
  sound_reader_done();
  return nullptr;
}

// Frees the rings but not the display. The readers write here, so they must be joined or not yet
// started. The pointers are nulled, which makes a second call harmless.
void free_buffers() {
  for (u8 *&s : mv.slot) {
    free(s);
    s = nullptr;
  }
  free(mv.sound_ring);
  mv.sound_ring = nullptr;
}

void write_shot() {
  const char *dir = shot_dir();
  if (!dir[0] || mv.display_frame < 0 || !mv.display) return;
  char path[1200];
  snprintf(path, sizeof path, "%s/movie_%05d.ppm", dir, mv.display_frame);
  const size_t pixels = (size_t)mv.width * mv.height;
  std::vector<u8> rgb(pixels * 3);
  // Drops the fourth byte of each pixel, as a PPM holds only red, green and blue.
  for (size_t i = 0; i < pixels; ++i) memcpy(&rgb[i * 3], mv.display + i * 4, 3);
  // Whole or not at all: the program may end while a shot is written.
  pc_whole_write_ppm(path, rgb.data(), mv.width, mv.height);
}

// Everything open() set up, when it fails part way.
void abandon(PcFfChild *dec) {
  // The child is still open()'s own at this point. Picture buffers not yet handed to the player
  // are freed by open() itself.
  if (dec->pid) pc_ff_kill(dec);
  if (pss.fd >= 0) close(pss.fd);
  pss.fd = -1;
  Lock l;
  mv.running = 0;
  free_buffers();
}

bool start_thread(pthread_t *t, void *(*fn)(void *), void *arg) { return pc_pthread_create(t, nullptr, fn, arg) == 0; }

// Centres the largest rectangle of the given aspect inside w x h. A 4:3 picture on 1920 x 1080
// would need a height of 1440, so the height is held at 1080, the width becomes 1440 and x is 240.
void fit(int w, int h, double aspect, SDL_Rect *r) {
  const int fh = (int)(w / aspect + 0.5);
  if (fh > h) {
    r->h = h;
    r->w = (int)(h * aspect + 0.5);
  } else {
    r->w = w;
    r->h = fh;
  }
  r->x = (w - r->w) / 2;
  r->y = (h - r->h) / 2;
}

}  // namespace

namespace pc_movie {

// Copies the value of the first line that starts with the key, cut to 63 characters or to what
// `out` holds. Matching at line starts keeps "width=" from being found inside a longer key.
bool field(const char *text, const char *key, char *out, size_t cap) {
  const size_t klen = strlen(key);
  for (const char *line = text; line && *line;) {
    if (strncmp(line, key, klen) == 0) {
      const char *v = line + klen;
      size_t n = strcspn(v, "\r\n");
      if (n > 63) n = 63;
      if (n > cap - 1) n = cap - 1;
      memcpy(out, v, n);
      out[n] = 0;
      return true;
    }
    line = strchr(line, '\n');
    if (line) ++line;
  }
  return false;
}

// "30000/1001" gives about 29.97 and "16:9" about 1.78. Text that is not two positive numbers,
// such as "N/A" or "0/0", gives 0, which the callers take as unknown.
double parse_ratio(const char *text) {
  static const char *const forms[] = {"%lf/%lf", "%lf:%lf"};
  for (const char *form : forms) {
    double a = 0, b = 0;
    if (sscanf(text, form, &a, &b) == 2 && std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0) return a / b;
  }
  return 0;
}

bool parse_probe(const char *text, Probe *p) {
  char v[64];
  long w = 0, h = 0;
  if (!field(text, "height=", v, sizeof v)) return false;
  h = strtol(v, nullptr, 10);
  if (field(text, "width=", v, sizeof v)) w = strtol(v, nullptr, 10);
  constexpr long MAX_SIDE = 1 << 16;
  // The result is written only after this test, so a failed parse leaves *p as it was.
  if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE) return false;
  p->width = (int)w;
  p->height = (int)h;

  double fps = field(text, "avg_frame_rate=", v, sizeof v) ? parse_ratio(v) : 0;
  // The average rate may be missing or absurd, as with "0/0". The stream's base rate is tried
  // next, and 29.97 is used when neither lies above 0 and up to 120. The negated test also catches
  // a NaN.
  if (!(fps > 0 && fps <= 120)) fps = field(text, "r_frame_rate=", v, sizeof v) ? parse_ratio(v) : 0;
  if (!(fps > 0 && fps <= 120)) fps = 30000.0 / 1001.0;
  p->fps = fps;

  // The display ratio wins when known; otherwise the pixel shape corrects the plain size: 720x480
  // with 8:9 pixels is 1.5 * 0.889 = 1.333.
  const double dar = field(text, "display_aspect_ratio=", v, sizeof v) ? parse_ratio(v) : 0;
  const double sar = field(text, "sample_aspect_ratio=", v, sizeof v) ? parse_ratio(v) : 0;
  double aspect;
  if ((w == 512 || w == 640) && h <= 512)
    aspect = CONSOLE_ASPECT;  // a console-sized picture, whatever its stream says
  else if (dar > 0)
    aspect = dar;
  else
    aspect = (double)w / (double)h * (sar > 0 ? sar : 1.0);
  // Stream data: an absurd ratio would leave nothing to draw.
  if (aspect < 0.1) aspect = 0.1;
  if (aspect > 10) aspect = 10;
  p->aspect = aspect;
  return true;
}

void fit_decode_size(int width, int height, int *out_w, int *out_h) {
  *out_w = width;
  *out_h = height;
  if (width <= MAX_WIDTH && height <= MAX_HEIGHT) return;
  // The smaller factor is used for both sides, so both fit and the proportions stay. The clamps
  // below cover rounding and keep a very thin picture at least one pixel wide.
  const double s = std::fmin((double)MAX_WIDTH / width, (double)MAX_HEIGHT / height);
  *out_w = std::max(1, std::min(MAX_WIDTH, (int)(width * s + 0.5)));
  *out_h = std::max(1, std::min(MAX_HEIGHT, (int)(height * s + 0.5)));
}

// Takes the name after the last separator up to the first dot or semicolon:
// "cdrom0:\MOVIE\OP.PSS;1" gives "OP". A null path gives an empty name.
std::string base_name(const char *path) {
  if (!path) return "";
  const char *s = path;
  for (const char *c = path; *c; ++c)
    if (*c == '/' || *c == '\\' || *c == ':') s = c + 1;
  size_t n = strcspn(s, ".;");
  if (n > 63) n = 63;
  return std::string(s, n);
}

bool is_movie_entry(const char *entry, const std::string &base) {
  if (strncasecmp(entry, base.c_str(), base.size()) != 0) return false;
  // The rest must be exactly one extension: for the base "op", "OP.MP4" matches but "op2.mp4" and
  // "op.en.mp4" do not.
  const char *rest = entry + base.size();
  for (const char *ext : movie_exts)
    if (strcasecmp(rest, ext) == 0) return true;
  return false;
}

// Copies all the bytes into the sound ring, waiting whenever it is full; false when the movie
// stopped first. The lock is taken anew for each piece, so the mixer can drain between them.
bool ring_push(const void *data, size_t bytes) {
  const u8 *src = (const u8 *)data;
  while (bytes) {
    Lock l;
    while (mv.running && mv.sound_fill == SOUND_RING_BYTES) pthread_cond_wait(&mv.cond, &mv.lock);
    if (!mv.running) return false;
    const u32 at = (mv.sound_read + mv.sound_fill) % SOUND_RING_BYTES;
    // A piece ends at the end of the buffer, at the free space or at the data, whichever comes
    // first. With 100 bytes left before the wrap and 300 to store in an emptier ring, 100 go in
    // now and 200 at the start on the next pass.
    size_t n = SOUND_RING_BYTES - at;
    if (n > SOUND_RING_BYTES - mv.sound_fill) n = SOUND_RING_BYTES - mv.sound_fill;
    if (n > bytes) n = bytes;
    memcpy(mv.sound_ring + at, src, n);
    mv.sound_fill += (u32)n;
    src += n;
    bytes -= n;
    pthread_cond_broadcast(&mv.cond);
  }
  return true;
}

bool movie_running(void) {
  Lock l;
  return mv.running != 0;
}

void sound_reader_done(void) {
  Lock l;
  mv.sound_done = 1;
  // Wakes whoever waits on the player's state, as each change of it here does.
  pthread_cond_broadcast(&mv.cond);
}

}  // namespace pc_movie

extern "C" {

void pc_movie_init(void) {
  // The mixer and presenter may stay registered between movies: with none playing, the mixer adds
  // nothing.
  spu2_set_movie_mixer(pc_movie_mix);
  pc_video_set_movie_present(pc_movie_present);
  gs_record_set_movie_count(pc_movies_closed);
}

// Returns 0 once the readers run and -1 when the movie is skipped. A replacement file is looked
// for first, then the byte range on the disc image.
int pc_movie_open(const char *path, u32 sector, s32 size) {
  // There is one player and one PssSource, so the previous movie must be gone before either is
  // filled again.
  pc_movie_close();
  if (!path) path = "";
  const std::string base = base_name(path);
  pss.fd = -1;
  if (theatre_movie_opened(path)) {
    pc_log("movie: %s skipped (Dadud Ezuzuro in-game scene)", path);
    return -1;
  }
  const bool ipu = contains_nocase(path, ".ipu");
  // .ipu movies are played even when skipping is on.
  if (pc_env_flag("ZORV_PC_SKIP_MOVIES") && !ipu) {
    pc_log("movie: %s skipped (ZORV_PC_SKIP_MOVIES)", path);
    return -1;
  }

  std::string file;
  PcFfInput in;
  bool from_disc = false;
  if (find_replacement(base, &file)) {
    // A replacement that cannot be used ends the attempt; the disc's version is not tried in its
    // place.
    if (!pc_ff_file_input(file.c_str(), PC_FF_MOVIE_FORMATS, &in)) {
      pc_log("movie: %s: ffprobe cannot read %s (is ffmpeg installed?); skipped", path, file.c_str());
      return -1;
    }
  } else {
    u64 start = 0, end = 0;
    if (!disc_range(sector, size, &start, &end) ||
        !pc_ff_range_input(pc_iso_path(), start, end, ipu ? PC_FF_DISC_IPU_FORMATS : PC_FF_DISC_MPEG_FORMATS,
                           &in)) {
      pc_log("movie: %s: no file in mods/*/movies and not on the disc image; skipped", path);
      return -1;
    }
    from_disc = true;
    pss.start = start;
    pss.end = end;
    // Kept open for the disc's own sound track, which pss_audio_reader reads itself when ffprobe
    // finds no sound stream.
    if (!ipu) pss.fd = open(pc_iso_path(), O_RDONLY | O_CLOEXEC);
  }

  PcFfChild dec;
  Probe probe;
  if (!probe_picture(in, &probe)) {
    pc_log("movie: %s: ffprobe cannot read %s (is ffmpeg installed?); skipped", path, in.url.c_str());
    abandon(&dec);
    return -1;
  }
  // Must be known before the command is built: ffmpeg fails when told to map a sound stream that
  // does not exist.
  const bool decoder_sound = probe_sound(in);
  int w, h;
  fit_decode_size(probe.width, probe.height, &w, &h);
  if (w != probe.width || h != probe.height)
    pc_log("movie: %s: %dx%d scaled down to %dx%d", base.c_str(), probe.width, probe.height, w, h);

  // Five pictures and the sound ring, counted in 64 bits: a 32-bit process.
  const u64 picture = (u64)w * (u64)h * 4;
  u8 *slots[RING_FRAMES] = {};
  u8 *display = nullptr, *ring = nullptr;
  // Refuses sizes that would not fit a size_t before the casts below could cut them short.
  bool allocated = picture * (RING_FRAMES + 1) + SOUND_RING_BYTES < (u64)SIZE_MAX / 2;
  // Stops at the first failure. The remaining slots stay null, which free() accepts.
  for (int i = 0; allocated && i < RING_FRAMES; ++i) allocated = (slots[i] = (u8 *)malloc((size_t)picture)) != nullptr;
  allocated = allocated && (display = (u8 *)calloc(1, (size_t)picture)) != nullptr &&
              (ring = (u8 *)malloc(SOUND_RING_BYTES)) != nullptr;
  if (!allocated) {
    pc_log("movie: %s: no memory for %dx%d frames; skipped", path, w, h);
    for (u8 *s : slots) free(s);
    free(display);
    free(ring);
    abandon(&dec);
    return -1;
  }

  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error"};
  pc_ff_add_input(args, in, true);
  args.insert(args.end(), {"-map", "0:v:0"});
  if (w != probe.width || h != probe.height) args.insert(args.end(), {"-vf", "scale=" + std::to_string(w) + ":" + std::to_string(h)});
  args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
  // Two 16-bit channels at 48000 Hz, the layout that pc_movie_mix adds straight into its output.
  if (decoder_sound) args.insert(args.end(), {"-map", "0:a:0", "-f", "s16le", "-ar", "48000", "-ac", "2", "pipe:3"});
  std::string ffmpeg;
  if (!pc_ff_find("ffmpeg", &ffmpeg)) {
    pc_log("movie: %s: ffmpeg is not on PATH (is ffmpeg installed?); skipped", path);
  }
  if (ffmpeg.empty() || !pc_ff_start("ffmpeg", args, decoder_sound, &dec)) {
    for (u8 *s : slots) free(s);
    free(display);
    free(ring);
    abandon(&dec);
    return -1;
  }
  pc_ff_pipe_size(dec.out_fd, VIDEO_PIPE_BYTES);

  {
    // The mixer and the presenters may look at the player at any moment, so the new movie appears
    // to them in one step, buffers and counters together.
    Lock l;
    mv.dec = dec;
    mv.width = w;
    mv.height = h;
    mv.fps = probe.fps;
    mv.aspect = probe.aspect;
    mv.has_sound = decoder_sound;
    mv.disc_sound = !decoder_sound && pss.fd >= 0;
    memcpy(mv.slot, slots, sizeof slots);
    free(mv.display);
    mv.display = display;
    mv.sound_ring = ring;
    mv.head = mv.count = mv.next_frame = 0;
    mv.video_eof = mv.sound_done = 0;
    mv.sound_read = mv.sound_fill = 0;
    mv.sound_played = 0;
    mv.clock = 0;
    mv.plays = 0;
    mv.display_frame = -1;
    mv.display_new = 0;
    mv.end_shot = false;
    mv.running = 1;
  }
  // Started after `running` is set, because the readers return as soon as they find it 0.
  mv.video_started = start_thread(&mv.video_thread, video_reader, nullptr);
  if (mv.video_started && decoder_sound) {
    mv.sound_started = start_thread(&mv.sound_thread, audio_reader, nullptr);
  } else if (mv.video_started && mv.disc_sound) {
    mv.sound_started = start_thread(&mv.sound_thread, pss_audio_reader, &pss);
    Lock l;
    // Turned on only once the reader runs; from then on the picture follows the sound played and
    // not the time between plays.
    mv.has_sound = mv.sound_started;
  }
  if (!mv.video_started || ((decoder_sound || mv.disc_sound) && !mv.sound_started)) {
    pc_log("movie: %s: cannot start its reader threads; skipped", path);
    // The close stops the decoder and joins whichever thread did start.
    pc_movie_close();
    return -1;
  }

  if (movie_log_on()) pc_log("movie: input %s", in.url.c_str());
  pc_log("movie: %s from %s: %dx%d, %.3f fps, aspect %.3f, %s", base.c_str(), from_disc ? "the disc" : file.c_str(), w,
         h, mv.fps, mv.aspect, mv.disc_sound ? "PS2 sound" : decoder_sound ? "with sound" : "silent");
  return 0;
}

// Advances the clock, moves the due picture to the display and returns 1 when the movie has ended
// or none is running. The presenters count a movie as playing only while these calls keep coming.
int pc_movie_play(int *frame) {
  timespec t;
  now(&t);
  int due, ended;
  {
    Lock l;
    if (!mv.running) return 1;
    if (mv.plays > 0) {
      const double dt = seconds_between(mv.last_play, t);
      if (dt >= 0 && dt < ALIVE_SECONDS) mv.clock += dt;  // a stalled game does not skip ahead
    }
    mv.last_play = t;
    ++mv.plays;
    // Sound that was really mixed sets the time, so picture and sound stay together: 96000 frames
    // are 2 s, and at 29.97 fps picture 59 is due.
    const double at = mv.has_sound ? (double)mv.sound_played / 48000.0 : mv.clock;
    due = (int)(at * mv.fps);
    // Takes out all the pictures that are due but copies only the newest. With 10, 11 and 12 in
    // the ring and 11 due, 10 is dropped, 11 is shown and 12 stays.
    while (mv.count > 0 && mv.slot_frame[mv.head] <= due) {
      const int next = (mv.head + 1) % RING_FRAMES;
      if (mv.count == 1 || mv.slot_frame[next] > due) {
        memcpy(mv.display, mv.slot[mv.head], frame_bytes());
        mv.display_frame = mv.slot_frame[mv.head];
        mv.display_new = 1;
      }
      mv.head = next;
      --mv.count;
      // A slot is free, so a video reader waiting on a full ring can go on.
      pthread_cond_broadcast(&mv.cond);
    }
    // The last frame, once taken, stays on display for its time: the end
    // comes at the play after it, however early the decoder finished.
    ended = mv.count == 0 && mv.video_eof && due > mv.display_frame &&
            (!mv.has_sound || (mv.sound_done && mv.sound_fill == 0));
  }
  // The picture the clock asks for, which may be ahead of the one on display when the decoder is
  // late.
  if (frame) *frame = due;
  // The display is written by this thread alone.
  if (mv.plays % SHOT_EVERY == 0) write_shot();
  if (ended && !mv.end_shot) {
    mv.end_shot = true;  // the last picture too
    if (mv.plays % SHOT_EVERY != 0) write_shot();
  }
  return ended ? 1 : 0;
}

void pc_movie_close(void) {
  {
    Lock l;
    // With nothing open, return without a log line and without counting a closed movie.
    if (!mv.running && !mv.dec.pid && !mv.video_started && !mv.sound_started) return;
    mv.running = 0;
    // Wakes readers that wait for room in a ring. Those blocked on a pipe are freed by the kill
    // below, so both have to come before the joins.
    pthread_cond_broadcast(&mv.cond);
  }
  if (mv.dec.pid > 0) kill(mv.dec.pid, SIGKILL);  // the readers' pipe reads end
  if (mv.video_started) pthread_join(mv.video_thread, nullptr);
  if (mv.sound_started) pthread_join(mv.sound_thread, nullptr);
  mv.video_started = mv.sound_started = false;
  // Closed after the join, as the disc sound reader is given this descriptor.
  if (pss.fd >= 0) close(pss.fd);
  pss.fd = -1;
  pc_ff_wait(&mv.dec);
  int shown;
  {
    Lock l;
    // No reader is left to write into the buffers, and the lock keeps the mixer out while they go.
    free_buffers();
    mv.count = 0;
    // Frame numbers start at 0, so the last one plus one is the count, and -1 gives 0.
    shown = mv.display_frame + 1;
  }
  pc_log("movie: closed after %d frames", shown);
  closed_count.fetch_add(1);
}

}  // extern "C"

namespace {

// The frame on display fitted to a 4:3 screen of width x height: for each
// of `rows` destination rows (height or more) its source row (null outside
// the picture) and each column's source column (-1 outside, the map as
// wide as width rounded up to 16), to the rows' writer.
template <class Row>
int fitted_rows(int width, int height, int rows, Row row) {
  if (width < 1 || height < 1 || width > MAX_TARGET || height > MAX_TARGET) return 0;
  // Held for the whole picture, since pc_movie_play may replace it; the row writer must therefore
  // not take the lock itself.
  Lock l;
  if (!mv.running || mv.display_frame < 0) return 0;
  int fw = width, fh = height;
  // Ratios within about 0.01 of 4:3 fill the whole target. A wider picture loses height: 16:9 on a
  // height of 448 gives 336 rows with 56 black ones above and below. Sizes are made even.
  if (mv.aspect > 1.3433333)
    fh = std::clamp((int)(height * CONSOLE_ASPECT / mv.aspect + 0.5) & ~1, 1, height);
  else if (mv.aspect < 1.3233333)
    fw = std::clamp((int)(width * mv.aspect / CONSOLE_ASPECT + 0.5) & ~1, 1, width);
  const int x0 = (width - fw) / 2, y0 = (height - fh) / 2;
  std::vector<int> &src_x = mv.col_src;
  // A width of 500 gives a map of 512 columns, so a writer of 16-pixel blocks can read past the
  // width and finds -1 there.
  src_x.assign((size_t)(width + 15) / 16 * 16, -1);
  // Nearest-column sampling; the product is made in 64 bits.
  for (int x = 0; x < fw; ++x) src_x[(size_t)(x0 + x)] = (int)((s64)x * mv.width / fw);
  const u32 *pic = (const u32 *)mv.display;
  for (int y = 0; y < rows; ++y)
    row(y, y < y0 || y >= y0 + fh ? nullptr : pic + (size_t)((s64)(y - y0) * mv.height / fh) * mv.width, src_x.data());
  return 1;
}

// Replaces the alpha of a picture pixel and gives opaque black for a place outside the picture.
u32 fitted_pixel(const u32 *src, int sx) { return sx < 0 || !src ? OPAQUE_ALPHA_128 : (src[sx] & 0x00FFFFFFu) | OPAQUE_ALPHA_128; }

}  // namespace

extern "C" {

// Writes the picture as 16 x 16 blocks, each column of blocks from top to bottom before the next.
// `dst` must have room for both sides rounded up to 16, at 4 bytes a pixel.
int pc_movie_ps2_frame(void *dst, int width, int height) {
  if (!dst) return 0;
  const int rows = (height + 15) / 16;
  u32 *out = (u32 *)dst;
  // 16 x 16 macroblocks, column by column.
  return fitted_rows(width, height, rows * 16, [&](int y, const u32 *src, const int *src_x) {
    for (int c = 0; c < (width + 15) / 16; ++c) {
      u32 *mb = out + ((size_t)c * rows + y / 16) * 256 + (y % 16) * 16;
      for (int i = 0; i < 16; ++i) mb[i] = fitted_pixel(src, src_x[c * 16 + i]);
    }
  });
}

// The same fitted picture as plain rows, width * height pixels with no padding.
int pc_movie_picture(void *dst, int width, int height) {
  if (!dst) return 0;
  u32 *out = (u32 *)dst;
  return fitted_rows(width, height, height, [&](int y, const u32 *src, const int *src_x) {
    for (int x = 0; x < width; ++x) out[(size_t)y * width + x] = fitted_pixel(src, src_x[x]);
  });
}

void pc_movie_set_drawn_by_game(int on) { drawn_by_game.store(on != 0, std::memory_order_release); }

// Adds the movie's sound to n stereo frames already in `frames`. While the game has stopped
// calling pc_movie_play nothing is taken, so sound and clock pause together.
void pc_movie_mix(s16 *frames, s32 n) {
  if (!frames || n < 1) return;
  Lock l;
  if (!mv.has_sound || !alive()) return;
  // Whole stereo frames only; a frame whose bytes have arrived in part waits in the ring for the
  // rest.
  u32 take = mv.sound_fill / 4;
  if (take > (u32)n) take = (u32)n;
  for (u32 i = 0; i < take; ++i) {
    const s16 *s = (const s16 *)(mv.sound_ring + (mv.sound_read + i * 4) % SOUND_RING_BYTES);
    for (int c = 0; c < 2; ++c) {
      s32 v = frames[2 * i + c] + s[c];
      // Held to the 16-bit range: 30000 + 10000 gives 32767 instead of wrapping to a negative
      // sample.
      frames[2 * i + c] = (s16)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
  }
  mv.sound_read = (mv.sound_read + take * 4) % SOUND_RING_BYTES;
  mv.sound_fill -= take * 4;
  // Sound that ended first no longer holds the picture back. ffmpeg keeps
  // its sound pipe open until the whole picture is decoded, so a sound
  // stream that ends early shows as an empty sound ring beside a full frame
  // ring (the decoder waiting for frames to be taken): the clock goes on then
  // too, or the movie would stand still for good.
  const bool starved = take < (u32)n && (mv.sound_done || mv.count == RING_FRAMES);
  // If 100 of 512 frames were there, the clock moves by 100 while sound is merely late, but by 512
  // once it has run out.
  mv.sound_played += starved ? (u64)n : (u64)take;
  if (take) pthread_cond_broadcast(&mv.cond);
}

// Draws the movie over the whole output and returns 1; 0 means that it drew nothing.
int pc_movie_present(SDL_Renderer *ren) {
  if (theatre_ui_present(ren)) return 1;
  if (!ren || drawn_by_game.load(std::memory_order_acquire)) return 0;
  SDL_Rect dst;
  {
    Lock l;
    if (!alive()) return 0;
    if (mv.mv_tex && (mv.mv_tex_ren != ren || mv.mv_tex_w != mv.width || mv.mv_tex_h != mv.height)) {
      // A texture belongs to the renderer that made it. If the renderer has changed, the old
      // pointer is only dropped, since SDL destroys a renderer's textures along with it.
      if (mv.mv_tex_ren == ren) SDL_DestroyTexture(mv.mv_tex);
      mv.mv_tex = nullptr;
    }
    if (!mv.mv_tex) {
      // On a little-endian machine this format is the byte order R, G, B, A that the decoder
      // writes.
      mv.mv_tex =
          SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, mv.width, mv.height);
      if (!mv.mv_tex) return 0;
      mv.mv_tex_ren = ren;
      mv.mv_tex_w = mv.width;
      mv.mv_tex_h = mv.height;
      // A new texture has no content, so the picture is uploaded even if it has been shown before.
      mv.display_new = 1;
    }
    if (mv.display_new) {
      SDL_UpdateTexture(mv.mv_tex, nullptr, mv.display, mv.width * 4);
      mv.display_new = 0;
    }
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(ren, &w, &h);
    // The logical size is 0 x 0 when none was set; the real output size is used then.
    if (w < 1 || h < 1) SDL_GetRendererOutputSize(ren, &w, &h);
    fit(w, h, mv.aspect, &dst);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_RenderCopy(ren, mv.mv_tex, nullptr, &dst);
  }
  // Called after the lock is released, so a tap may use the functions here that take it.
  if (present_tap) present_tap(ren);
  return 1;
}

// For a presenter that keeps its own texture: `upload` runs under the lock and only for a new
// picture, so the caller must keep the last one between calls. With a null `upload` the picture
// stays marked as new.
int pc_movie_take(void (*upload)(const void *pixels, int width, int height), double *aspect) {
  if (theatre_ui_take(upload, aspect)) return 1;
  if (drawn_by_game.load(std::memory_order_acquire)) return 0;
  Lock l;
  if (!alive() || mv.display_frame < 0) return 0;
  if (mv.display_new && upload) {
    upload(mv.display, mv.width, mv.height);
    mv.display_new = 0;
  }
  if (aspect) *aspect = mv.aspect;
  return 1;
}

u32 pc_movies_closed(void) { return closed_count.load(); }

}  // extern "C"

void movie_set_clock_for_tests(void (*clock)(timespec *)) { clock_hook = clock; }

void movie_set_present_tap_for_tests(void (*tap)(SDL_Renderer *)) { present_tap = tap; }

// Puts one copied picture on display with no decoder and no threads. The presenters show it only
// after a pc_movie_play, as `plays` starts at 0.
bool movie_show_for_tests(const u32 *pixels, int width, int height, double aspect) {
  pc_movie_close();
  const size_t bytes = (size_t)width * height * 4;
  u8 *display = (u8 *)malloc(bytes);
  if (!display) return false;
  memcpy(display, pixels, bytes);
  Lock l;
  free(mv.display);
  mv.display = display;
  mv.width = width;
  mv.height = height;
  mv.aspect = aspect;
  mv.fps = 30;
  mv.has_sound = mv.disc_sound = 0;
  mv.head = mv.count = mv.next_frame = 0;
  // No reader will add pictures, so the movie counts as fully decoded and can end normally.
  mv.video_eof = 1;
  mv.display_frame = 0;
  mv.display_new = 1;
  mv.clock = 0;
  mv.plays = 0;
  mv.end_shot = false;
  mv.running = 1;
  return true;
}

bool movie_wait_frames_for_tests(int frames, int timeout_ms) {
  timespec until;
  // pthread_cond_timedwait measures its deadline on this clock by default, so the tests' clock
  // hook is not used.
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += timeout_ms / 1000;
  until.tv_nsec += (long)(timeout_ms % 1000) * 1000000;
  // Nanoseconds must stay below one second: 0.9 s plus 300 ms carries into tv_sec and leaves 0.2
  // s.
  if (until.tv_nsec >= 1000000000) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000;
  }
  Lock l;
  while (mv.running && mv.count < frames && !mv.video_eof)
    if (pthread_cond_timedwait(&mv.cond, &mv.lock, &until) == ETIMEDOUT) break;
  // A movie that is fully decoded also counts, even with fewer pictures in the ring than asked
  // for.
  return mv.count >= frames || mv.video_eof;
}

MovieView movie_view_for_tests(void) {
  // One lock for the whole copy, so the player's values belong to the same moment.
  Lock l;
  MovieView v{};
  v.running = mv.running;
  v.width = mv.width;
  v.height = mv.height;
  v.has_sound = mv.has_sound;
  v.disc_sound = mv.disc_sound;
  v.fps = mv.fps;
  v.aspect = mv.aspect;
  v.clock = mv.clock;
  v.display_frame = mv.display_frame;
  v.count = mv.count;
  v.video_eof = mv.video_eof;
  v.sound_done = mv.sound_done;
  v.plays = mv.plays;
  v.sound_fill = mv.sound_fill;
  v.sound_played = mv.sound_played;
  v.pid = mv.dec.pid;
  v.video_fd = mv.dec.out_fd;
  v.audio_fd = mv.dec.fd3;
  v.pss_fd = pss.fd;
  return v;
}
