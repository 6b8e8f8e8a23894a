/*
 * Moves replacement pictures from disk to textures in two stages. hd_request gives a record a slot
 * and queues it, the loader thread reads the file into that slot, and hdtex_frame later makes the
 * texture and evicts old ones when the budget is exceeded. The slot's state says which side may
 * work on it, and the lock guards state changes, the queue and the count of pending bytes. The
 * loader pauses when too many bytes wait for hdtex_frame, which wakes it as it takes them. A
 * failed slot stays bound to its record, so that file is not tried again until hd_load_reset.
 */
#include "platform/gs/hd/hd_load.h"

#include <pthread.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/thread.h"
#include "platform/gs/hd/hd_dump.h"
#include "platform/gs/hd/hd_index.h"

namespace {

struct LoadState {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;  // hd_lock
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;    // hd_cond: queued work, pending bytes freed
  pthread_cond_t idle = PTHREAD_COND_INITIALIZER;    // the loader took everything
  HdSlot slot[HD_SLOTS];
  // The loader does not use this, so hd_request reads it without the lock.
  std::vector<s32> slot_of;  // per record: slot + 1
  // A ring: qw and qr only count up and are reduced on access. It cannot overflow, because each
  // queued entry holds a slot of its own.
  s32 queue[HD_SLOTS];
  u32 qw = 0, qr = 0;
  u32 nloaded = 0;
  u64 pending = 0;  // bytes in state 2
  int busy = 0;     // the loader is reading a file
  int nslot_used = 0;
  int started = 0;
  u64 budget = (u64)HD_BUDGET_MB_DEFAULT << 20;
  u64 vram = 0;
  u32 frame = 1, gen = 1;
  HdLoadStats stats{};
  const HdTexOps *ops = nullptr;
  int said_oom = 0, said_clamp = 0;
  int loader_oom = 0;  // the loader found no memory for a picture
};
LoadState ls;

void *hd_thread_main(void *) {
  for (;;) {
    pthread_mutex_lock(&ls.lock);
    // Bytes alone do not stop the loader: a loaded slot must also be waiting, since taking one is
    // what signals cond again.
    while (ls.qr == ls.qw || (ls.pending >= HD_PENDING_BYTES && ls.nloaded > 0)) {
      pthread_cond_broadcast(&ls.idle);
      pthread_cond_wait(&ls.cond, &ls.lock);
    }
    const int s = ls.queue[ls.qr % HD_SLOTS];
    ++ls.qr;
    ls.busy = 1;
    const int record = ls.slot[s].name;
    // The file is read without the lock, so the renderer is not held up. The slot stays HD_QUEUED
    // meanwhile, a state that neither hd_request nor the eviction picks.
    pthread_mutex_unlock(&ls.lock);

    const char *path = hd_name_path(record);
    HdImage img;
    bool no_memory = false;
    const bool ok = hd_dds_load(path, &img, &no_memory);
    if (!ok) pc_log("hdtex: cannot load %s", path);

    pthread_mutex_lock(&ls.lock);
    HdSlot &sl = ls.slot[s];
    if (ok) {
      sl.data = img.data;
      sl.gl_format = img.gl_format;
      sl.block_bytes = img.block_bytes;
      sl.levels = img.levels;
      sl.width = img.width;
      sl.height = img.height;
      sl.bytes = img.bytes;
      sl.state = HD_LOADED;
      ls.pending += img.bytes;
    } else {
      sl.state = HD_FAILED;
      ++ls.stats.failed;
      // Only noted here: hdtex_frame lowers the budget on its own thread.
      if (no_memory) ls.loader_oom = 1;
    }
    // Only loaded slots count: a failed one never needs the step again.
    if (ok) ++ls.nloaded;
    ls.busy = 0;
    pthread_mutex_unlock(&ls.lock);
  }
  return nullptr;
}

void free_slot(HdSlot &s) {
  // The renderer's texture is not touched here, so callers destroy it first. The cleared slot has
  // state HD_FREE.
  free(s.data);
  s = HdSlot{};
}

// Out of memory for textures: the budget becomes what is resident.
void lower_budget(void) {
  ls.budget = ls.vram;
  if (ls.said_oom) return;
  ls.said_oom = 1;
  pc_log("hdtex: out of texture memory with %llu MB resident: the budget is now %llu MB",
         (unsigned long long)(ls.vram >> 20), (unsigned long long)(ls.budget >> 20));
}

// Turns one loaded slot into a texture (GIF thread, slot taken from state 2).
bool make_resident(int i) {
  HdSlot &s = ls.slot[i];
  // Read without the lock: the loader no longer touches a slot once it is loaded.
  const HdImage img{s.data, s.gl_format, s.block_bytes, s.levels, s.width, s.height, s.bytes};
  int oom = 0;
  const u32 tex = ls.ops ? ls.ops->create(&img, &oom) : 0;
  // The picture in memory goes whether or not a texture was made.
  free(s.data);
  s.data = nullptr;
  if (!tex) {
    pthread_mutex_lock(&ls.lock);
    s.state = HD_FAILED;
    ++ls.stats.failed;
    pthread_mutex_unlock(&ls.lock);
    if (oom) {
      lower_budget();
    } else {
      pc_log("hdtex: cannot load %s", hd_name_path(s.name));
    }
    return false;
  }
  pthread_mutex_lock(&ls.lock);
  s.texture = tex;
  s.handle = tex;
  // Counts as used now, so the eviction in the same step passes it over.
  s.last_used = ls.frame;
  s.state = HD_RESIDENT;
  pthread_mutex_unlock(&ls.lock);
  ls.vram += s.bytes;
  ++ls.stats.loads;
  return true;
}

void evict(int i) {
  HdSlot &s = ls.slot[i];
  if (ls.ops) ls.ops->destroy(s.texture);
  ls.vram -= s.bytes;
  pthread_mutex_lock(&ls.lock);
  // Forgets the slot, so the next hd_request for this record loads the file again.
  if (s.name >= 0 && (size_t)s.name < ls.slot_of.size()) ls.slot_of[s.name] = 0;
  free_slot(s);
  --ls.nslot_used;
  pthread_mutex_unlock(&ls.lock);
  ++ls.stats.evictions;
  // hd_lookup compares the generation and drops its remembered result when it changes.
  ++ls.gen;
}

}  // namespace

void hd_load_set_ops(const HdTexOps *ops) { ls.ops = ops; }

u64 hd_budget_for(bool set, long mb) {
  if (!set || mb <= 0) return (u64)HD_BUDGET_MB_DEFAULT << 20;
  if (mb > (long)HD_BUDGET_MB_MAX) {
    if (!ls.said_clamp) {
      ls.said_clamp = 1;
      pc_log("hdtex: ZORV_PC_TEXTURE_MB=%ld is more than the %u MB textures may take in this program: %u MB", mb,
             HD_BUDGET_MB_MAX, HD_BUDGET_MB_MAX);
    }
    mb = HD_BUDGET_MB_MAX;
  }
  return (u64)mb << 20;
}
void hd_set_budget(u64 bytes) { ls.budget = bytes; }
u64 hd_budget(void) { return ls.budget; }
u64 hd_vram(void) { return ls.vram; }

bool hd_load_start(void) {
  if (ls.started) return true;
  pthread_t t;
  if (pc_pthread_create(&t, nullptr, hd_thread_main, nullptr) != 0) return false;
  pthread_detach(t);
  ls.started = 1;
  return true;
}

bool hd_load_idle_wait(int seconds) {
  timespec until;
  // pthread_cond_timedwait takes an absolute time on this clock by default, so waking early does
  // not lengthen the wait.
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += seconds;
  pthread_mutex_lock(&ls.lock);
  // Idle: not reading, and nothing queued it may read now.
  auto idle = [] { return !ls.busy && (ls.qr == ls.qw || (ls.pending >= HD_PENDING_BYTES && ls.nloaded > 0)); };
  bool ok = true;
  while (ls.started && !idle())
    if (pthread_cond_timedwait(&ls.idle, &ls.lock, &until) != 0) {
      // The loader may have become idle just as the time ran out, so the condition decides, not
      // the error.
      ok = idle();
      break;
    }
  pthread_mutex_unlock(&ls.lock);
  return ok;
}

void hd_load_reset(int names) {
  pthread_mutex_lock(&ls.lock);
  // Emptied first, so the loader has at most the file in hand to finish. The lock is released
  // because the wait takes it itself.
  ls.qr = ls.qw;  // nothing queued is read any more
  pthread_mutex_unlock(&ls.lock);
  hd_load_idle_wait(60);
  pthread_mutex_lock(&ls.lock);
  for (int i = 0; i < HD_SLOTS; ++i) {
    if (ls.slot[i].state == HD_RESIDENT && ls.ops) ls.ops->destroy(ls.slot[i].texture);
    free_slot(ls.slot[i]);
  }
  ls.slot_of.assign(names > 0 ? (size_t)names : 0, 0);
  ls.nloaded = 0;
  ls.pending = 0;
  ls.nslot_used = 0;
  ls.vram = 0;
  ls.frame = 1;
  ls.gen = 1;
  // The budget, the ops and the running thread carry over a reset.
  ls.stats = HdLoadStats{};
  ls.said_oom = 0;
  ls.loader_oom = 0;
  pthread_mutex_unlock(&ls.lock);
}

int hd_request(int record) {
  if (record < 0 || (size_t)record >= ls.slot_of.size()) return -1;
  // Returned in any state, even failed, so a record is queued once however often it is drawn.
  if (ls.slot_of[record]) return ls.slot_of[record] - 1;
  if (ls.nslot_used >= HD_SLOTS) return -1;
  pthread_mutex_lock(&ls.lock);
  int s = 0;
  while (s < HD_SLOTS && ls.slot[s].state != HD_FREE) ++s;
  if (s == HD_SLOTS) {
    pthread_mutex_unlock(&ls.lock);
    return -1;
  }
  ls.slot[s] = HdSlot{};
  ls.slot[s].name = record;
  ls.slot[s].state = HD_QUEUED;
  ls.queue[ls.qw % HD_SLOTS] = s;
  ++ls.qw;
  // Stored plus one, so that 0 can mean no slot.
  ls.slot_of[record] = s + 1;
  ++ls.nslot_used;
  pthread_cond_signal(&ls.cond);
  pthread_mutex_unlock(&ls.lock);
  return s;
}

int hd_slot_index_of(int record) {
  if (record < 0 || (size_t)record >= ls.slot_of.size()) return -1;
  return ls.slot_of[record] - 1;
}

HdSlot hd_slot_get(int slot) {
  if (slot < 0 || slot >= HD_SLOTS) return HdSlot{};
  pthread_mutex_lock(&ls.lock);
  HdSlot s = ls.slot[slot];
  pthread_mutex_unlock(&ls.lock);
  return s;
}

void hd_slot_touch(int slot) {
  if (slot >= 0 && slot < HD_SLOTS && ls.slot[slot].state == HD_RESIDENT) ls.slot[slot].last_used = ls.frame;
}

u32 hd_frame_now(void) { return ls.frame; }
void hd_frame_advance(void) { ++ls.frame; }
u32 hd_gen_now(void) { return ls.gen; }

void hdtex_frame(void) {
  pthread_mutex_lock(&ls.lock);
  const u32 waiting = ls.nloaded;
  const int loader_oom = ls.loader_oom;
  ls.loader_oom = 0;
  pthread_mutex_unlock(&ls.lock);
  if (loader_oom) lower_budget();
  if (waiting > 0) {
    u64 made = 0;
    bool any = false;
    // The size is tested before each slot, so the last texture may carry the step past the limit.
    for (int i = 0; i < HD_SLOTS && made <= HD_STEP_BYTES; ++i) {
      pthread_mutex_lock(&ls.lock);
      const bool loaded = ls.slot[i].state == HD_LOADED;
      if (loaded) {
        // Taken off before the texture is made, so the loader can go on reading meanwhile.
        --ls.nloaded;
        ls.pending -= ls.slot[i].bytes;
        pthread_cond_signal(&ls.cond);
      }
      pthread_mutex_unlock(&ls.lock);
      if (loaded && make_resident(i)) {
        made += ls.slot[i].bytes;
        any = true;
      }
    }
    if (any) ++ls.gen;
  }
  if (ls.vram > ls.budget) {
    if (ls.ops && ls.ops->flush) ls.ops->flush();
    // Evicts down to seven eighths, 896 MiB of 1 GiB, so the next few loads do not start another
    // eviction.
    const u64 keep = ls.budget / 8 * 7;
    while (ls.vram > keep) {
      int best = -1;
      pthread_mutex_lock(&ls.lock);  // the loader fills other slots meanwhile
      for (int i = 0; i < HD_SLOTS; ++i) {
        const HdSlot &s = ls.slot[i];
        // Textures used in this frame or the last one stay. In frame 10 a last use of 9 is kept
        // and 8 may go; the signed difference survives a wrap of the counter.
        if (s.state != HD_RESIDENT || (s32)(s.last_used - (ls.frame - 1)) >= 0) continue;
        if (best < 0 || (s32)(s.last_used - ls.slot[best].last_used) < 0) best = i;
      }
      pthread_mutex_unlock(&ls.lock);
      // Everything left is in recent use, so the total may stay above the budget.
      if (best < 0) break;
      evict(best);
    }
  }
  hd_stats_frame();
}

void hd_load_flush(void) {
  if (ls.ops && ls.ops->flush) ls.ops->flush();
}

HdLoadStats hd_load_stats(void) {
  HdLoadStats s = ls.stats;
  s.slots_used = (u32)ls.nslot_used;
  return s;
}
