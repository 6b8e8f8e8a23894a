// Sampling voices. A set-up that cannot have everything it needs (its
// voices, the host buffer, an SPU block per voice) gives back what it took
// and stays uninitialised; slots and transfer sizes are bounded by the
// slots set up and their blocks.
#include "platform/sound/driver/tsd_sampling.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_wave.h"

extern "C" {
// The shared state behind the sampling calls, reached here through `s`. Static storage starts
// zeroed, so `count` is 0 and `slot_ok` refuses every slot until a set-up succeeds.
TsdSampleWork iop_TsdSampleWork;
}

namespace {

constexpr u16 DEFAULT_PITCH = 0x1000;
constexpr u16 DEFAULT_VOLUME = 127, DEFAULT_PAN = 64;
constexpr u8 DEFAULT_EFFECT = TSD_FX_WET | TSD_FX_DRY;
constexpr u16 ADSR1 = 0x20FF, ADSR2 = 0x5FC6;
constexpr u32 PRIORITY_WORD = 9u << 16;  // above every channel that may steal
constexpr u8 PLAYING = 0x01;  // keyed on by a play, not finished yet
constexpr u8 SEEN_SOUNDING = 0x02;

TsdSampleWork &s = iop_TsdSampleWork;

// The range test comes first, so a negative or too large index never reaches the array.
bool slot_ok(s32 slot) { return slot >= 0 && slot < s.count && s.slot[slot].voice; }

// The slot's reservation: priority 9 in the key word, the envelope byte kept.
void reserve_word(TsdVoice *v) { v->key_word = PRIORITY_WORD | (v->key_word & 0xFF); }

// Fills in the voice's fields but marks nothing dirty. The caller does that:
// `iop_TsdSetSamplingParam` sets the volume flag, a play relies on the key-on.
void set_voice_volume(TsdSampleSlot &sl) {
  TsdVolumePair p{};
  iop_TsdCalcDirectVoiceVolume(&p, (s32)sl.volume, (s32)sl.pan);
  sl.voice->vol_l = p.left;
  sl.voice->vol_r = p.right;
}

// The state test lets both the tick and `release_all` call this, whether or not the check is
// linked.
void unlink_proc() {
  if (s.proc.state == TSD_PROC_LINKED) iop_TsdUnlinkProc(&s.proc);
}

void host_done(s32 status, void *user) {
  // The flag drops before the callback runs, so the callback can already queue the next transfer
  // through the host buffer.
  s.host_busy = false;
  if (s.dma_callback) s.dma_callback(status, (s32)(intptr_t)user, 0);
}

// For results that don't free the host buffer: pieces sent straight from the caller's memory, and
// a transfer refused because the buffer is still busy. `host_busy` therefore stays as it is.
void direct_done(s32 status, void *user) {
  if (s.dma_callback) s.dma_callback(status, (s32)(intptr_t)user, 0);
}

// Gives back everything a set-up took.
void release_all() {
  unlink_proc();
  // Walks all four slots, not `count`, because a set-up can fail after claiming voices but before
  // `count` is stored.
  for (s32 i = 0; i < TSD_SAMPLING_SLOTS; ++i) {
    TsdSampleSlot &sl = s.slot[i];
    if (sl.voice) {
      iop_TsdCutoffUnlinkVoice(sl.voice);
      tsd_voice_release(sl.voice->number, TSD_OWNER_SAMPLING);
    }
    if (sl.spu_address) iop_TsdSpuMFree(sl.spu_address);
    // Clearing the slot drops its voice and address, so another release finds nothing to give back
    // twice.
    sl = TsdSampleSlot{};
  }
  if (s.host_buffer) iop_FreeSysMemory(s.host_buffer);
  s.host_buffer = nullptr;
  s.host_busy = false;
  s.count = 0;
  // A zero `next_address` makes `iop_TsdTransferSamplingNext` refuse until a new first piece has
  // been sent.
  s.next_address = s.next_end = 0;
}

}  // namespace

extern "C" {

s32 iop_TsdInitSampling(s32 count, u32 base, u32 size) {
  // A bad count returns before anything is touched, so an existing set-up survives it.
  if (count < 0 || count > TSD_SAMPLING_SLOTS) return -1;
  if (s.count) release_all();  // a second set-up replaces the first
  s.pitch = DEFAULT_PITCH;
  s.volume = DEFAULT_VOLUME;
  s.pan = DEFAULT_PAN;
  s.effect = DEFAULT_EFFECT;
  s.base = base;
  s.size = size;
  // Both callbacks are dropped by a set-up, so they have to be registered after it.
  s.dma_callback = s.keyoff_callback = nullptr;
  // A count of 0 switches sampling off: the old set-up has been released and the call still
  // succeeds.
  if (!count) return 0;
  if (!size || size > TSD_SPU_MEMORY || base >= TSD_SPU_MEMORY) {
    iop_printf("Tsd sampling: %d voices of 0x%x bytes from 0x%x do not fit SPU memory\n", count, size, base);
    return -1;
  }
  // One buffer of one block's size serves all slots, which is why a single busy flag covers them.
  s.host_buffer = (u8 *)iop_AllocSysMemory(0, (s32)size, nullptr);
  if (!s.host_buffer) {
    iop_printf("Tsd lock of sampling memory\n");
    return -1;
  }
  if (iop_TsdAllocSamplingVoice(count) < 0) {
    release_all();
    return -1;
  }
  // Must be stored before `iop_TsdInitSamplingVoice`, whose loop runs up to `s.count`.
  s.count = (u8)count;
  iop_TsdInitSamplingVoice();
  for (s32 i = 0; i < count; ++i)
    if (!s.slot[i].spu_address) {
      iop_printf("Tsd sampling: no SPU block of 0x%x bytes at or above 0x%x; sampling stays off\n", size, base);
      release_all();
      return -1;
    }
  return 0;
}

// A failed claim leaves the earlier slots filled in; the caller has to run `release_all` to return
// them.
s32 iop_TsdAllocSamplingVoice(s32 count) {
  for (s32 i = 0; i < count; ++i) {
    const s32 n = TSD_SAMPLING_FIRST_VOICE + i;
    if (!tsd_voice_claim(n, TSD_OWNER_SAMPLING)) return -1;
    TsdVoice *v = &iop_TsdWork.voice[n];
    iop_TsdCutoffUnlinkVoice(v);
    reserve_word(v);
    s.slot[i].voice = v;
  }
  return 0;
}

void iop_TsdInitSamplingVoice(void) {
  for (s32 i = 0; i < s.count; ++i) {
    TsdSampleSlot &sl = s.slot[i];
    sl.pitch = DEFAULT_PITCH;
    sl.state = 0;
    sl.volume = DEFAULT_VOLUME;
    sl.pan = DEFAULT_PAN;
    sl.effect = DEFAULT_EFFECT;
    TsdVoice *v = sl.voice;
    v->pitch = DEFAULT_PITCH;
    set_voice_volume(sl);
    v->dirty = 0;
    v->effect = sl.effect;
    // A slot that already has a block keeps it, so running this again allocates nothing twice. A
    // failed allocation stays 0 and is noticed by the set-up.
    if (!sl.spu_address) sl.spu_address = iop_TsdSpuMallocAdrsDynamic(s.size, s.base, TSD_SPU_SAMPLING);
    v->start = sl.spu_address;
    v->adsr1 = ADSR1;
    v->adsr2 = ADSR2;
  }
}

void iop_TsdSetSampleDmaCallback(TsdSamplingCallback callback) { s.dma_callback = callback; }
void iop_TsdSetSampleKeyoffCallback(TsdSamplingCallback callback) { s.keyoff_callback = callback; }

s32 iop_TsdTransferSampling(s32 slot, const void *data, u32 size) {
  if (!slot_ok(slot) || !s.host_buffer) {
    iop_printf("Tsd sampling: no slot %d of %u\n", slot, s.count);
    return -1;
  }
  if (s.host_busy) {
    iop_printf("Tsd sampling: slot %d: the previous transfer is still queued\n", slot);
    direct_done(TSD_WAVE_FAILED, (void *)(intptr_t)slot);
    return -1;
  }
  if (size > s.size) {
    iop_printf("Tsd sampling: slot %d: 0x%x bytes cut to its block of 0x%x\n", slot, size, s.size);
    size = s.size;
  }
  const u32 spu = s.slot[slot].spu_address;
  if (size && data) memcpy(s.host_buffer, data, size);
  s.host_busy = true;
  // Remembers where the next piece continues. With a block of 0x1000 at 0x5000 and 0x400 bytes
  // sent, it goes on at 0x5400 and may fill 0xC00 more, up to 0x6000.
  s.next_address = spu + size;
  s.next_end = spu + s.size;
  if (!iop_TsdSpuDmaWrite(spu, s.host_buffer, size, host_done, (void *)(intptr_t)slot)) {
    // No completion will come for a write that was not accepted, so the busy flag is cleared and
    // the failure reported here.
    host_done(TSD_WAVE_FAILED, (void *)(intptr_t)slot);
    return -1;
  }
  return 0;
}

s32 iop_TsdTransferSamplingNext(const void *data, u32 size) {
  if (!s.next_address || !data) return -1;
  // Cannot wrap below zero: both transfer calls cut their size to the block, so `next_address`
  // stops at `next_end`.
  const u32 room = s.next_end - s.next_address;
  if (size > room) {
    iop_printf("Tsd sampling: a next piece of 0x%x bytes cut to 0x%x at its block's end\n", size, room);
    size = room;
  }
  const u32 spu = s.next_address;
  s.next_address += size;
  // Sent without passing through the host buffer, so `data` must stay intact until the callback,
  // which gets -1 as its slot.
  if (!iop_TsdSpuDmaWrite(spu, (void *)data, size, direct_done, (void *)(intptr_t)-1)) {
    direct_done(TSD_WAVE_FAILED, (void *)(intptr_t)-1);
    return -1;
  }
  return 0;
}

void iop_TsdPlaySampling(s32 slot, s32 pitch, s32 volume, s32 pan) {
  if (!slot_ok(slot)) return;
  if (s.proc.state != TSD_PROC_LINKED) iop_TsdLinkProc(&s.proc, iop_TsdSampleKeyoffInterProc, &s);
  TsdSampleSlot &sl = s.slot[slot];
  // Assigning rather than or-ing also drops `SEEN_SOUNDING`, so the finish check starts afresh for
  // this play.
  sl.state = PLAYING;
  sl.pitch = (u16)pitch;
  sl.volume = (u32)volume;
  sl.pan = (u32)pan;
  TsdVoice *v = sl.voice;
  // The voice takes 14 bits of pitch while the slot keeps 16: 0x4100 reaches the voice as 0x0100.
  v->pitch = (u16)(pitch & 0x3FFF);
  set_voice_volume(sl);
  v->start = sl.spu_address;
  v->effect = sl.effect;
  reserve_word(v);
  iop_TsdKeyonVoice(v);  // every register dirty: the tick writes them and keys on
}

void iop_TsdStopSampling(s32 slot) {
  if (!slot_ok(slot)) return;
  // With `PLAYING` gone the tick skips the slot, so a stopped voice gives no key-off callback.
  s.slot[slot].state = 0;
  TsdVoice *v = s.slot[slot].voice;
  iop_TsdCutoffVoice(v);
  reserve_word(v);  // the voice stays sampling's until it is disposed
}

void iop_TsdSetSamplingParam(s32 slot, s32 pitch, s32 volume, s32 pan) {
  if (!slot_ok(slot)) return;
  TsdSampleSlot &sl = s.slot[slot];
  sl.pitch = (u16)pitch;
  sl.volume = (u32)volume;
  sl.pan = (u32)pan;
  sl.voice->pitch = (u16)(pitch & 0x3FFF);
  set_voice_volume(sl);
  sl.voice->dirty |= TSD_DIRTY_PITCH | TSD_DIRTY_VOLUME;
}

void iop_TsdSetSamplingEffect(s32 slot, s32 dry, s32 wet) {
  if (!slot_ok(slot)) return;
  const u8 bits = (u8)((dry ? TSD_FX_DRY : 0) | (wet ? TSD_FX_WET : 0));
  s.slot[slot].effect = bits;
  s.slot[slot].voice->effect = bits;
  s.slot[slot].voice->dirty |= TSD_DIRTY_WET | TSD_DIRTY_DRY;
}

void iop_TsdDisposeSampling(void) { release_all(); }

// One slot's finish leaves the check running while another slot still
// plays, so each finish is reported.
void iop_TsdSampleKeyoffInterProc(TsdWork *work, void *user) {
  (void)work;
  (void)user;
  bool playing = false;
  for (s32 i = 0; i < s.count; ++i) {
    TsdSampleSlot &sl = s.slot[i];
    if (!sl.voice || !(sl.state & PLAYING)) continue;
    const u32 level = sl.voice->key_word & 0xFF;
    // A freshly keyed voice can still read level 0, so silence counts as the end only after a
    // non-zero level has been seen. Levels 0, 40, 0 on successive ticks report one finish, on the
    // third.
    if ((sl.state & SEEN_SOUNDING) && !level) {
      sl.state = 0;
      if (s.keyoff_callback) s.keyoff_callback(1, i, 0);
    } else {
      if (level) sl.state |= SEEN_SOUNDING;
      playing = true;
    }
  }
  if (!playing) unlink_proc();
}

}  // extern "C"
