#include "platform/gs/gif_record.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_record_internal.h"
#include "platform/gs/gs_regs.h"

using namespace pc_gs;

namespace {

constexpr u32 DEFAULT_FRAMES = 300;

struct Recorder {
  FILE *file;
  u32 left;
  u32 movie;
  u32 start;
  bool env_read;
  const char *env_path;
  char ctl_path[1024];
  u32 ctl_frames;
  bool ctl_pending;
  u32 last_frame;  // the last frame mark written
  u32 number;      // of the open recording, for the marks still queued
  char path[1024];  // of the open recording
  bool failed;      // a write failed: the recording was stopped
};

Recorder rec;
u32 recordings;  // opened so far, never reset: a queued mark knows its own
std::atomic<gs_record_mark_poster> mark_poster{nullptr};
std::atomic<u32 (*)(void)> movies_closed{nullptr};  // set at start-up, read by the device thread
// Held over each whole record, so an end from another thread (a signal's
// watchdog, the game's quit, a deadlock) closes the file between records.
pthread_mutex_t rec_lock = PTHREAD_MUTEX_INITIALIZER;

struct RecLock {
  RecLock() { pthread_mutex_lock(&rec_lock); }
  ~RecLock() { pthread_mutex_unlock(&rec_lock); }
};

// The first failed write stops the recording: the file is closed as it is,
// the tap let go, and what is left of the run records nothing.
void stop_failed(int err) {
  pc_log("gif record: cannot write %s: %s; recording stopped", rec.path, strerror(err ? err : EIO));
  gif_set_tap(nullptr);
  fclose(rec.file);
  rec.file = nullptr;
  rec.failed = true;
  rec.left = 0;
  rec.env_path = nullptr;
}

// False (the recording stopped) when the bytes did not all go out.
bool put(const void *data, size_t size, size_t count) {
  if (!rec.file) return false;
  errno = 0;
  if (fwrite(data, size, count, rec.file) == count) return true;
  stop_failed(errno);
  return false;
}

bool put3(u32 a, u32 b, u32 c) {
  const u32 w[3] = {a, b, c};
  return put(w, 4, 3);
}

void on_gif_data(int path, const void *data, u32 n) {
  RecLock hold;
  if (!rec.file) return;
  if (put3(GS_REC_DATA, (u32)path, n)) put(data, 16, n);
}

// The snapshot fields, in file order.
struct SnapPart {
  void *at;
  size_t size;
};

size_t snapshot_parts(SnapPart *p) {
  size_t n = 0;
  p[n++] = {gs_mem, GS_MEM_BYTES};
  p[n++] = {front.gs.ctx, sizeof front.gs.ctx};
  u64 *regs[] = {&front.gs.r_prim,  &front.gs.r_prmode,    &front.gs.r_prmodecont, &front.gs.r_texclut,
                 &front.gs.r_texa,  &front.gs.r_fogcol,    &front.gs.r_colclamp,   &front.gs.r_pabe,
                 &front.gs.r_dthe,  &front.gs.r_bitbltbuf, &front.gs.r_trxpos,     &front.gs.r_trxreg,
                 &front.gs.r_trxdir};
  for (u64 *r : regs) p[n++] = {r, 8};
  void *attrs[] = {&front.gs.cur_r, &front.gs.cur_g, &front.gs.cur_b, &front.gs.cur_a, &front.gs.cur_f,
                   &front.gs.cur_q, &front.gs.cur_s, &front.gs.cur_t, &front.gs.cur_u, &front.gs.cur_v};
  for (void *a : attrs) p[n++] = {a, 4};
  p[n++] = {front.gs.vq, sizeof front.gs.vq};
  p[n++] = {&front.gs.vq_count, 4};
  p[n++] = {&front.gs.strip_parity, 4};
  p[n++] = {front.gs.gif, sizeof front.gs.gif};
  return n;
}

// Whether the loaded vertex queue and GIF path states are ones the GS can
// reach; a corrupt file could otherwise make the parser index past them.
bool snapshot_consistent(void) {
  u32 type = front.gs.r_prim & 7;
  u32 most = type >= 3 && type <= 5 ? 2 : type == 1 || type == 2 || type == 6 ? 1 : 0;
  if (front.gs.vq_count > most) return false;
  for (const GsGifPath &p : front.gs.gif) {
    if (!p.active || p.nloop == 0) continue;  // the next quadword is a tag
    if (p.nreg < 1 || p.nreg > 16 || p.reg >= p.nreg || p.flg > 3) return false;
  }
  return true;
}

// False when the header or the snapshot could not be written.
bool write_start(u32 frame) {
  FeedLock feeding;
  rec_sync();
  if (!put3(GS_REC_MAGIC, frame, 0)) return false;
  SnapPart parts[40];
  size_t n = snapshot_parts(parts);
  for (size_t i = 0; i < n; ++i)
    if (!put(parts[i].at, 1, parts[i].size)) return false;
  gif_set_tap(on_gif_data);
  return true;
}

// The end record and the close, whose flush is where a full disk shows
// last: false (said, the recording stopped) when either failed.
bool close_file(void) {
  if (!put3(GS_REC_END, 0, 0)) return false;
  errno = 0;
  if (fflush(rec.file) != 0) {
    stop_failed(errno);
    return false;
  }
  gif_set_tap(nullptr);
  fclose(rec.file);
  rec.file = nullptr;
  return true;
}

void finish(u32 frame) {
  if (close_file()) pc_log("gif record: done at frame %u", frame);
}

void write_mark(u32 frame, bool last) {
  if (!put3(GS_REC_FRAME, frame, 0)) return;
  rec.last_frame = frame;
  if (last) finish(frame);
}

// The program ends with a recording open: it ends after the last whole
// record. A writer that keeps the lock past a second (a stalled thread)
// leaves the file as the buffer's flush has it.
void close_at_exit(void) {
  timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += 1;
  if (pthread_mutex_timedlock(&rec_lock, &until) != 0) {
    if (FILE *f = rec.file) fflush(f);
    return;
  }
  if (rec.file && close_file()) {
    pc_log("gif record: closed at exit after frame %u", rec.last_frame);
  } else if (rec.failed) {
    pc_log("gif record: %s not saved whole: writing stopped after frame %u", rec.path, rec.last_frame);
  }
  pthread_mutex_unlock(&rec_lock);
}

// Opens the file and writes its start; false (said, with the reason) when
// either fails.
bool open_recording(const char *path, u32 frame) {
  snprintf(rec.path, sizeof rec.path, "%s", path);
  rec.failed = false;
  rec.last_frame = frame;
  rec.number = ++recordings;
  rec.file = fopen(path, "wb");
  if (!rec.file) {
    pc_log("gif record: cannot write %s: %s", path, strerror(errno));
    return false;
  }
  pc_at_exit(close_at_exit);
  return write_start(frame);
}

}  // namespace

static_assert(sizeof(GsVertex) * 3 == 168 && sizeof(GsGifPath) * 4 == 128);

bool gs_record_load_snapshot(FILE *f, u32 *start_frame) {
  u32 h[3];
  if (fread(h, 4, 3, f) != 3 || h[0] != GS_REC_MAGIC) return false;
  *start_frame = h[1];
  SnapPart parts[40];
  size_t n = snapshot_parts(parts);
  for (size_t i = 0; i < n; ++i)
    if (fread(parts[i].at, 1, parts[i].size, f) != parts[i].size) return false;
  if (!snapshot_consistent()) {
    // The parser and the vertex queue index by these: never run on them.
    gs_regs_reset();
    return false;
  }
  return true;
}

void gs_record_reset(void) {
  RecLock hold;
  if (rec.file) fclose(rec.file);
  gif_set_tap(nullptr);
  rec = Recorder{};
}

void gs_record_start(const char *path, u32 frames) {
  snprintf(rec.ctl_path, sizeof rec.ctl_path, "%s", path);
  rec.ctl_frames = frames ? frames : DEFAULT_FRAMES;
  rec.ctl_pending = true;
}

bool gs_recording(void) {
  RecLock hold;
  return rec.file != nullptr;
}

void gs_record_set_mark_poster(gs_record_mark_poster post) { mark_poster.store(post, std::memory_order_release); }

void gs_record_mark(u32 frame, u32 recording, bool last) {
  RecLock hold;
  if (rec.file && rec.number == recording) write_mark(frame, last);
}

void gs_record_set_movie_count(u32 (*closed)(void)) { movies_closed.store(closed, std::memory_order_release); }

void gs_record_paths_reset(void) {
  RecLock hold;
  if (rec.file) put3(GS_REC_RESET, 0, 0);
}

namespace {

// What frame f needs before it can tell whether a recording starts: the
// environment's request (read once) and the wait for a movie's end.
void prepare_frame(u32 f) {
  if (!rec.env_read) {
    rec.env_read = true;
    const char *p = pc_env_text("ZORV_PC_GIF_RECORD");
    if (p[0]) {
      rec.env_path = p;
      rec.start = (u32)pc_env_long("ZORV_PC_GIF_RECORD_FRAME", 0, LONG_MAX);
      rec.movie = (u32)pc_env_long("ZORV_PC_GIF_RECORD_MOVIE", 0, LONG_MAX);
      rec.left = (u32)pc_env_long("ZORV_PC_GIF_RECORD_FRAMES", 0, GS_RECORD_FRAMES_MAX);
      if (rec.start < f && rec.movie == 0) rec.start = f;
    }
  }
  if (rec.movie) {
    u32 (*closed)(void) = movies_closed.load(std::memory_order_acquire);
    if (closed && closed() >= rec.movie) {
      rec.movie = 0;
      rec.start += f;
    }
  }
}

bool env_start_due(u32 f) { return !rec.file && rec.env_path && rec.left && !rec.movie && f == rec.start; }
bool start_due(u32 f) { return (rec.ctl_pending && !rec.file) || env_start_due(f); }

// Frame f's part, under the recorder's lock; a due start runs only with the
// feed held (taken before the recorder's lock, as the DMA thread's taps
// take them).
void record_frame(u32 f) {
  if (rec.ctl_pending && !rec.file) {
    rec.ctl_pending = false;
    if (!open_recording(rec.ctl_path, f)) return;
    rec.left = rec.ctl_frames;
    pc_log("gif record: %s from frame %u, %u frames", rec.ctl_path, f, rec.left);
    return;
  }
  if (rec.file) {
    if (rec.left == 0) return;  // the last mark is still queued
    const bool last = --rec.left == 0;
    const gs_record_mark_poster post = mark_poster.load(std::memory_order_acquire);
    if (!post || !post(f, rec.number, last)) write_mark(f, last);
    return;
  }
  if (env_start_due(f)) {
    const char *path = rec.env_path;
    rec.env_path = nullptr;  // one recording a run
    if (open_recording(path, f)) pc_log("gif record: from frame %u, %u frames", f, rec.left);
  }
}

}  // namespace

// A start syncs GS memory and snapshots it with no transfer coming between,
// so it holds the feed. The blank's thread never waits for the feed: while
// a transfer holds it (waiting on a full GIF queue), the start moves to the
// next frame.
void gs_record_frame(u32 f) {
  {
    RecLock hold;
    prepare_frame(f);
    if (!start_due(f)) return record_frame(f);
  }
  if (!feed_try_lock()) {
    RecLock hold;
    if (env_start_due(f)) rec.start = f + 1;
    return;
  }
  {
    RecLock hold;
    if (start_due(f)) record_frame(f);
  }
  feed_unlock();
}
