/*
 * Replaces pictures in GS memory with files named after their hash, and narrows a picture to three
 * quarters in widescreen when no file fits. ws_finish_picture hashes the rectangle unless given
 * its hash, and writes the prepared replacement back; pc_fbimg_lookup does the same search for
 * pixels in ordinary memory and copies the result out. Both go through lookup_hashed, which
 * decodes a file with ffprobe and ffmpeg at its first match and scales it once per mode and size.
 * It holds fb_lock throughout, its callback included, and that lock is not recursive, so nothing
 * called from there may take it again. The folders are scanned once, until pc_screens_reset.
 */
#include "platform/gs/screens/screens.h"

#include <dirent.h>
#include <pthread.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
// Inlined: the SSE2 form, which the 32-bit library is not built with.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/core/env.h"
#include "platform/core/ffmpeg.h"
#include "platform/core/log.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_picture.h"
#include "platform/gs/gs_regs.h"

namespace {

// Demuxers a picture file may open with: a playlist, a concat script or
// anything else posing as a picture fails instead of reaching elsewhere.
constexpr char PICTURE_FORMATS[] = "image2,png_pipe,jpeg_pipe,webp_pipe,bmp_pipe";
constexpr int PROBE_OUT = 256;
constexpr int PROBE_TIMEOUT_MS = 30000;
constexpr int SEEN_MAX = 256;
// The alpha histogram looks at every seventh pixel.
constexpr int ALPHA_STEP = 7;

// A replacement scaled to the size of the game's picture. Columns x0 up to but not including x1
// hold it and the rest is zero; serial changes with each preparation, so a caller can tell a new
// result from one it has.
struct FbResultSlot {
  s32 width, height;
  std::vector<u32> pixels;
  s32 x0, x1, alpha, serial;
};

// One file found by the scan. Its pixels are decoded when its hash is first asked for and then
// kept.
struct FbFile {
  u64 hash;
  std::string path;
  // Set before the first decoding, so a file that fails is not run through ffmpeg again.
  int tried;
  s32 width, height;
  std::vector<u8> pixels;  // RGBA; empty when decoding failed
  // Index 0 is the 4:3 result, 1 the widescreen one; valid has the same order.
  FbResultSlot result[2];
  int valid[2];
};

struct Screens {
  PcScreenDirsFn dirs;
  int scanned;
  std::vector<FbFile> files;
  s32 serial;
  // Hashes fb_dump has already reported.
  u64 seen[SEEN_MAX];
  int nseen;
};

// Shared by all callers; the helpers below that use it expect fb_lock to be held.
Screens fb;
pthread_mutex_t fb_lock = PTHREAD_MUTEX_INITIALIZER;

struct FbLockGuard {
  FbLockGuard() { pthread_mutex_lock(&fb_lock); }
  ~FbLockGuard() { pthread_mutex_unlock(&fb_lock); }
};

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool picture_extension(const char *name) {
  const char *dot = strrchr(name, '.');
  if (!dot) return false;
  static const char *const exts[] = {".png", ".jpg", ".jpeg", ".webp", ".bmp"};
  for (const char *e : exts)
    if (strcasecmp(dot, e) == 0) return true;
  return false;
}

// Handed to the directory callback, which calls it with the lock held. A folder that cannot be
// opened adds nothing. The order of the entries matters: among files of one hash and shape,
// lookup_hashed takes the first that decodes.
void scan_dir(const char *dir) {
  DIR *d = opendir(dir);
  if (!d) return;
  while (dirent *e = readdir(d)) {
    u64 hash;
    if (!pc_fbimg_name_hash(e->d_name, &hash)) continue;
    std::string path = std::string(dir) + "/" + e->d_name;
    // A path that does not fit its field is left out rather than cut.
    if (path.size() >= (size_t)PC_FBIMG_PATH_MAX) continue;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    FbFile f{};
    f.hash = hash;
    f.path = path;
    fb.files.push_back(std::move(f));
  }
  closedir(d);
}

void fb_scan(void) {
  if (fb.scanned) return;
  // Set before the scan, so an empty result is kept too and the folders are not read again for
  // every picture.
  fb.scanned = 1;
  if (fb.dirs) fb.dirs(scan_dir);
  int n = (int)fb.files.size();
  if (n) pc_log("screens: %d replacement picture%s", n, n == 1 ? "" : "s");
}

// Asks just whether the variable exists; with an empty value fb_dump logs the hashes and saves
// nothing.
bool dump_set(void) { return pc_env_raw("ZORV_PC_SCREEN_DUMP") != nullptr; }

void add_picture_input(std::vector<std::string> &args, const std::string &path) {
  PcFfInput in;
  // If no input can be made from the path, a plain file URL with the same list of formats stands
  // in.
  if (!pc_ff_file_input(path.c_str(), PICTURE_FORMATS, &in)) in = {"file:" + path, "file", PICTURE_FORMATS};
  pc_ff_add_input(args, in, false);
}

// Size by ffprobe, pixels by ffmpeg; false (said once) when either fails.
bool fb_decode(FbFile &f) {
  std::vector<std::string> probe = {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                    "stream=width,height", "-of", "csv=p=0"};
  add_picture_input(probe, f.path);
  char out[PROBE_OUT];
  int w = 0, h = 0;
  int st = pc_ff_capture("ffprobe", probe, out, sizeof out, PROBE_TIMEOUT_MS);
  // ffprobe prints a line such as "640,448". The limits are checked before anything is allocated,
  // with the product taken in 64 bits so it cannot overflow.
  if (st != 0 || sscanf(out, "%d,%d", &w, &h) != 2 || w < 1 || h < 1 || w > PC_FBIMG_MAX_SIDE ||
      h > PC_FBIMG_MAX_SIDE || (u64)w * (u64)h > PC_FBIMG_MAX_PIXELS) {
    pc_log("screens: cannot read %s (is ffmpeg installed?)", f.path.c_str());
    return false;
  }
  std::vector<std::string> dec = {"ffmpeg", "-v", "error", "-protocol_whitelist", "file", "-format_whitelist",
                                  PICTURE_FORMATS, "-i"};
  {
    PcFfInput in;
    dec.push_back(pc_ff_file_input(f.path.c_str(), PICTURE_FORMATS, &in) ? in.url : "file:" + f.path);
  }
  for (const char *a : {"-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba", "-"}) dec.push_back(a);
  const size_t bytes = (size_t)w * h * 4;
  bool ok = false;
  try {
    f.pixels.resize(bytes);
  } catch (const std::bad_alloc &) {
    // The size then differs from `bytes`, so no child is started and the failure is handled below.
    f.pixels.clear();
  }
  PcFfChild child;
  if (f.pixels.size() == bytes && pc_ff_start("ffmpeg", dec, false, &child)) {
    ok = pc_ff_read_full(child.out_fd, f.pixels.data(), bytes);
    // Anything after the picture is more than was asked for.
    if (ok) {
      char extra;
      // A read of 0 is the end of the stream; a further byte means the output does not have the
      // probed size, and the file is refused.
      ok = read(child.out_fd, &extra, 1) == 0;
    }
    if (!ok) {
      // After a failed read the child may still be writing, so it is ended rather than waited for.
      pc_ff_kill(&child);
    } else {
      ok = pc_ff_wait(&child) == 0;
    }
  }
  if (!ok) {
    // Swapping gives the memory back, which clear() would not do; empty pixels are how
    // lookup_hashed knows the file is unusable.
    std::vector<u8>().swap(f.pixels);
    pc_log("screens: cannot decode %s", f.path.c_str());
    return false;
  }
  f.width = w;
  f.height = h;
  pc_log("screens: %s: %dx%d", f.path.c_str(), w, h);
  return true;
}

// Runs ffmpeg on raw RGBA pixels given as an in-memory file (no pipe is
// written, so no SIGPIPE can reach the program) into a PNG at `path`.
bool encode_png(const char *path, const u32 *pixels, int width, int height) {
  if (!path || !*path || width < 1 || height < 1) return false;
  // Close-on-exec keeps this descriptor out of other programs started meanwhile.
  int fd = memfd_create("zorv-screen", MFD_CLOEXEC);
  if (fd < 0) return false;
  const u8 *p = (const u8 *)pixels;
  size_t left = (size_t)width * height * 4;
  while (left) {
    ssize_t n = write(fd, p, left);
    // An interrupted write is tried again, and a short one continues from where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return false;
    }
    p += n;
    left -= (size_t)n;
  }
  char size[32];
  snprintf(size, sizeof size, "%dx%d", width, height);
  // The output is named as a file, never as a URL or an option.
  PcFfInput o;
  if (!pc_ff_file_input(path, "", &o)) {
    close(fd);
    return false;
  }
  const std::string out = o.url;
  // The child finds the pixels at descriptor 3. Opening them by that path starts at offset 0,
  // although the writes above left this descriptor at the end.
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-protocol_whitelist", "file", "-f", "rawvideo",
                                   "-pix_fmt", "rgba", "-s", size, "-i", "file:/dev/fd/3", "-frames:v", "1",
                                   "-update", "1", out};
  PcFfChild child;
  bool ok = pc_ff_start_with_input("ffmpeg", args, fd, &child) && pc_ff_wait(&child) == 0;
  close(fd);
  return ok;
}

void fb_dump(u64 hash, const u32 *pixels, int width, int height, u32 alpha, int widescreen) {
  // A picture that is shown again is reported once.
  for (int i = 0; i < fb.nseen; ++i)
    if (fb.seen[i] == hash) return;
  if (fb.nseen < SEEN_MAX) fb.seen[fb.nseen++] = hash;
  pc_log("screens: picture %016llx (%dx%d, alpha 0x%02x)%s", (unsigned long long)hash, width, height, alpha,
         widescreen ? "" : " in 4:3 mode");
  const char *dir = pc_env_text("ZORV_PC_SCREEN_DUMP");
  if (!dir[0]) return;
  mkdir(dir, 0755);
  char path[PC_FBIMG_PATH_MAX + 32];
  // The name has the form pc_fbimg_name_hash accepts, so an edited dump can serve as a replacement
  // without renaming.
  int n = snprintf(path, sizeof path, "%s/%016llx.png", dir, (unsigned long long)hash);
  if (n < 0 || (size_t)n >= sizeof path) return;
  std::vector<u32> opaque;
  try {
    opaque.assign(pixels, pixels + (size_t)width * height);
  } catch (const std::bad_alloc &) {
    return;
  }
  // Works on a copy, since the caller still needs the picture's own alpha; 0xFF makes the PNG
  // fully opaque.
  for (u32 &p : opaque) p |= 0xFF000000u;
  if (encode_png(path, opaque.data(), width, height)) pc_log("screens: saved %s", path);
}

// One axis of the area-weighted resampling: for target cell i of n over a
// source of m cells, the source cells and the share of each.
struct Span {
  std::vector<int> first;  // index into at/weight, n + 1 entries
  std::vector<int> at;
  std::vector<double> weight;
};

// Works for shrinking and enlarging alike. For n = 2 and m = 3, cell 0 covers 0 to 1.5 and takes
// source 0 with weight 1 and source 1 with 0.5; cell 1 takes source 1 with 0.5 and source 2 with
// 1. `first` is then 0, 2, 4.
Span spans(int n, int m) {
  Span s;
  s.first.reserve((size_t)n + 1);
  for (int i = 0; i < n; ++i) {
    s.first.push_back((int)s.at.size());
    const double a = (double)i * m / n, b = (double)(i + 1) * m / n;
    for (int k = (int)floor(a); k < m && k < b; ++k) {
      const double lo = k > a ? k : a, hi = k + 1 < b ? k + 1 : b;
      if (hi <= lo) continue;
      s.at.push_back(k);
      s.weight.push_back(hi - lo);
    }
  }
  // The closing entry lets the last cell read first[i + 1] like the others.
  s.first.push_back((int)s.at.size());
  return s;
}

// Builds the result for one mode from the decoded file; `pixels` is the game's picture and gives
// nothing but its alpha.
void prepare(FbFile &f, int mode, const u32 *pixels, int width, int height) {
  FbResultSlot &r = f.result[mode];
  std::vector<u32>().swap(r.pixels);
  r.alpha = (s32)pc_fbimg_alpha(pixels, (u32)((size_t)width * height));
  // Up to a ratio of 1.55 a file counts as narrow: 640x480 gives 64000 against 74400 and does,
  // 1920x1080 gives 192000 against 167400 and does not. lookup_hashed uses the same test.
  const bool narrow = (s64)f.width * 100 <= (s64)f.height * 155;
  int wp = width, x0 = 0;
  if (mode == 1 && narrow) {
    // A narrow file in widescreen gets the middle three quarters: for a width of 640, wp is 480
    // and columns 80 to 559 are filled.
    wp = (int)(width * 0.75 + 0.5);
    x0 = (width - wp) / 2;
  }
  r.width = width;
  r.height = height;
  r.x0 = x0;
  r.x1 = x0 + wp;
  // The columns outside x0..x1 stay zero, in colour and in alpha.
  r.pixels.assign((size_t)width * height, 0);
  const Span cols = spans(wp, f.width), rows = spans(height, f.height);
  const u8 *src = f.pixels.data();
  const u32 a = (u32)r.alpha << 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < wp; ++x) {
      double sum[3] = {0, 0, 0}, area = 0;
      for (int j = rows.first[y]; j < rows.first[y + 1]; ++j) {
        const u8 *line = src + (size_t)rows.at[j] * f.width * 4;
        for (int i = cols.first[x]; i < cols.first[x + 1]; ++i) {
          const double wgt = rows.weight[j] * cols.weight[i];
          const u8 *p = line + (size_t)cols.at[i] * 4;
          sum[0] += p[0] * wgt;
          sum[1] += p[1] * wgt;
          sum[2] += p[2] * wgt;
          area += wgt;
        }
      }
      u32 c[3];
      for (int k = 0; k < 3; ++k) {
        // Dividing by the summed weights turns the sum into an average whatever the scale; 0.5
        // rounds to the nearest value.
        double v = area > 0 ? sum[k] / area + 0.5 : 0;
        c[k] = v >= 255 ? 255 : (u32)v;
      }
      r.pixels[(size_t)y * width + x0 + x] = c[0] | c[1] << 8 | c[2] << 16 | a;
    }
  }
  // The counter is shared by all files, so two different results do not carry the same number.
  r.serial = ++fb.serial;
  f.valid[mode] = 1;
}

// GS memory words of a PSMCT32 or PSMCT24 rectangle (coordinates wrap at
// 2,048 as the transfer's did); a row that does not wrap goes by runs.
inline u32 rect_word(u32 dbp, u32 dbw, u32 x, u32 y) { return gs_addr32(dbp, dbw, x & 2047, y & 2047, false); }

void read_row(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 *out) {
  // The top byte is not part of a PSMCT24 pixel; reading it as 0 keeps the hash independent of
  // what lies there.
  const u32 mask = dpsm == PSMCT24 ? 0x00FFFFFFu : 0xFFFFFFFFu;
  if ((x & 2047) + w <= 2048) {
    gs_run32(dbp, dbw, x & 2047, y & 2047, w, false, [out, mask](u32 *words, u32 i, u32 count) {
      for (u32 k = 0; k < count; ++k) out[i + k] = words[k] & mask;
    });
    return;
  }
  const u32 *words = gs_words(gs_mem);
  for (u32 i = 0; i < w; ++i) out[i] = words[rect_word(dbp, dbw, x + i, y)] & mask;
}

void write_row(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, const u32 *in) {
  // PSMCT24 keeps the byte above the colour.
  const u32 keep = dpsm == PSMCT24 ? 0xFF000000u : 0;
  if ((x & 2047) + w <= 2048) {
    if (!keep) {
      gs_run32(dbp, dbw, x & 2047, y & 2047, w, false,
               [in](u32 *words, u32 i, u32 count) { memcpy(words, in + i, count * 4); });
      return;
    }
    gs_run32(dbp, dbw, x & 2047, y & 2047, w, false, [in, keep](u32 *words, u32 i, u32 count) {
      for (u32 k = 0; k < count; ++k) words[k] = (words[k] & keep) | (in[i + k] & ~keep);
    });
    return;
  }
  u32 *words = gs_words(gs_mem);
  for (u32 i = 0; i < w; ++i) {
    u32 &d = words[rect_word(dbp, dbw, x + i, y)];
    d = (d & keep) | (in[i] & ~keep);
  }
}

// A w x h rectangle of PSMCT32 or PSMCT24 pixels from `in` (rows of w).
// Where it covers whole blocks (8 x 8 pixels, 256 bytes of GS memory) and
// keeps nothing of what was there, it is written block by block.
void write_rect(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h, const u32 *in) {
  // The or of the four values has its low three bits clear exactly when each of them is a multiple
  // of 8.
  const bool blocks = dpsm == PSMCT32 && (x | y | w | h) % 8 == 0 && x + w <= 2048 && y + h <= 2048;
  if (!blocks) {
    for (u32 r = 0; r < h; ++r) write_row(dbp, dbw, dpsm, x, y + r, w, in + (size_t)r * w);
    return;
  }
  u32 *words = gs_words(gs_mem);
  for (u32 by = 0; by < h; by += 8)
    for (u32 bx = 0; bx < w; bx += 8) {
      const u32 base = gs_addr32(dbp, dbw, x + bx, y + by, false);  // the block's first word
      // GS memory is 0x100000 words; a block that would run past the last one goes by rows.
      if (base + 63 > 0xFFFFF) {
        for (u32 r = 0; r < 8; ++r) write_row(dbp, dbw, dpsm, x + bx, y + by + r, 8, in + (size_t)(by + r) * w + bx);
        continue;
      }
      for (u32 r = 0; r < 8; ++r) {
        const u32 *src = in + (size_t)(by + r) * w + bx;
        // Two rows share 16 words, interleaved in pairs. Row 5 starts at 2 * 16 + 2 = 34 and fills
        // words 34, 35, 38, 39, 42, 43, 46 and 47 of the block.
        u32 *row = words + base + (r >> 1) * 16 + (r & 1) * 2;
        // The row's eight pixels lie in four word pairs.
        memcpy(row, src, 8);
        memcpy(row + 4, src + 2, 8);
        memcpy(row + 8, src + 4, 8);
        memcpy(row + 12, src + 6, 8);
      }
    }
}

int picture_any(void) { return pc_fbimg_any(); }

const GsPictureCalls picture_calls = {picture_any, ws_finish_picture};

}  // namespace

// Nothing is scanned here; the first question about pictures does that. A callback set after the
// scan takes effect at the next reset.
void pc_screens_init(PcScreenDirsFn dirs) {
  {
    FbLockGuard g;
    fb.dirs = dirs;
  }
  gs_set_picture_calls(&picture_calls);
}

// Takes 16 hex digits, then anything but another digit, ending in a picture extension:
// "0123456789abcdef-title.png" passes, a 17th hex digit does not. The loop stops at the
// terminator, so a short name is not read past its end.
bool pc_fbimg_name_hash(const char *name, u64 *hash) {
  for (int i = 0; i < 16; ++i)
    if (!is_hex(name[i])) return false;
  if (name[16] == 0 || is_hex(name[16])) return false;
  if (!picture_extension(name)) return false;
  char digits[17];
  memcpy(digits, name, 16);
  digits[16] = 0;
  *hash = strtoull(digits, nullptr, 16);
  return true;
}

// The most frequent alpha among the sampled pixels. The comparison is strict, so a tie goes to the
// smaller value, and a count of 0 gives 0.
u32 pc_fbimg_alpha(const u32 *pixels, u32 count) {
  u32 hist[256] = {};
  for (u32 i = 0; i < count; i += ALPHA_STEP) ++hist[pixels[i] >> 24];
  u32 best = 0;
  for (u32 a = 1; a < 256; ++a)
    if (hist[a] > hist[best]) best = a;
  return best;
}

extern "C" int pc_fbimg_any(void) {
  FbLockGuard g;
  fb_scan();
  return fb.files.empty() ? 0 : 1;
}

namespace {

// The replacement for a picture of hash `hash`, handed to `use` (file, its
// result for the mode) while the lock is held; `pixels` gives the picture
// itself, asked for only when a dump or a first preparation needs it.
template <class Pixels, class Use>
int lookup_hashed(u64 hash, Pixels pixels, int width, int height, int widescreen, Use use) {
  if (width < 1 || height < 1) return 0;
  FbLockGuard g;
  fb_scan();
  const bool dump = dump_set();
  // Without files the work is still needed for a dump.
  if (fb.files.empty() && !dump) return 0;
  const size_t count = (size_t)width * height;
  if (dump) {
    const u32 *p = pixels();
    if (!p) return 0;
    fb_dump(hash, p, width, height, pc_fbimg_alpha(p, (u32)count), widescreen);
  }
  FbFile *narrow = nullptr, *wide = nullptr;
  // The loop does not stop at the first match: a hash can have both a narrow and a wide file, and
  // the mode decides between them.
  for (FbFile &f : fb.files) {
    if (f.hash != hash) continue;
    if (!f.tried) {
      f.tried = 1;
      fb_decode(f);
    }
    if (f.pixels.empty()) continue;
    const bool is_narrow = (s64)f.width * 100 <= (s64)f.height * 155;
    if (is_narrow && !narrow) narrow = &f;
    if (!is_narrow && !wide) wide = &f;
  }
  const int mode = widescreen ? 1 : 0;
  // Widescreen prefers the wide file and falls back to the narrow one; 4:3 accepts a narrow file
  // alone, so a hash with just a wide file counts as not replaced.
  FbFile *f = mode ? (wide ? wide : narrow) : narrow;
  if (!f) return 0;
  FbResultSlot &r = f->result[mode];
  // A result is rebuilt when the same picture is asked for at another size; otherwise the game's
  // pixels are not needed here.
  if (!f->valid[mode] || r.width != width || r.height != height) {
    const u32 *p = pixels();
    if (!p) return 0;
    prepare(*f, mode, p, width, height);
  }
  use(*f, (const FbResultSlot &)r);
  return 1;
}

}  // namespace

int pc_fbimg_lookup(const u32 *pixels, int width, int height, int widescreen, const s32 *known_serial,
                    pc_screens::PcFbImgResult *out) {
  if (width < 1 || height < 1) return 0;
  // The hash covers all four bytes of each pixel, alpha included.
  const u64 hash = XXH3_64bits(pixels, (size_t)width * height * 4);
  // Copied while the lock is held: another caller may rebuild the record.
  auto copy = [out, known_serial](const FbFile &f, const FbResultSlot &r) {
    out->width = r.width;
    out->height = r.height;
    out->pixels = r.pixels;
    out->source_width = f.width;
    out->source_height = f.height;
    // The full-size source is large, so it is copied only for a caller that gave a serial and
    // holds a different one; in other cases the field comes back empty.
    if (known_serial && r.serial != *known_serial)
      out->source = f.pixels;
    else
      out->source.clear();
    out->x0 = r.x0;
    out->x1 = r.x1;
    out->alpha = r.alpha;
    out->serial = r.serial;
  };
  return lookup_hashed(hash, [pixels] { return pixels; }, width, height, widescreen, copy);
}

extern "C" int pc_fbimg_save_png(const char *path, const u32 *pixels, int width, int height) {
  return encode_png(path, pixels, width, height) ? 1 : 0;
}

// Shrinks the rectangle in place to three quarters of its width around its centre, blending
// neighbouring columns. The column table is the same for each row and is worked out once.
extern "C" void ws_squeeze_rect(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h) {
  if (w == 0 || w > WS_ROW_MAX || (dpsm != PSMCT32 && dpsm != PSMCT24)) return;
  // On the heap: as thread-local arrays they would take 48 KiB of every
  // thread's stack, more than SDL gives its audio thread.
  std::vector<u32> row(w), outrow(w);
  std::vector<s32> at0(w), at1(w);
  std::vector<double> frac(w);
  const double W = (double)w;
  for (u32 k = 0; k < w; ++k) {
    // Maps the centre of target column k back to the source. For w = 640, column 79 gives about
    // -1.17, outside the picture, and column 80 gives about 0.17, so the picture occupies columns
    // 80 to 559.
    const double s = (k + 0.5 - W / 2) / 0.75 + W / 2 - 0.5;
    if (!(s > -0.5 && s < W - 0.5)) {
      at0[k] = -1;
      continue;
    }
    if (s < 0) {
      at0[k] = at1[k] = 0;
      frac[k] = 0;
      continue;
    }
    const u32 i = (u32)s;
    at0[k] = (s32)i;
    // The last column has no right neighbour and blends with itself.
    at1[k] = (s32)(i + 1 < w ? i + 1 : w - 1);
    frac[k] = s - i;
  }
  for (u32 r = 0; r < h; ++r) {
    // The whole row is read before any of it is written, so no column is blended from an already
    // narrowed one.
    read_row(dbp, dbw, dpsm, x, y + r, w, row.data());
    for (u32 k = 0; k < w; ++k) {
      if (at0[k] < 0) {
        outrow[k] = 0;
        continue;
      }
      const u32 a = row[at0[k]], b = row[at1[k]];
      const double f = frac[k];
      u32 v = 0;
      for (int sh = 0; sh < 32; sh += 8) {
        const double m = ((a >> sh) & 0xFF) * (1 - f) + ((b >> sh) & 0xFF) * f + 0.5;
        v |= (u32)(m >= 255 ? 255 : m) << sh;
      }
      outrow[k] = v;
    }
    write_row(dbp, dbw, dpsm, x, y + r, w, outrow.data());
  }
}

extern "C" void ws_finish_rect(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h) {
  ws_finish_picture(dbp, dbw, dpsm, x, y, w, h, nullptr);
}

// Replaces the picture if a file fits, else narrows it in widescreen. A hash passed in has to
// equal that of the rows as read_row returns them, with the top byte 0 for PSMCT24, or the file
// names will not match.
void ws_finish_picture(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h, const u64 *hash) {
  if (w == 0 || h == 0 || (dpsm != PSMCT32 && dpsm != PSMCT24)) return;
  // pc_fbimg_any releases the lock before lookup_hashed takes it again.
  if (pc_fbimg_any() || dump_set()) {
    // Kept from picture to picture: fresh megabytes each time cost more
    // than the copies themselves.
    thread_local std::vector<u32> pic;
    // Also handed to lookup_hashed: with the hash given and a result prepared, the picture need
    // not be read back at all.
    auto read_back = [&]() -> const u32 * {
      try {
        pic.resize((size_t)w * h);
      } catch (const std::bad_alloc &) {
        return nullptr;
      }
      for (u32 r = 0; r < h; ++r) read_row(dbp, dbw, dpsm, x, y + r, w, pic.data() + (size_t)r * w);
      return pic.data();
    };
    // Written from the prepared result while the lock keeps it.
    auto write = [&](const FbFile &, const FbResultSlot &r) {
      write_rect(dbp, dbw, dpsm, x, y, w, h, r.pixels.data());
    };
    u64 read_hash = 0;
    if (!hash) {
      const u32 *p = read_back();
      if (!p) return;
      read_hash = XXH3_64bits(p, (size_t)w * h * 4);
    }
    // The prepared result already has its side columns, so a replaced picture must not be squeezed
    // as well.
    if (lookup_hashed(hash ? *hash : read_hash, read_back, (int)w, (int)h, pc_widescreen, write)) return;
  }
  if (pc_widescreen) ws_squeeze_rect(dbp, dbw, dpsm, x, y, w, h);
}

extern "C" void gs_ws_note_display(u32 fbp, u32 fbw, u32 height) {
  fbp &= 0x1FF;
  // Keeps the last two different pages, newest first. Showing the same page again changes nothing,
  // so pages A, B, B leave B and A.
  if (fbp != pc_gs::front.gs.ws_fb_page[0]) {
    pc_gs::front.gs.ws_fb_page[1] = pc_gs::front.gs.ws_fb_page[0];
    pc_gs::front.gs.ws_fb_page[0] = fbp;
  }
  pc_gs::front.gs.ws_fbw = fbw;
  pc_gs::front.gs.ws_fbh = height;
}

void pc_screens_reset(void) {
  FbLockGuard g;
  PcScreenDirsFn dirs = fb.dirs;
  // Drops the decoded pictures as well; the next question scans again with the same callback. The
  // serial counter goes on, so numbers callers still hold are not given out anew.
  fb.files.clear();
  fb.scanned = 0;
  fb.nseen = 0;
  fb.dirs = dirs;
}
