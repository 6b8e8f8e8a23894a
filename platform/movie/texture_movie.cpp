// The texture-movie cache: twelve IPU streams by pointer, size, a hash of
// their start and frame size; each decoded by its own ffmpeg from an
// in-memory copy, its frames kept when they fit, else decoded one at a time
// and restarted from the beginning when the game goes back.
#include "platform/console/log.h"
#include "platform/console/movie.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/ffmpeg.h"
#include "platform/core/log.h"
#include "platform/movie/movie_internal.h"

namespace {

constexpr int ENTRIES = 12;
constexpr s32 MIN_SIZE = 16;  // the stream header alone
constexpr s32 KEY_BYTES = 4096;
// An entry keeps all its frames up to this many bytes...
constexpr u64 KEEP_LIMIT = 50331648;  // 48 MiB
// ... while the kept frames of all entries stay within this (a proposal:
// twelve entries of 48 MiB would not fit a 32-bit process beside the game).
constexpr u64 KEPT_BUDGET = 96ull << 20;
// One frame above this is refused as a failed allocation would be.
constexpr u64 MAX_FRAME_BYTES = KEEP_LIMIT;
constexpr int PIPE_BYTES = 1 << 20;

struct Entry {
  const void *data;  // null: free
  s32 size;
  u32 key;
  s32 width, height;
  s32 frames;
  s32 decoded;
  s32 kept;
  s32 failed;
  u8 *pixels;
  u64 pixel_bytes;
  PcFfChild dec;  // pid and the pipe's read end
  u32 last_use;
};

struct Cache {
  Entry e[ENTRIES];
  u32 clock;
  u64 kept_bytes;
};
Cache ipum;

u32 fnv1a(const u8 *p, s32 n) {
  u32 h = 2166136261u;
  for (s32 i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

u64 frame_bytes(const Entry &e) { return (u64)e.width * (u64)e.height * 4; }

void stop_decoder(Entry &e) {
  if (e.dec.pid > 0 || e.dec.out_fd >= 0) pc_ff_kill(&e.dec);
}

void release_pixels(Entry &e) {
  free(e.pixels);
  e.pixels = nullptr;
  if (e.kept) ipum.kept_bytes -= e.pixel_bytes;
  e.pixel_bytes = 0;
}

void fail(Entry &e) {
  stop_decoder(e);
  release_pixels(e);
  e.failed = 1;
}

void evict(Entry &e) {
  stop_decoder(e);
  release_pixels(e);
  e = Entry{};
}

bool write_all(int fd, const u8 *p, size_t n) {
  while (n) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
  }
  return true;
}

// The decoder reads the stream from an in-memory copy as its descriptor 3.
bool start_decoder(Entry &e) {
  static const std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v",       "error", "-f",
                                                "ipu",    "-i",       "/dev/fd/3", "-f",   "rawvideo",
                                                "-pix_fmt", "rgba",   "pipe:1"};
  const int mem = memfd_create("ipum", MFD_CLOEXEC);
  const bool ok = mem >= 0 && write_all(mem, (const u8 *)e.data, (size_t)e.size) &&
                  pc_ff_start_with_input("ffmpeg", args, mem, &e.dec);
  if (mem >= 0) close(mem);
  if (!ok) {
    pc_log("movie: cannot run ffmpeg for a texture movie (is ffmpeg installed?)");
    fail(e);
    return false;
  }
  pc_ff_pipe_size(e.dec.out_fd, PIPE_BYTES);
  e.decoded = 0;
  return true;
}

Entry *find(const void *data, s32 size, u32 key, s32 width, s32 height) {
  for (Entry &e : ipum.e)
    if (e.data == data && e.size == size && e.key == key && e.width == width && e.height == height) return &e;
  return nullptr;
}

// A free entry, else the least recently used one (the first of equals).
Entry &take_entry() {
  Entry *pick = nullptr;
  for (Entry &e : ipum.e) {
    if (!e.data) return e;
    if (!pick || ipum.clock - e.last_use > ipum.clock - pick->last_use) pick = &e;
  }
  evict(*pick);
  return *pick;
}

Entry &new_entry(const void *data, s32 size, u32 key, s32 width, s32 height, s32 frames) {
  Entry &e = take_entry();
  e.data = data;
  e.size = size;
  e.key = key;
  e.width = width;
  e.height = height;
  e.frames = frames;
  const u64 one = frame_bytes(e);
  const u64 all = one * (u64)frames;
  e.kept = all <= KEEP_LIMIT && ipum.kept_bytes + all <= KEPT_BUDGET;
  pc_log("movie: texture movie %dx%d, %d frames (%s)", width, height, frames, e.kept ? "kept" : "streamed");
  const u64 bytes = e.kept ? all : one;
  e.pixels = one <= MAX_FRAME_BYTES ? (u8 *)malloc((size_t)bytes) : nullptr;
  if (!e.pixels) {
    e.kept = 0;
    e.failed = 1;
    return e;
  }
  e.pixel_bytes = bytes;
  if (e.kept) ipum.kept_bytes += bytes;
  return e;
}

u8 *frame_at(Entry &e, s32 frame) { return e.kept ? e.pixels + (size_t)frame * frame_bytes(e) : e.pixels; }

}  // namespace

extern "C" const void *pc_ipum_frame(const void *data, s32 size, s32 width, s32 height, s32 frames, s32 index) {
  if (!data || size <= MIN_SIZE || width < 1 || height < 1 || frames < 1 || index < 0) return nullptr;
  const u32 key = fnv1a((const u8 *)data, size < KEY_BYTES ? size : KEY_BYTES) ^ (u32)size;
  Entry *found = find(data, size, key, width, height);
  Entry &e = found ? *found : new_entry(data, size, key, width, height, frames);
  e.last_use = ++ipum.clock;
  if (e.failed) return nullptr;
  const s32 want = index < e.frames ? index : e.frames - 1;

  if (e.kept && want < e.decoded) return frame_at(e, want);
  if (!e.kept && e.decoded == want + 1) return e.pixels;
  if (!e.kept && want + 1 < e.decoded) stop_decoder(e);  // back to an earlier frame: from the start
  if (e.dec.pid <= 0 && !start_decoder(e)) return nullptr;

  const size_t bytes = (size_t)frame_bytes(e);
  while (e.decoded <= want) {
    if (!pc_ff_read_full(e.dec.out_fd, frame_at(e, e.decoded), bytes)) {
      pc_log("movie: texture movie %dx%d ended at frame %d of %d", width, height, e.decoded, e.frames);
      stop_decoder(e);
      if (e.decoded == 0) {
        fail(e);
        return nullptr;
      }
      e.frames = e.decoded;
      return frame_at(e, e.decoded - 1);
    }
    ++e.decoded;
  }
  if (e.kept && e.decoded == e.frames) stop_decoder(e);
  return frame_at(e, want);
}

namespace pc_movie {

IpumView ipum_view_for_tests(int entry) {
  IpumView v{};
  if (entry < 0 || entry >= ENTRIES) return v;
  const Entry &e = ipum.e[entry];
  v = {e.data, e.size, e.key, e.width, e.height, e.frames, e.decoded, e.kept, e.failed, (int)e.dec.pid, e.dec.out_fd,
       e.last_use};
  return v;
}

u64 ipum_kept_bytes_for_tests(void) { return ipum.kept_bytes; }

void ipum_reset(void) {
  for (Entry &e : ipum.e) evict(e);
  ipum.clock = 0;
}

}  // namespace pc_movie
