// The audio thread stands in for the first program's IOP thread: it renders
// in slices cut at the sound module's timer events, so a handler runs on its
// due sample, and keeps the device's queue near 50 ms.
#include "platform/ph2/audio.h"

#include <SDL2/SDL.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/ph2/korg.h"
#include "platform/ph2/spu2b.h"
#include "platform/sound/audio_out.h"

namespace {

constexpr s32 SLICE = 512;  // the working buffer
constexpr s32 PIECE = 64;
constexpr u32 QUEUE_FULL = 9600;  // 2,400 frames, 50 ms
constexpr u32 QUEUE_LOW = 7552;
constexpr s32 QUEUE_FRAMES = 2400;
constexpr s32 MAX_SOURCES = 8;
constexpr s32 MAX_PIECES = SLICE;
constexpr u32 IDLE_US = 1000;

using Source = void (*)(s16 *, s32);

enum Started : s32 { NOT_STARTED, RUNNING, OFFLINE, STEPPED };

struct Audio {
  std::mutex start_mutex;  // start-up and registration (game thread)
  std::atomic<s32> started;  // read by callers of the sound module under its lock
  u32 dev;
  bool paced_by_queue;  // a device, or a test's stand-in for its queue
  pthread_t audio_thread;
  bool have_thread;
  std::atomic<bool> quit;  // tests only: the thread otherwise runs forever
  std::atomic<Source> sources[MAX_SOURCES];
  std::atomic<s32> nsources;
  std::atomic<u64> out_samples;
  PcAudioClock clock;
  PcAudioDump dump;
  alignas(16) s16 frames[2 * SLICE];
  s32 pieces[MAX_PIECES];
  s32 npieces;
  Ph2AudioTestRig rig;
};
Audio a;

u32 queued_bytes() { return a.rig.queued_bytes ? a.rig.queued_bytes() : SDL_GetQueuedAudioSize(a.dev); }

s32 slice_by_queue() {
  const u32 queued = queued_bytes();
  if (queued >= QUEUE_FULL) return 0;
  if (queued < QUEUE_LOW) return SLICE;
  return QUEUE_FRAMES - (s32)(queued / 4);
}

s32 slice_by_wall_clock() {
  s64 due;
  if (!pc_audio_clock_due(&a.clock, a.out_samples.load(std::memory_order_relaxed), &due)) return SLICE;
  return due > 0 ? (s32)std::min<s64>(due, SLICE) : 0;
}

void render(s32 n) {
  pc_korg_iop_lock();
  const bool mono = spu2b::spu2_output_mono();
  a.npieces = 0;
  for (s32 done = 0; done < n;) {
    const s32 piece = std::max(1, std::min(pc_korg_iop_next_event(n - done), PIECE));
    spu2b::spu2_render(a.frames + 2 * done, piece);
    pc_korg_iop_step(piece);
    a.pieces[a.npieces++] = piece;
    done += piece;
  }
  pc_korg_iop_unlock();
  const s32 count = a.nsources.load(std::memory_order_acquire);
  for (s32 i = 0; i < count; ++i) a.sources[i].load(std::memory_order_relaxed)(a.frames, n);
  if (mono) {
    for (s32 i = 0; i < n; ++i) {
      const s16 m = (s16)(((s32)a.frames[2 * i] + a.frames[2 * i + 1]) >> 1);
      a.frames[2 * i] = a.frames[2 * i + 1] = m;
    }
  }
}

// One turn of the loop: the frames produced (0: nothing was due).
s32 turn() {
  const s32 n = a.paced_by_queue ? slice_by_queue() : slice_by_wall_clock();
  if (n <= 0) return 0;
  render(n);
  if (a.dev) SDL_QueueAudio(a.dev, a.frames, (u32)n * 4);
  if (a.rig.queued) a.rig.queued(a.frames, n);
  pc_audio_dump_write(&a.dump, a.frames, n);
  a.out_samples.fetch_add((u64)n, std::memory_order_relaxed);
  return n;
}

void *audio_main(void *) {
  while (!a.quit.load(std::memory_order_relaxed))
    if (!turn()) pc_korg_iop_wait_work(IDLE_US);
  return nullptr;
}

// Everything but the thread; false when offline.
bool open_output() {
  if (a.started != NOT_STARTED) return false;
  if (pc_env_flag("ZORV_PC_AUDIO_OFFLINE")) {
    a.started = OFFLINE;
    return false;
  }
  pc_audio_clock_start(&a.clock, a.out_samples.load());
  pc_audio_dump_open(&a.dump);
  a.dev = pc_audio_out_open_device(false);
  a.paced_by_queue = a.dev != 0 || a.rig.queued_bytes;
  return true;
}

}  // namespace

void pc_ph2_audio_start(void) {
  std::lock_guard<std::mutex> lock(a.start_mutex);
  if (!open_output()) return;
  a.quit = false;
  // A plain host thread: it never runs game code, so it needs nothing of the
  // platform's thread set-up.
  if (pthread_create(&a.audio_thread, nullptr, audio_main, nullptr) != 0) {
    pc_log("audio: cannot start the audio thread; callers run the sound module themselves");
    pc_audio_out_close_device(a.dev);
    a.dev = 0;
    a.started = OFFLINE;
    return;
  }
  pthread_setname_np(a.audio_thread, "audio");
  a.have_thread = true;
  a.started = RUNNING;
}

void pc_ph2_audio_add_source(void (*callback)(s16 *frames, s32 count)) {
  if (!callback) return;
  std::lock_guard<std::mutex> lock(a.start_mutex);
  const s32 n = a.nsources.load(std::memory_order_relaxed);
  if (n >= MAX_SOURCES) return;
  for (s32 i = 0; i < n; ++i)
    if (a.sources[i].load(std::memory_order_relaxed) == callback) return;
  a.sources[n].store(callback, std::memory_order_relaxed);
  a.nsources.store(n + 1, std::memory_order_release);
}

u64 pc_ph2_audio_samples(void) { return a.out_samples.load(std::memory_order_relaxed); }

float pc_ph2_volume_gain(s32 tenths_db) {
  if (tenths_db < -959) return 0.0f;
  return tenths_db < 0 ? (float)std::pow(10.0, tenths_db / 200.0) : 1.0f;
}

bool pc_ph2_audio_threaded(void) { return a.started.load() == RUNNING; }

// ---- Tests ----------------------------------------------------------------

void pc_ph2_audio_rig_for_tests(const Ph2AudioTestRig *rig) {
  a.rig = rig ? *rig : Ph2AudioTestRig{};
  a.clock.now = a.rig.now;
}

void pc_ph2_audio_start_stepped_for_tests(void) {
  std::lock_guard<std::mutex> lock(a.start_mutex);
  if (open_output()) a.started = STEPPED;
}

s32 pc_ph2_audio_turn_for_tests(void) { return turn(); }

s32 pc_ph2_audio_pieces_for_tests(s32 *pieces, s32 max) {
  for (s32 i = 0; i < a.npieces && i < max; ++i) pieces[i] = a.pieces[i];
  return a.npieces;
}

void pc_ph2_audio_reset(void) {
  std::lock_guard<std::mutex> lock(a.start_mutex);
  if (a.have_thread) {
    a.quit = true;
    pthread_join(a.audio_thread, nullptr);
    a.have_thread = false;
  }
  pc_audio_out_close_device(a.dev);
  a.dev = 0;
  pc_audio_dump_close(&a.dump);
  a.started = NOT_STARTED;
  a.paced_by_queue = false;
  a.nsources = 0;
  a.out_samples = 0;
  a.npieces = 0;
}
