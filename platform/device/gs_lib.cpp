/*
 * Implements the game's GS library calls on top of the emulated DMA channels and GS registers.
 * Display settings are stored straight into the registers, while drawing packets and images go out
 * as GIF transfers that the DMA thread carries out later. The mode kept by sceGsResetGraph shapes
 * the display environments built after it, so it has to be set first. Reading an image back waits
 * for the channels and then for GS memory.
 */
#include "platform/device/gs_lib.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cstdio>
#include <cstring>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/device/dma.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_priv.h"
#include "platform/gs/gs_trx.h"

extern "C" {
GsGParam pc_gparam = {1, 2, 0, 2};
}

namespace {

void preg(u32 addr, u64 v) { __atomic_store_n((volatile u64 *)(uintptr_t)addr, v, __ATOMIC_RELEASE); }

bool gif_busy(void) { return dma_reg_read(DMA_CHAN_BASE[2]) & CHCR_STR; }
bool vif1_busy(void) { return dma_reg_read(DMA_CHAN_BASE[1]) & CHCR_STR; }

// Waits for the GIF channel to be idle; false after `seconds`.
bool wait_gif_idle(double seconds) { return pc_dma_wait_channel(2, (long)(seconds * 1000)); }

// Bit 0 is interlace and bit 1 frame mode: 2 without interlace, 3 for interlaced frames, 1 for
// interlaced fields.
u64 smode2_of(const GsGParam &g) { return !g.interlace ? 2 : g.ffmode ? 3 : 1; }

// Keeps the low 32 bits, so the pointer must lie below 4 GB, where console memory has its own
// addresses.
u32 console_addr(const void *p) { return (u32)(uintptr_t)p; }

}  // namespace

extern "C" {

GsGParam *sceGsGetGParam(void) { return &pc_gparam; }

int sceGsResetGraph(int mode, int inter, int omode, int ffmode) {
  // Only a request: the DMA thread resets the paths at its next pass. It is made for every mode;
  // the display settings change for mode 0 alone.
  __atomic_store_n(&pc_gif_reset_request, 1u, __ATOMIC_RELEASE);
  if (mode != 0) return 0;
  pc_gparam.interlace = (s16)inter;
  pc_gparam.omode = (s16)omode;
  pc_gparam.ffmode = (s16)ffmode;
  pc_gparam.version = 2;
  preg(GS_SMODE2, smode2_of(pc_gparam));
  return 0;
}

void sceGsResetPath(void) {}

void sceGsSetDefDispEnv(GsDispEnv *env, int psm, int w, int h, int dx, int dy) {
  w = (s16)w;
  h = (s16)h;
  dx = (s16)dx;
  dy = (s16)dy;
  const GsGParam &g = pc_gparam;
  env->pmode = 0x66;
  env->smode2 = smode2_of(g);
  // The buffer width counts in units of 64 pixels, rounded up: 640 gives 10.
  env->dispfb = (u64)(((w + 63) / 64) & 0x3F) << 9 | (u64)(psm & 0xF) << 15;
  if (g.omode == 2 || g.omode == 3) {
    bool ntsc = g.omode == 2;
    // Stretches the picture over about 2560 video clocks: a width of 640 gives 4 and 512 gives 5,
    // and both store 2559 as the display width. A width of 0 or less takes 1, which avoids the
    // division.
    int m = w > 0 ? (w + 2559) / w : 1;
    int ydelta = ntsc ? 25 : 36;
    if (g.interlace) ydelta *= 2;
    // Interlaced frame mode shows both fields, so a height of 224 gives 447 lines less one.
    int dh = (g.interlace && g.ffmode) ? 2 * h - 1 : h - 1;
    env->display = (u64)((m * dx + (ntsc ? 636 : 656)) & 0xFFF) | (u64)((dy + ydelta) & 0xFFF) << 12 |
                   (u64)(m - 1) << 23 | (u64)(u32)(w * m - 1) << 32 | (u64)(u32)dh << 44;
  } else {
    printf("sceGsSetDefDispEnv: unsupported video mode\n");
  }
  env->bgcolor = 0;
}

GsDispEnv *sceGsPutDispEnv(GsDispEnv *env) {
  preg(GS_PMODE, env->pmode);
  preg(GS_SMODE2, env->smode2);
  preg(GS_DISPFB2, env->dispfb);
  preg(GS_DISPLAY2, env->display);
  preg(GS_BGCOLOR, env->bgcolor);
  return env;
}

int sceGsPutDrawEnv(const void *packet) {
  if (!wait_gif_idle(5.0)) {
    printf("sceGsPutDrawEnv: DMA Ch.2 does not terminate\n");
    return -1;
  }
  // The low 15 bits of the GIF tag count the quadwords after it, and one is added for the tag: 8
  // registers make 9 quadwords. The packet must stay intact until the channel has read it.
  u32 nloop = *(const u32 *)packet & 0x7FFF;
  gif_dma_normal(console_addr(packet), nloop + 1);
  return 0;
}

int sceGsSyncPath(int mode, u16) {
  if (mode != 0) return (vif1_busy() || gif_busy()) ? 1 : 0;
  return pc_dma_quiesce();
}

// The low bit of the blank count, so the result alternates between 0 and 1 from one blank to the
// next.
int sceGsSyncV(int) { return (int)(pc_vsync_wait() & 1); }

int sceGsSetDefStoreImage(GsStoreImage *sp, int sbp, int sbw, int spsm, int x, int y, int w, int h) {
  sp->mark = GS_STORE_IMAGE_MARK;
  sp->sbp = (u16)sbp;
  sp->sbw = (u16)sbw;
  sp->spsm = (u16)spsm;
  sp->x = (u16)x;
  sp->y = (u16)y;
  sp->w = (u16)w;
  sp->h = (u16)h;
  return 0;
}

int sceGsExecLoadImage(const GsLoadImage *lp, const void *image) {
  u32 qwc;
  memcpy(&qwc, &lp->giftag1, 4);
  // The six quadwords at `lp` set up the upload and must arrive before the pixels; the second
  // start waits for the first to end.
  gif_dma_normal(console_addr(lp), 6);
  gif_dma_normal(console_addr(image), qwc & 0x7FFF);
  // Waits for the image to be read, so the caller can reuse its memory afterwards.
  wait_gif_idle(6.0);
  return 0;
}

int sceGsExecStoreImage(const GsStoreImage *sp, void *dest) {
  if (sp->mark != GS_STORE_IMAGE_MARK) return -1;
  // The order matters: idle channels mean that all transfers have been handed over, and only then
  // can the sync bring GS memory up to date with them.
  pc_dma_quiesce();
  if (pc_gs_mem_sync() != 0) pc_log("sceGsExecStoreImage: GS memory sync timed out");
  u8 *o = (u8 *)dest;
  for (u32 row = 0; row < sp->h; ++row) {
    for (u32 col = 0; col < sp->w; ++col) {
      u32 v = gs_read_pixel32(sp->sbp, sp->sbw, sp->spsm, sp->x + col, sp->y + row);
      switch (sp->spsm) {
        case 0x00: memcpy(o, &v, 4); o += 4; break;
        case 0x01: memcpy(o, &v, 3); o += 3; break;
        case 0x02:
        case 0x0A: {
          // Packs 8-bit colours into 5 bits each with alpha on top: 0x80FF8040 becomes 0xFE08.
          u16 h = (u16)(((v >> 3) & 0x1F) | ((v >> 11) & 0x1F) << 5 | ((v >> 19) & 0x1F) << 10 | (v >> 31) << 15);
          memcpy(o, &h, 2);
          o += 2;
          break;
        }
        case 0x13: *o++ = (u8)v; break;
        // Depth buffers in their stored form: words, three bytes, halves.
        case 0x30: memcpy(o, &v, 4); o += 4; break;
        case 0x31: memcpy(o, &v, 3); o += 3; break;
        case 0x32:
        case 0x3A: {
          // Depth is a plain number, so the low half is stored without colour packing.
          const u16 h = (u16)v;
          memcpy(o, &h, 2);
          o += 2;
          break;
        }
        default:
          PC_LOG_ONCE("sceGsExecStoreImage: psm %x not handled", sp->spsm);
          return -1;
      }
    }
  }
  return 0;
}

}  // extern "C"
