// The GPU renderer as the GS front end sees it: the OpenGL renderer
// registers these calls at start-up (before gs_init), and the front end
// makes them on the GIF thread while gs_gl is 1, in GS stream order.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_ring.h"

struct GsGpuRenderer {
  // Before the GIF thread handles its first queue entry: waits for the
  // device thread's context and builds the renderer. 0: it cannot run, and
  // the software GS takes over.
  int (*start)(void);
  // One primitive; null while the renderer draws nothing.
  void (*draw)(const GsCommand *cmd);
  // A TEX0/TEX2 write that may load a palette (CLD not 0, indexed format).
  void (*clut)(u64 tex0, u64 texclut);
  // A host-to-local transfer starts: its cursor, its bytes (at most
  // 16 MiB) and whether it is a full-screen picture candidate; then its
  // data as it arrives.
  void (*trx_begin)(const GsTrxCursor *cur, u32 expected, int picture);
  void (*trx_data)(const void *bytes, u32 length);
  // Writes a pending upload with what has arrived.
  void (*trx_flush)(void);
  // A local-to-local copy (raw register values).
  void (*local_copy)(u64 bitbltbuf, u64 trxpos, u64 trxreg);
  // The whole GS memory into dest (4 MiB), everything pending done first.
  void (*read_mem)(u8 *dest);
  // A w x h rectangle as 32-bit pixels with alpha 0xFF, as gs_read_rect32.
  void (*read_rect32)(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, u32 *out);
  // A display read-out into read-out slot `slot` with sequence `seq`,
  // published (or released) when its pixels arrive.
  void (*read_async)(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, int slot, u32 seq);
  // Collects finished read-outs (waiting for the oldest when `wait`); the
  // number still pending.
  int (*poll_readback)(int wait);
};

void gs_set_gpu(const GsGpuRenderer *r);
// Run after each display read-out in GPU mode (the renderer's per-frame
// step), registered by the renderer's set-up, with the displayed buffer
// and rectangle (w and h 0 for a black frame).
using GsFrameHook = void (*)(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h);
void gs_set_frame_hook(GsFrameHook fn);
void gs_frame_hook_run(u32 bp = 0, u32 bw = 0, u32 psm = 0, u32 x = 0, u32 y = 0, u32 w = 0, u32 h = 0);
// The registered renderer, or null.
const GsGpuRenderer *gs_gpu(void);
