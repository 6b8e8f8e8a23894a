// Probe commands of the window, the presentation and the pads: a program on
// the platform with the device thread, the GS and a picture sent by DMA.
#include <SDL2/SDL.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/device/device.h"
#include "platform/device/dma.h"
#include "platform/device/vu1.h"
#include "platform/device/vu1_interp.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"
#include "platform/io/window.h"
#include "support/probe/probe.h"

namespace probe {

void wait_vsyncs(u32 n) {
  pthread_mutex_lock(&pc_vsync_lock);
  u32 until = pc_vsync_count + n;
  while ((s32)(pc_vsync_count - until) < 0) pthread_cond_wait(&pc_vsync_cond, &pc_vsync_lock);
  pthread_mutex_unlock(&pc_vsync_lock);
}

void start_presenting(void) {
  pc_memory_init();
  pc_window_init();
  pc_device_init();
  pc_core_init();
  gs_soft_init();
  gsgl_init();
  gs_init();
}

}  // namespace probe

namespace {

using probe::wait_vsyncs;
void start(void) { probe::start_presenting(); }

constexpr u32 PIC_W = 640, PIC_H = 448;
constexpr u32 PACKET = 0x00200000;  // where the picture's GIF packets go in main memory

// The test picture; the tests compute the same.
u32 picture_pixel(u32 x, u32 y) { return (x * 3 & 255) | (y & 255) << 8 | ((x ^ y) & 255) << 16 | 0x80000000u; }

void wait_frame(u32 frame) {
  while ((s32)(pc_video_frame() - frame) < 0) wait_vsyncs(1);
}


u64 *put_tag(u64 *q, u32 nloop, bool eop, u32 flg, u32 nreg, u64 regs) {
  q[0] = nloop | (u64)eop << 15 | (u64)flg << 58 | (u64)nreg << 60;
  q[1] = regs;
  return q + 2;
}

u64 *put_ad(u64 *q, u32 reg, u64 value) {
  q[0] = value;
  q[1] = reg;
  return q + 2;
}

u64 *put_dma_tag(u64 *q, u32 id, u32 qwc) {
  q[0] = qwc | (u64)id << 28;
  q[1] = 0;
  return q + 2;
}

// Uploads the picture to block 0 (640 wide, CT32) with one GIF DMA chain of
// cnt tags (the register packet, four IMAGE pieces of 112 rows) and an end
// tag; points FRAME_1 and circuit 2 at it. Returns the frame at which it is
// all there.
u32 send_picture(void) {
  // The display first: circuit 2, 640 x 448 from block 0.
  volatile u64 *priv = (volatile u64 *)(uintptr_t)0x12000000;
  priv[0x90 / 8] = (u64)10 << 9;
  priv[0xA0 / 8] = 636 | (u64)50 << 12 | (u64)3 << 23 | (u64)2559 << 32 | (u64)447 << 44;
  priv[0] = 0x66;
  const u32 CNT = 1, END = 7;
  u64 *q = (u64 *)(uintptr_t)PACKET;
  q = put_dma_tag(q, CNT, 6);
  q = put_tag(q, 5, false, 0, 1, 0xE);
  q = put_ad(q, 0x4C, (u64)10 << 16);                         // FRAME_1: fbp 0, fbw 10
  q = put_ad(q, 0x50, (u64)10 << 48);                         // BITBLTBUF: dbp 0, dbw 10, CT32
  q = put_ad(q, 0x51, 0);                                     // TRXPOS
  q = put_ad(q, 0x52, (u64)PIC_W | (u64)PIC_H << 32);         // TRXREG
  q = put_ad(q, 0x53, 0);                                     // TRXDIR: host to local
  const u32 rows = PIC_H / 4, qwords = rows * PIC_W / 4;
  for (u32 piece = 0; piece < 4; ++piece) {
    q = put_dma_tag(q, CNT, qwords + 1);
    u32 *px = (u32 *)put_tag(q, qwords, piece == 3, 2, 0, 0);
    for (u32 y = piece * rows; y < (piece + 1) * rows; ++y)
      for (u32 x = 0; x < PIC_W; ++x) *px++ = picture_pixel(x, y);
    q = (u64 *)px;
  }
  put_dma_tag(q, END, 0);
  dma_reg_write(DMA_CHAN_BASE[2] + DMA_TADR, PACKET);
  dma_reg_write(DMA_CHAN_BASE[2] + DMA_QWC, 0);
  dma_reg_write(DMA_CHAN_BASE[2], 0x105);  // start, from memory, chain
  pc_dma_quiesce();
  // With a GIF thread and workers the upload may still be on its way to GS
  // memory: wait until it is all there.
  gs_flush();
  wait_vsyncs(1);
  return pc_video_frame();
}

// window idle: presents until a signal or the window's close ends it.
// window quit-event N: pushes the window's close event at frame N.
// window quit-request N: the game asks to quit at frame N.
// window stall: the device thread stops in the vertical-blank callback.
// window picture [N]: sends the picture, then runs until the frame after the
//   next multiple of 10 that follows it has been presented (printed), and
//   at least until frame N.
int stall_callback(void) {
  static u32 calls;
  if (++calls == 10) {
    pc_log("probe: device thread stalls");
    for (;;) pause();
  }
  return 0;
}

int cmd_window(int argc, char **argv) {
  const char *what = argc > 2 ? argv[2] : "idle";
  u32 n = argc > 3 ? (u32)atoi(argv[3]) : 0;
  start();
  pc_diag_init();  // as the game: SIGUSR1 and ZORV_PC_DUMP_AFTER dump the threads
  if (!strcmp(what, "stall")) {
    sceGsSyncVCallback(stall_callback);
  } else if (!strcmp(what, "quit-event")) {
    wait_frame(n);
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
  } else if (!strcmp(what, "quit-request")) {
    wait_frame(n);
    pc_request_quit();
  } else if (!strcmp(what, "picture")) {
    // Known VU1 counts for the statistics line: no VU1 program runs here.
    pc_stat_vu1 = 7;
    pc_stat_xgkick = 3;
    // A recording that starts at frame 1 sees the whole upload.
    wait_frame(2);
    u32 sent = send_picture();
    // A few frames later every read-out in flight was requested after the
    // upload, even on a loaded host.
    u32 shot = (sent + 6 + 9) / 10 * 10;
    pc_log("probe: picture sent at frame %u; shot at frame %u", sent, shot);
    wait_frame(shot + 2 > n ? shot + 2 : n);
    return 0;
  }
  pc_log("probe: window up");
  for (;;) pause();
}

}  // namespace

PROBE_COMMAND("window", cmd_window);
