// Load slots of the HD pack: the queue the loader thread reads DDS files
// from, and the per-frame residency step that turns loaded pictures into
// textures of the renderer within a byte budget.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/hd/hd_dds.h"

constexpr int HD_SLOTS = 8192;
// A step makes at most this much resident (about 48 MiB).
constexpr u64 HD_STEP_BYTES = 3ull * (1u << 24) - 1;
// The loader waits while this much is loaded but not yet resident.
constexpr u64 HD_PENDING_BYTES = 64ull << 20;
// Budget: llvmpipe keeps textures in the 32-bit process itself, beside the
// console's windows (about 100 MiB), the GS memory, arena and GL buffers
// (about 130 MiB), up to 512 MiB of render targets, the mirror ring
// (16 MiB), the loader's pending bytes (64 MiB) and a step's overshoot (48
// MiB). A 32-bit process has 4,048 MiB of 16 MiB blocks under a 64-bit
// kernel (measured), 3 GiB under a 32-bit one; 1 GiB of textures leaves
// over 1 GiB for the driver and libraries in the smaller of the two.
constexpr u32 HD_BUDGET_MB_DEFAULT = 1024;
constexpr u32 HD_BUDGET_MB_MAX = 1024;

enum : s32 { HD_FREE = 0, HD_QUEUED = 1, HD_LOADED = 2, HD_RESIDENT = 3, HD_FAILED = 4 };

struct HdSlot {
  s32 name;       // record index
  s32 state;
  u32 texture;    // the renderer's texture name
  u64 handle;     // what a draw binds: the texture name (no bindless)
  s32 width, height;
  u64 bytes;      // all kept levels
  u32 last_used;  // hd_frame of the last use
  u8 *data;
  u32 gl_format;
  s32 levels;
  u32 block_bytes;
};

// The renderer's side of residency (GIF thread).
struct HdTexOps {
  // A 2D texture of the image's levels, linear filtering (mipmapped with
  // two levels or more), clamped; 0 on failure, *out_of_memory set when the
  // GL ran out of memory.
  u32 (*create)(const HdImage *img, int *out_of_memory);
  void (*destroy)(u32 texture);
  // Everything the renderer has pending, before textures go away.
  void (*flush)(void);
};
void hd_load_set_ops(const HdTexOps *ops);

// Budget in bytes for ZORV_PC_TEXTURE_MB as read (set: a number was
// given); values over HD_BUDGET_MB_MAX are clamped, said once.
u64 hd_budget_for(bool set, long mb);
void hd_set_budget(u64 bytes);
u64 hd_budget(void);
u64 hd_vram(void);

// Starts the loader thread (once); false when it cannot be started.
bool hd_load_start(void);
// Allocates hd_slot_of for `names` records and frees every slot; waits
// for the loader to be idle first.
void hd_load_reset(int names);

// The record's slot, requesting a load on first use; -1 when none can be
// had (8,192 in use).
int hd_request(int record);
// The record's slot index, or -1.
int hd_slot_index_of(int record);
// A copy of the slot, taken under the lock.
HdSlot hd_slot_get(int slot);
// Marks a slot used in this frame.
void hd_slot_touch(int slot);

// The frame counter (starts at 1) and the resident set's generation.
u32 hd_frame_now(void);
void hd_frame_advance(void);
u32 hd_gen_now(void);
// The residency step (GIF thread, once a frame).
void hdtex_frame(void);
// Draws everything the renderer has pending.
void hd_load_flush(void);
// Waits until the loader has taken every queued slot and none is being
// read (tests; generous guard in seconds); false on time-out.
bool hd_load_idle_wait(int seconds);

struct HdLoadStats {
  u32 loads, evictions, failed, slots_used;
};
HdLoadStats hd_load_stats(void);
