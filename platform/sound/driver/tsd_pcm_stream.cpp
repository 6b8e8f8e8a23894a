// The driver's PCM stream. A set-up that finds no memory leaves the stream
// uninitialised, and then every call does nothing. Data shorter than a half
// leave the rest of the half silent: nothing is read past what came.
#include "platform/sound/driver/tsd_pcm_stream.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/libsd.h"

extern "C" {
// Plays PCM from a looping two-half buffer on one block-transfer channel. Set-up allocates the
// buffer and hooks the transfer interrupt and a fade step into the driver. Play clears the buffer
// and starts the loop; from then on the user's callback is called while the stream is neither
// stopped nor suspended, and new data goes into the half that is not being played. Dispose undoes
// all of this and must stop the loop before the buffer is freed.
TsdPcmStrWork iop_TsdPcmStrWork;
}

namespace {

constexpr u8 CHANNEL = 1;
constexpr u32 BLOCK = 1024, SIDE = 512;

TsdPcmStrWork &p = iop_TsdPcmStrWork;

bool ready() { return (p.flags & TSD_PCM_INITIALISED) && p.buffer; }

void write_volume(s32 v) {
  // A square curve: 127 gives 32258, just under the 0x7FFF maximum, and 64 gives 8192.
  const u16 reg = (u16)(v * v * 2);
  iop_sceSdSetParam((u16)(SD_P_BVOLL | p.channel), reg);
  iop_sceSdSetParam((u16)(SD_P_BVOLR | p.channel), reg);
}

void block_trans(u16 mode, u8 *buffer, u32 size) {
  TsdIntrOff off;
  p.busy = 1;
  iop_sceSdBlockTrans(p.channel, mode, buffer, size);
  p.busy = 0;
}

void start_loop() { block_trans(SD_TRANS_WRITE | SD_TRANS_LOOP, p.buffer, p.half_size * 2); }
void stop_loop() { block_trans(SD_TRANS_STOP, nullptr, 0); }

}  // namespace

extern "C" {

s32 iop_TsdInitPcmStream(s32 half_size, TsdCallback callback, void *user) {
  if (p.flags & TSD_PCM_INITIALISED) iop_TsdDisposePcmStream();
  // The clearing routine rounds up to 16 bytes, so a half that is a multiple of 16 keeps it inside
  // the buffer.
  if (half_size <= 0 || half_size % 16 || half_size > 0x100000) {
    iop_printf("Tsd pcm stream: a half of 0x%x bytes refused\n", (u32)half_size);
    return -1;
  }
  u8 *buffer = (u8 *)iop_TsdNewPtr(half_size * 2);
  if (!buffer) {
    iop_printf("Tsd lack of memory  pcm stream dma buffer !  Alloc=%x  Free=%x\n", (u32)half_size * 2,
               iop_TsdGetMemoryFreeSize());
    return -1;
  }
  // Replaced only once the memory is there. Flag and buffer must be set before the volume call
  // below, which does nothing on a stream that is not ready.
  p = TsdPcmStrWork{};
  p.flags = TSD_PCM_INITIALISED;
  p.channel = CHANNEL;
  p.buffer = buffer;
  p.second_half = buffer + half_size;
  p.half_size = (u32)half_size;
  p.callback = callback;
  p.user = user;
  iop_TsdSetPcmStreamVolume(0, 0);
  iop_TsdSetPcmStreamCallback(iop_TsdPcmStreamCallback);
  iop_sceSdSetTransIntrHandler(p.channel, iop_TsdStreamInterruptProcess, &iop_TsdWork);
  iop_TsdLinkProc(&p.proc, iop_TsdPcmStreamVolumeFadeProc, &p);
  return 0;
}

s32 iop_TsdPlayPcmStream(s32 volume, s32 ticks) {
  if (!ready()) return -1;
  p.volume.remaining = 0;
  // A stream already playing keeps its data and only changes volume. A stopped one starts from
  // silence, so a fade rises from 0.
  if (!p.status) {
    iop_TsdStreamClearMemory(p.buffer, (s32)p.half_size * 2);
    p.volume.value = 0;
    write_volume(0);
    start_loop();
  }
  iop_TsdSetPcmStreamVolume(volume, ticks);
  p.status = 1;
  return 0;
}

void iop_TsdSetPcmStreamVolume(s32 volume, s32 ticks) {
  if (!ready()) return;
  volume = volume < 0 ? 0 : volume > 127 ? 127 : volume;
  if (ticks <= 0) {
    p.volume.value = volume << 16;
    p.volume.remaining = 0;
    write_volume(volume);
    return;
  }
  p.volume.target = volume << 16;
  p.volume.remaining = (u32)ticks;
  // 16.16 per tick: 0 to 127 in 64 ticks is a step of 130048.
  p.volume.step = (p.volume.target - p.volume.value) / ticks;
}

s32 iop_TsdStopPcmStream(s32 ticks) {
  if (!ready()) return -1;
  iop_TsdSetPcmStreamVolume(0, ticks);
  // With ticks above zero only the fade starts; the loop runs on and the status stays 1.
  if (ticks <= 0 && p.status) {
    stop_loop();
    p.status = 0;
  }
  return 0;
}

void iop_TsdSuspendPcmStream(void) {
  if (!ready() || !p.status) return;
  stop_loop();
  // The status stays 1, which is what lets resume start the loop again.
  p.flags |= TSD_PCM_SUSPENDED;
}

void iop_TsdResumePcmStream(void) {
  if (!ready() || !p.status) return;
  p.flags &= (u8)~TSD_PCM_SUSPENDED;
  start_loop();
}

void iop_TsdDisposePcmStream(void) {
  if (!(p.flags & TSD_PCM_INITIALISED)) return;
  if (p.status) {
    // The transfer reads from the buffer, so it ends before the memory is freed.
    stop_loop();
    p.status = 0;
  }
  write_volume(0);
  if (p.proc.state == TSD_PROC_LINKED) iop_TsdUnlinkProc(&p.proc);
  iop_sceSdSetTransIntrHandler(p.channel, nullptr, nullptr);
  iop_TsdSetPcmStreamCallback(nullptr);
  if (p.buffer) iop_TsdDisposePtr(p.buffer);
  p.buffer = p.second_half = nullptr;
  p.flags = 0;
}

s32 iop_TsdGetPcmStreamStatus(void) { return p.status; }

void iop_TsdSetPcmStreamData(const void *data, u32 length) {
  if (!ready()) return;
  // The top byte tells which half is being transferred; the data goes into the other one.
  const u8 half = (u8)(iop_sceSdBlockTransStatus(p.channel, 0) >> 24);
  p.half_at_data = half;
  u8 *dst = half ? p.buffer : p.second_half;
  const u32 n = data ? (length < p.half_size ? length : p.half_size) : 0;
  if (n) memcpy(dst, data, n);
  if (n < p.half_size) memset(dst + n, 0, p.half_size - n);
  // Runs over the whole half, padding included, and works in place.
  if (n && iop_TsdWork.output.mode == 0) iop_TsdStreamMonoCopyMemory(dst, dst, (s32)p.half_size);
}

void iop_TsdPcmStreamCallback(s32 channel, void *user) {
  (void)channel;
  (void)user;
  // Interrupts that come while stopped or suspended do not reach the user.
  if (p.status && !(p.flags & TSD_PCM_SUSPENDED) && p.callback) p.callback(0, p.user);
}

void iop_TsdPcmStreamVolumeFadeProc(TsdWork *work, void *stream) {
  (void)work;
  TsdPcmStrWork &s = *(TsdPcmStrWork *)stream;
  if (!s.volume.remaining) return;
  write_volume(iop_TsdCalculateModulate(&s.volume) >> 16);
}

void iop_TsdStreamCopyMemory(void *dst, const void *src, s32 count) {
  // Rounds up to 16, so 20 becomes 32; both buffers must have room for the rounded size.
  if (count > 0) memcpy(dst, src, ((u32)count + 15) & ~15u);
}

void iop_TsdStreamClearMemory(void *dst, s32 count) {
  if (count > 0) memset(dst, 0, ((u32)count + 15) & ~15u);
}

void iop_TsdStreamMonoCopyMemory(void *dst, const void *src, s32 count) {
  u8 *d = (u8 *)dst;
  const u8 *s = (const u8 *)src;
  // Each 1024-byte block holds 512 bytes per side, and the first side is copied over the second. A
  // tail shorter than a block is left alone: of 2560 bytes, the last 512.
  for (s32 at = 0; count - at >= (s32)BLOCK; at += BLOCK) {
    memmove(d + at, s + at, SIDE);
    memcpy(d + at + SIDE, d + at, SIDE);
  }
}

}  // extern "C"
