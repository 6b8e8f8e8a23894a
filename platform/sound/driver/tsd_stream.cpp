// The VAG stream engine and the EE-fed streams. The EE's sizes and counts
// are outside input: a slot size must be a positive multiple of 16, a slot
// count 1 to 255, a VAG channel at least one 1,024-byte block a half, and
// channel arguments name a channel of the stream; anything else is refused
// and logged before anything is made. Slots hold what arrived: a shorter
// piece plays silence after its end.
#include "platform/sound/driver/tsd_stream.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_pcm_stream.h"
#include "platform/sound/driver/tsd_rpc.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/libsd.h"
#include "platform/sound/music.h"
#include "platform/sound/spu2.h"

extern "C" {
// Plays one ADPCM stream on a few SPU voices from a main-memory buffer of two halves, and fills
// that buffer from rings the EE feeds. Each row holds one block per channel; DMA completions chain
// the blocks of a row into one half of every voice's small SPU loop buffer, and an SPU interrupt
// then advances the row and sends the next. After the first row of a half, a callback refills the
// half not being sent from the rings, or with silence. Interrupts, the fade process and the EE
// calls share the two global work records, so the order of updates matters throughout.
TsdVagStrWork iop_TsdVagStrWork;
RtsdStrWork iop_RtsdStrWork;
// Holds the result of iop_pc_stream_started from the start of play until stopped_music clears it.
s32 iop_pc_stream_replaced;
}

namespace {

constexpr u8 CHANNEL = 1;
// Pitch 0x1000 is the SPU2's 1.0: one sample consumed per 48 kHz output sample.
constexpr u16 UNIT_PITCH = 0x1000;
constexpr u16 ADSR1 = 0x20FF, ADSR2 = 0x5FC6;
constexpr u32 PRIORITY_WORD = 10u << 16;
// Each channel owns 2,048 bytes of SPU memory, two halves of one block each, which its voice loops
// over.
constexpr u32 SPU_CHANNEL_BYTES = 0x800, SPU_HALF_BYTES = 0x400;
constexpr u32 LINE = 16;
// ADPCM line flags: bit 0 ends the sample, bit 1 repeats, bit 2 marks the loop start. So 3 at the
// end of the second half jumps back, 2 at the end of the first runs on, and 6 on the very first
// line sets where the jump lands.
constexpr u8 FLAG_HALF0 = 2, FLAG_HALF1 = 3, FLAG_FIRST = 6;
constexpr u32 SECOND_HALF = 1u << 24;
constexpr s32 MAX_SLOTS = 255;
constexpr u32 MAX_BYTES = 0x100000;  // more than the IOP's driver arena holds

TsdVagStrWork &g = iop_TsdVagStrWork;
RtsdStrWork &ee = iop_RtsdStrWork;
TsdWork &w = iop_TsdWork;

// When set, takes the stream-end reports in place of the call to the EE.
void (*callback_tap)(s32 fno, u32 a0);

// Statistics of the refills.
u32 seen;
// Refills in a row that found a fed channel's ring empty; kept only while audio statistics are on.
s32 empty_halves[TSD_VAG_CHANNELS];

inline s32 clamp127(s32 v) { return v < 0 ? 0 : v > 127 ? 127 : v; }
bool ready() { return (g.flags & TSD_VAG_SET_UP) && g.buffer; }
bool valid_channel(s32 c) { return ready() && c >= 0 && c < g.count; }

// Silent ADPCM lines: shift 12, filter 0, repeat.
void silence(u8 *at, u32 n) {
  // A tail shorter than one 16-byte line gets zeros but no line header.
  memset(at, 0, n);
  for (u32 i = 0; i + LINE <= n; i += LINE) {
    at[i] = 0x0C;
    at[i + 1] = 0x02;
  }
}

// Scales the channel's volume by the master's and leaves the result for the voice update through
// the dirty bit. Channel 100 under master 64 gives 6400 / 127 = 50 before panning.
void voice_volume(TsdVagChannel &c) {
  if (!c.voice) return;
  TsdVolumePair p{};
  const s32 v = clamp127(c.volume.value >> 16) * clamp127(g.master.value >> 16) / 127;
  iop_TsdCalcDirectVoiceVolume(&p, v, c.pan >> 16);
  c.voice->vol_l = p.left;
  c.voice->vol_r = p.right;
  c.voice->dirty |= TSD_DIRTY_VOLUME;
}

// Volumes are 16.16 with the integer part held to 0..127. Zero or negative ticks jump to the
// target at once, which also keeps the division below from dividing by zero. From 0 to 100 over 50
// ticks the step is 6,553,600 / 50 = 131,072, or 2.0 a tick.
void fade_to(TsdFade &f, s32 volume, s32 ticks) {
  f.target = clamp127(volume) << 16;
  if (ticks <= 0) {
    f.value = f.target;
    f.remaining = 0;
    return;
  }
  f.remaining = (u32)ticks;
  f.step = (f.target - f.value) / ticks;
}

// Walks every channel record instead of g.count, so it also cleans up after a partly failed
// alloc_voices. It has to run before g is cleared, because the voice pointers live there.
void release_voices() {
  for (s32 i = 0; i < TSD_VAG_CHANNELS; ++i) {
    TsdVagChannel &c = g.ch[i];
    if (!c.voice) continue;
    iop_TsdCutoffUnlinkVoice(c.voice);
    tsd_voice_release(c.voice->number, TSD_OWNER_STREAM);
    c.voice = nullptr;
  }
}

// Takes voices 44 on, one a channel: unlinked from any MIDI channel, kept
// at priority 10.
bool alloc_voices() {
  for (s32 i = 0; i < g.count; ++i) {
    const s32 n = TSD_VAG_FIRST_VOICE + i;
    // On failure the voices claimed so far stay recorded in g.ch; the caller gives them back with
    // release_voices.
    if (!tsd_voice_claim(n, TSD_OWNER_STREAM)) return false;
    TsdVoice *v = &w.voice[n];
    iop_TsdUnlinkChannelVoice(v);
    iop_TsdCutoffUnlinkVoice(v);
    // Priority 10 goes in the upper half of the word; the low byte is kept.
    v->key_word = PRIORITY_WORD | (v->key_word & 0xFF);
    g.ch[i].voice = v;
  }
  return true;
}

void init_voice(s32 i) {
  TsdVagChannel &c = g.ch[i];
  TsdVoice *v = c.voice;
  if (!v) return;
  v->pitch = (u16)(c.pitch & 0x3FFF);
  voice_volume(c);
  // Drops the volume bit voice_volume has just set, so this line must follow that call. The values
  // stay in the voice record for the key-on that comes once the first data has arrived.
  v->dirty = 0;
  v->effect = c.voice_effect;
  v->adsr1 = ADSR1;
  v->adsr2 = ADSR2;
  v->start = TSD_VAG_SPU_BASE + (u32)i * SPU_CHANNEL_BYTES;
  v->key_word = PRIORITY_WORD | (v->key_word & 0xFF);
}

// Switches the interrupt of core 1, the core iop_TsdVagStreamIrqCallback listens to.
void set_irq(bool on) { iop_sceSdSetCoreAttr((u16)(SD_C_IRQ_ENABLE | 1), on ? 1 : 0); }

// Sends one channel's block of the current row to the current SPU half. With two channels, row 3
// and block 1 read from 3 x 2,048 + 1,024 = 7,168 bytes into the buffer. Errors are only logged;
// the next step comes from the DMA callback.
void dma_transfer() {
  u8 *src = g.base + g.row * g.row_size + (u32)g.block * TSD_VAG_BLOCK;
  const u32 dst = TSD_VAG_SPU_BASE + (u32)g.block * SPU_CHANNEL_BYTES + (u32)g.spu_half * SPU_HALF_BYTES;
  // The loop flags are patched into the buffer itself, over whatever flag the data brought for the
  // block's last line. They follow the SPU half, not the row, because the row may be odd when a
  // restart begins at half 0.
  src[TSD_VAG_BLOCK - LINE + 1] = g.spu_half ? FLAG_HALF1 : FLAG_HALF0;
  if (g.flags & TSD_VAG_FIRST) src[1] = FLAG_FIRST;
  s32 r = iop_sceSdVoiceTransStatus(g.channel, 0);
  if (r < 0) iop_Kprintf("sceSdVoiceTransStatus Error=%d", r);
  r = iop_sceSdVoiceTrans(g.channel, SD_TRANS_WRITE, src, dst, TSD_VAG_BLOCK);
  if (r < 0) iop_Kprintf("sceSdVoiceTrans Error=%d", r);
}

// Starts or stops the transfer chain. Starting sends only block 0, and the DMA callback carries on
// from there. g.row is left alone, so a resumed stream goes on from the row it had reached, while
// the SPU side begins again at half 0.
void block_trans(bool on) {
  if (on) {
    g.flags |= TSD_VAG_RUNNING | TSD_VAG_FIRST;
    g.spu_half = 0;
    set_irq(false);
    iop_TsdSetIrqCallback(iop_TsdVagStreamIrqCallback);
    iop_TsdSetPcmStreamCallback(iop_TsdVagStreamDmaCallback);
    for (s32 i = 0; i < g.count; ++i) init_voice(i);
    g.block = 0;
    dma_transfer();
    return;
  }
  // Clearing the running flag first makes a late DMA or SPU interrupt return without sending more.
  g.flags &= (u8)~(TSD_VAG_RUNNING | TSD_VAG_FIRST);
  iop_TsdSetPcmStreamCallback(nullptr);
  for (s32 i = 0; i < g.count; ++i)
    if (g.ch[i].voice) {
      iop_TsdCutoffUnlinkVoice(g.ch[i].voice);
      g.ch[i].voice->key_word |= PRIORITY_WORD;
    }
  set_irq(false);
}

// Clearing the flag makes a second call do nothing, so both the stop and the dispose path may call
// it.
void stopped_music() {
  if (iop_pc_stream_replaced) iop_pc_stream_stopped();
  iop_pc_stream_replaced = 0;
}

// The half the transfers are not reading, where new data may go. It depends on g.row, so the row
// must be advanced before a refill is asked for.
u8 *half_not_moved() { return iop_TsdVagStreamTransferStatus() ? g.buffer : g.second_half; }

// --- the EE layer ---------------------------------------------------------------------------------

bool sizes_ok(const char *what, s32 slot_size, s32 slots, u32 per_channel) {
  if (slot_size <= 0 || slot_size % 16 || (u32)slot_size > MAX_BYTES || slots <= 0 || slots > MAX_SLOTS ||
      per_channel < TSD_VAG_BLOCK) {
    iop_printf("Tsd %s: %d slots of 0x%x bytes refused\n", what, slots, (u32)slot_size);
    return false;
  }
  return true;
}

bool make_ring(RtsdStrChannel &r, s32 slot_size, s32 slots) {
  // Resetting first leaves an empty record if the ring can't be made, which free_rings then passes
  // over.
  r = RtsdStrChannel{};
  r.ring = iop_InitRingBuffer((u32)slot_size, (u32)slots);
  if (!r.ring) return false;
  r.slots = (u16)slots;
  r.slot_size = (u32)slot_size;
  return true;
}

// Returns the layer to its idle state. The engine must be disposed of first, as its callbacks read
// these rings.
void free_rings() {
  for (RtsdStrChannel &r : ee.ch) {
    if (r.ring) iop_DisposeRingBuffer(r.ring);
    r = RtsdStrChannel{};
  }
  ee.active = 0;
  ee.kind = 0;
  ee.count = 0;
  ee.slot_size = 0;
}

bool vag_active() { return ee.active && (ee.kind == RTSD_STREAM_MONO || ee.kind == RTSD_STREAM_STEREO); }

void clear_ring(RtsdStrChannel &r) {
  if (r.ring) iop_ClearRingBuffer(r.ring);
  r.fed = 0;
  r.countdown = 0;
}

u32 free_slots(const RtsdStrChannel &r) { return r.ring ? (u32)(r.ring->count - r.ring->filled) : 0; }

// The byte count the EE asks for is held to what the packet really carries.
u32 payload_bytes(const RtsdFuncPacket *p, u32 asked) { return asked < p->size ? asked : p->size; }
const u8 *payload_of(const RtsdFuncPacket *p) { return (const u8 *)(p + 1); }

// Pieces of at most a slot, in order, until the ring is full.
s32 feed(RtsdStrChannel &r, const u8 *data, u32 n) {
  s32 taken = 0;
  while (n && r.ring) {
    const u32 piece = n < r.slot_size ? n : r.slot_size;
    // A full ring ends the copy and the rest is dropped. The return value tells the sender how
    // many slots were taken: 3,000 bytes into 2,048-byte slots make two, the second holding 952
    // bytes.
    if (!iop_InRingBuffer(r.ring, data, piece)) break;
    data += piece;
    n -= piece;
    ++taken;
  }
  if (taken) {
    r.fed = 1;
    // Two empty refills must follow the last data before the stream counts as dry; see starved.
    r.countdown = 2;
  }
  return taken;
}

// Whether a refill that found no slot reports the starvation now.
bool starved(RtsdStrChannel &r, const void *slot) {
  if (slot || !r.countdown) return false;
  if (--r.countdown) return false;
  r.fed = 0;
  return true;
}

// Bit i of the mask stands for ring i; stereo and PCM streams, with one ring, send 1.
void send_dry(u32 mask) {
  if (callback_tap) {
    callback_tap(RTSD_CB_STREAM_END, mask);
    return;
  }
  RtsdFuncPacket h{};
  h.word[0] = mask;
  iop_iRtsdCallFunc(RTSD_CB_STREAM_END, &h, nullptr, 0);
}

// Bit 0 is playing, bit 1 fed, bits 8 and up the free slots: a playing, fed channel with 5 free
// slots gives 0x503.
s32 status_word(s32 record) {
  const RtsdStrChannel &r = ee.ch[record];
  return (iop_TsdGetVagStreamStatus() + (r.fed ? 2 : 0)) | (s32)(free_slots(r) << 8);
}

// One channel of a payload of 1,024-byte blocks alternating between two
// channels (`which` 0 or 1), from the channel's byte `at`, `n` bytes into
// dst; bytes past the payload's `held` are silence.
void gather(u8 *dst, const u8 *payload, u32 held, u32 which, u32 at, u32 n) {
  // Rounding up to whole lines stays within the slot because slot sizes are multiples of 16.
  silence(dst, (n + LINE - 1) & ~(LINE - 1));
  for (u32 done = 0; done < n;) {
    const u32 pos = at + done;
    const u32 in_block = pos % TSD_VAG_BLOCK;
    const u32 piece = (TSD_VAG_BLOCK - in_block) < (n - done) ? TSD_VAG_BLOCK - in_block : n - done;
    // For channel 1 at byte 1,500: block 1, offset 476, so the source is (1 x 2 + 1) x 1,024 + 476
    // = 3,548, and the piece ends with the block after 548 bytes. The 64-bit product keeps a large
    // position from wrapping back below `held`.
    const u64 from = ((u64)(pos / TSD_VAG_BLOCK) * 2 + which) * TSD_VAG_BLOCK + in_block;
    if (from < held) {
      const u32 have = held - (u32)from < piece ? held - (u32)from : piece;
      memcpy(dst + done, payload + from, have);
    }
    done += piece;
  }
}

}  // namespace

extern "C" {

// --- the engine -----------------------------------------------------------------------------------

s32 iop_TsdInitVagStreamStereo(s32 size, TsdCallback callback, void *user) {
  // `size` covers both channels of one half, the engine wants it per channel. The channel settings
  // come after this call because it clears the whole work record.
  if (iop_TsdInitVagStream(size / 2, 2, callback, user) < 0) return -1;
  for (s32 i = 0; i < 2; ++i) {
    TsdVagChannel &c = g.ch[i];
    c.pan = (i ? 127 : 0) << 16;
    c.pitch = UNIT_PITCH;
    c.volume = TsdFade{127 << 16, 0, 127 << 16, 0};
    c.voice_effect = TSD_FX_DRY;
    c.voice_spare = 0;
  }
  return 0;
}

s32 iop_TsdInitVagStreamMono(s32 size, s32 count, TsdCallback callback, void *user) {
  if (count < 1 || count > TSD_VAG_CHANNELS) {
    iop_printf("Tsd init vag stream  Error NumChannel=%d\n", count);
    return -1;
  }
  if (iop_TsdInitVagStream(size, count, callback, user) < 0) return -1;
  for (s32 i = 0; i < count; ++i) {
    TsdVagChannel &c = g.ch[i];
    // 64 is the centre; the stereo variant puts its channels at 0 and 127 instead.
    c.pan = 64 << 16;
    c.pitch = UNIT_PITCH;
    c.volume = TsdFade{127 << 16, 0, 127 << 16, 0};
    c.voice_effect = TSD_FX_DRY;
    c.voice_spare = 0;
  }
  return 0;
}

// `size` is one channel's share of one half. 4,096 bytes and 2 channels give a 16,384-byte buffer,
// halves of 8,192, rows of 2,048, 4 rows a half and 8 in all. A stream already set up is disposed
// of first, even if the new arguments are then refused.
s32 iop_TsdInitVagStream(s32 size, s32 count, TsdCallback callback, void *user) {
  if (g.flags & TSD_VAG_SET_UP) iop_TsdDisposeVagStream();
  if (count < 1 || count > TSD_VAG_CHANNELS || size < (s32)TSD_VAG_BLOCK || (u32)size > MAX_BYTES) {
    iop_printf("Tsd init vag stream: %d channels of 0x%x bytes refused\n", count, (u32)size);
    return -1;
  }
  const s32 bytes = 2 * size * count;
  u8 *buffer = (u8 *)iop_TsdNewPtr(bytes);
  if (!buffer) {
    iop_printf("Tsd lack of memory  vag stream dma buffer!\n");
    return -1;
  }
  g = TsdVagStrWork{};
  g.channel = CHANNEL;
  g.count = (s8)count;
  g.buffer = buffer;
  g.size = (u32)bytes;
  g.half_size = (u32)bytes / 2;
  g.second_half = buffer + g.half_size;
  g.row_size = (u32)count * TSD_VAG_BLOCK;
  g.callback = callback;
  g.user = user;
  // The voices are claimed before the stream is marked as set up, so a failure can undo everything
  // here and leave an empty record.
  if (!alloc_voices()) {
    release_voices();
    iop_TsdDisposePtr(buffer);
    g = TsdVagStrWork{};
    return -1;
  }
  g.flags = TSD_VAG_SET_UP;
  silence(g.buffer, g.size);
  // iop_TsdVagStreamInitTrans
  g.base = g.buffer;
  g.half_rows = (u32)size / TSD_VAG_BLOCK;
  g.rows = 2 * g.half_rows;
  g.row = 0;
  iop_TsdSetVagStreamCallback(iop_TsdVagStreamCallback);
  iop_sceSdSetTransIntrHandler(g.channel, iop_TsdStreamInterruptProcess, &w);
  iop_TsdLinkProc(&g.proc, iop_TsdVagStreamVolumeFadeProc, &g);
  return 0;
}

s32 iop_TsdPlayVagStream(s32 volume, s32 ticks, s32 pitch) {
  if (!ready()) return -1;
  // A stream already playing only gets the new master volume; the pitch is ignored and the buffer
  // keeps its data.
  if (g.status) {
    iop_TsdSetVagStreamMasterVolume(volume, ticks);
    return 0;
  }
  silence(g.buffer, g.size);
  // The master starts from 0, so a play with ticks fades in from silence.
  g.master = TsdFade{};
  for (s32 i = 0; i < g.count; ++i) {
    g.ch[i].flags &= (u8)~TSD_VAG_DATA;
    g.ch[i].pitch = (u16)pitch;
  }
  // Set before the transfers start, since the refill callback does nothing while the status is 0.
  g.status = 1;
  iop_pc_stream_replaced = iop_pc_stream_started();
  iop_TsdSetVagStreamMasterVolume(volume, ticks);
  block_trans(true);
  return 0;
}

void iop_TsdStopVagStream(s32 ticks) {
  if (!ready() || !g.status) return;
  iop_TsdSetVagStreamMasterVolume(0, ticks);
  // With ticks the stream plays on while fading, and iop_TsdVagStreamVolumeFadeProc stops it when
  // the master reaches 0.
  if (ticks > 0) return;
  g.status = 0;
  stopped_music();
  silence(g.buffer, g.size);
  block_trans(false);
}

// Transfers, handlers and the fade process go before the buffer is freed, so none of them can
// still reach it, and the record is cleared last. The IRQ callback is removed only if it is still
// this stream's.
void iop_TsdDisposeVagStream(void) {
  if (!(g.flags & TSD_VAG_SET_UP)) return;
  if (g.status) iop_TsdStopVagStream(0);
  iop_sceSdSetTransIntrHandler(g.channel, nullptr, nullptr);
  iop_TsdSetVagStreamCallback(nullptr);
  if (w.irq_callback == iop_TsdVagStreamIrqCallback) iop_TsdSetIrqCallback(nullptr);
  if (g.proc.state == TSD_PROC_LINKED) iop_TsdUnlinkProc(&g.proc);
  release_voices();
  if (g.buffer) iop_TsdDisposePtr(g.buffer);
  stopped_music();
  g = TsdVagStrWork{};
}

// The status stays 1, so the stream still counts as playing and can be resumed.
void iop_TsdSuspendVagStream(void) {
  if (!ready() || !g.status) return;
  g.flags |= TSD_VAG_SUSPENDED;
  block_trans(false);
}

void iop_TsdResumeVagStream(void) {
  if (!ready() || !g.status) return;
  g.flags &= (u8)~TSD_VAG_SUSPENDED;
  block_trans(true);
}

// The data already alternates blocks of the two channels, which is the row layout, so it is copied
// straight in. Null data leaves the half silent and clears the data marks.
void iop_TsdSetVagStreamDataStereo(const void *data, u32 length) {
  if (!ready()) return;
  u8 *dst = half_not_moved();
  silence(dst, g.half_size);
  const u32 n = data ? (length < g.half_size ? length : g.half_size) : 0;
  if (n) memcpy(dst, data, n);
  for (s32 i = 0; i < 2 && i < g.count; ++i)
    g.ch[i].flags = data ? (u8)(g.ch[i].flags | TSD_VAG_DATA) : (u8)(g.ch[i].flags & ~TSD_VAG_DATA);
}

void iop_TsdSetVagStreamDataMono(s32 channel, const void *data, u32 length) {
  if (!valid_channel(channel)) return;
  u8 *half = half_not_moved();
  const u8 *src = (const u8 *)data;
  u32 left = data ? length : 0;
  // Fills one channel's column, a block in each row. With 2,500 bytes the first two rows get full
  // blocks, the third 452 bytes over silence, and later rows silence alone. Null data makes `left`
  // 0, so the source isn't read.
  for (u32 r = 0; r < g.half_rows; ++r) {
    u8 *block = half + r * g.row_size + (u32)channel * TSD_VAG_BLOCK;
    if (left >= TSD_VAG_BLOCK) {
      memcpy(block, src, TSD_VAG_BLOCK);
      src += TSD_VAG_BLOCK;
      left -= TSD_VAG_BLOCK;
      continue;
    }
    silence(block, TSD_VAG_BLOCK);
    if (left) memcpy(block, src, left);
    left = 0;
  }
  TsdVagChannel &c = g.ch[channel];
  c.flags = data ? (u8)(c.flags | TSD_VAG_DATA) : (u8)(c.flags & ~TSD_VAG_DATA);
}

void iop_TsdSetVagStreamPitch(s32 channel, s32 pitch) {
  // Works only for single-channel streams; with more channels the pitch is set through
  // iop_TsdSetVagStreamParam.
  if (!valid_channel(channel) || g.count != 1) return;
  TsdVagChannel &c = g.ch[channel];
  c.pitch = (u16)pitch;
  if (c.voice) {
    c.voice->pitch = (u16)(pitch & 0x3FFF);
    c.voice->dirty |= TSD_DIRTY_PITCH;
  }
}

void iop_TsdSetVagStreamVolume(s32 channel, s32 volume, s32 ticks) {
  if (!ready()) return;
  for (s32 i = 0; i < g.count; ++i) {
    // A negative channel means all of them; one past the last matches none.
    if (channel >= 0 && i != channel) continue;
    fade_to(g.ch[i].volume, volume, ticks);
    if (ticks <= 0) voice_volume(g.ch[i]);
  }
}

void iop_TsdSetVagStreamPanpot(s32 channel, s32 pan) {
  if (!ready()) return;
  for (s32 i = 0; i < g.count; ++i) {
    if (channel >= 0 && i != channel) continue;
    g.ch[i].pan = clamp127(pan) << 16;
    voice_volume(g.ch[i]);
  }
}

void iop_TsdSetVagStreamParam(s32 channel, s32 pitch, s32 volume, s32 pan) {
  if (!valid_channel(channel)) return;
  TsdVagChannel &c = g.ch[channel];
  c.pitch = (u16)pitch;
  // The volume is set at once, ending a fade in progress.
  fade_to(c.volume, volume, 0);
  c.pan = clamp127(pan) << 16;
  if (c.voice) {
    c.voice->pitch = (u16)(pitch & 0x3FFF);
    c.voice->dirty |= TSD_DIRTY_PITCH;
  }
  voice_volume(c);
}

// Fading to 0 with ticks also stops the stream, through the fade process. Setting 0 with no ticks
// leaves it running silently.
void iop_TsdSetVagStreamMasterVolume(s32 volume, s32 ticks) {
  if (!ready()) return;
  fade_to(g.master, volume, ticks);
  if (ticks <= 0)
    for (s32 i = 0; i < g.count; ++i) voice_volume(g.ch[i]);
}

void iop_TsdSetVagStreamHWEffect(s32 channel, s32 ignored, u16 bits) {
  (void)ignored;
  if (!valid_channel(channel)) return;
  TsdVagChannel &c = g.ch[channel];
  if (!c.voice) return;
  // The effect comes from the channel record; the caller only chooses which parts of the voice are
  // marked for update.
  c.voice->effect = c.voice_effect;
  c.voice->dirty |= bits;
}

s32 iop_TsdGetVagStreamStatus(void) { return g.status; }

// The outputs are written only for a valid channel, and the volume is the current point of a fade,
// not its target. The status is returned either way.
s32 iop_TsdGetVagStreamParam(s32 channel, s32 *pitch, s32 *volume, s32 *pan) {
  if (valid_channel(channel)) {
    const TsdVagChannel &c = g.ch[channel];
    if (pitch) *pitch = c.pitch;
    if (volume) *volume = c.volume.value >> 16;
    if (pan) *pan = c.pan >> 16;
  }
  return g.status;
}

u32 iop_TsdVagStreamTransferStatus(void) { return g.row < g.half_rows ? 0 : SECOND_HALF; }

void iop_TsdFreeVoiceVagStream(void) { release_voices(); }

void iop_TsdPcStreamPoll(void) {
  if (!iop_pc_stream_replaced || !ready()) {
    iop_pc_spu2_mute(0, 0);
    return;
  }
  // Muted only while the music has sound to stand in: a replacement that
  // failed leaves the game's stream audible.
  if (iop_pc_music_replaced(TSD_STREAM_MUSIC_KEY))
    iop_pc_spu2_mute(TSD_VAG_FIRST_VOICE, g.count);
  else
    iop_pc_spu2_mute(0, 0);
  iop_pc_stream_pitch(g.ch[0].pitch);
  // A suspended stream is reported as not playing although its status is still 1.
  iop_pc_music_state(TSD_STREAM_MUSIC_KEY, g.status && !(g.flags & TSD_VAG_SUSPENDED), tsd_stream_music_gain());
}

void iop_TsdVagStreamCallback(s32 value, void *user) {
  (void)value;
  (void)user;
  if (g.status && !(g.flags & TSD_VAG_SUSPENDED) && g.callback) g.callback(0, g.user);
}

void iop_TsdVagStreamDmaCallback(s32 channel, void *user) {
  (void)channel;
  (void)user;
  if (!(g.flags & TSD_VAG_RUNNING)) return;
  // Each finished block starts the next channel's. Only after the row's last block is the
  // interrupt armed.
  if (++g.block < (u8)g.count) {
    dma_transfer();
    return;
  }
  set_irq(false);
  const bool first = g.flags & TSD_VAG_FIRST;
  g.flags &= (u8)~TSD_VAG_FIRST;
  // Watches the second line of channel 0's half just written, so the interrupt comes once that
  // voice has started playing it. The interrupt is off while the address changes.
  iop_sceSdSetAddr((u16)(SD_A_IRQA | 1), TSD_VAG_SPU_BASE + LINE + (u32)g.spu_half * SPU_HALF_BYTES);
  set_irq(true);
  // The voices are keyed on after every channel has its first block, so that they start together
  // and none plays old SPU memory.
  if (first)
    for (s32 i = 0; i < g.count; ++i)
      if (g.ch[i].voice) iop_TsdKeyonVoice(g.ch[i].voice);
}

void iop_TsdVagStreamIrqCallback(s32 core, void *user) {
  (void)user;
  if (core != 1 || !(g.flags & TSD_VAG_RUNNING)) return;
  // iop_TsdVagStreamSpuTransfer: channel 0's voice has begun the half just
  // written, so the other one is free.
  set_irq(false);
  g.block = 0;
  const u32 old = g.row;
  g.row = old + 1 >= g.rows ? 0 : old + 1;
  g.spu_half ^= 1;
  // Fires after the first row of either half, with g.row already moved on, since that decides
  // which half is refilled. With 4 rows a half, old row 0 refills the second half and old row 4
  // the first, leaving the time of the remaining rows before the new data is needed.
  if ((old == 0 || old == g.half_rows) && w.vag_callback) w.vag_callback(0, w.vag_user);
  // Checked again because the callback may have stopped the stream.
  if (g.flags & TSD_VAG_RUNNING) dma_transfer();
}

void iop_TsdVagStreamVolumeFadeProc(TsdWork *work, void *stream) {
  (void)work;
  TsdVagStrWork &s = *(TsdVagStrWork *)stream;
  if (!s.status) return;
  bool master = false;
  if (s.master.remaining) {
    iop_TsdCalculateModulate(&s.master);
    master = true;
    // Only a fade that ends at 0 stops the stream; the per-channel fades are then skipped, as the
    // voices are already cut off.
    if (!s.master.value && !s.master.target && !s.master.remaining) {
      block_trans(false);
      s.status = 0;
      stopped_music();
      iop_Kprintf("Stream stop !\n");
      return;
    }
  }
  for (s32 i = 0; i < s.count; ++i) {
    TsdVagChannel &c = s.ch[i];
    bool moved = false;
    if (c.volume.remaining) {
      iop_TsdCalculateModulate(&c.volume);
      moved = true;
    }
    if (moved || master) voice_volume(c);
  }
}

// --- the EE layer ---------------------------------------------------------------------------------

s32 iop_TsdInitEEPcmStream(s32 slot_size, s32 slots) {
  if (ee.active) return -1;
  // PCM has no VAG block minimum, so the block size itself is passed to satisfy that check.
  if (!sizes_ok("ee pcm stream", slot_size, slots, TSD_VAG_BLOCK)) return -1;
  // Record 0 belongs to the PCM stream; VAG rings begin at record 1.
  if (!make_ring(ee.ch[0], slot_size, slots)) return -1;
  if (iop_TsdInitPcmStream(slot_size, iop_TsdEEPcmStreamCallback, &ee.ch[0]) < 0) {
    free_rings();
    return -1;
  }
  ee.active = 1;
  ee.kind = RTSD_STREAM_PCM;
  ee.slot_size = (u32)slot_size;
  return 0;
}

void iop_TsdDisposeEEPcmStream(void) {
  if (!ee.active || ee.kind != RTSD_STREAM_PCM) return;
  iop_TsdDisposePcmStream();
  free_rings();
}

s32 iop_TsdSetEEPcmStreamData(RtsdFuncPacket *packet) {
  if (!ee.active || ee.kind != RTSD_STREAM_PCM) return 0;
  return feed(ee.ch[0], payload_of(packet), payload_bytes(packet, packet->word[1]));
}

s32 iop_TsdGetEEPcmStreamStatus(void) {
  if (!ee.active || ee.kind != RTSD_STREAM_PCM) return -1;
  return iop_TsdGetPcmStreamStatus() | (s32)(free_slots(ee.ch[0]) << 8);
}

void iop_TsdEEClearRingBuffer(s32 channel) {
  if (!vag_active()) return;
  if (channel < 0) {
    for (s32 i = 0; i < ee.count; ++i) clear_ring(ee.ch[1 + i]);
    return;
  }
  if (channel >= ee.count) {
    iop_printf("Tsd ee stream: no channel %d of %u\n", channel, ee.count);
    return;
  }
  clear_ring(ee.ch[1 + channel]);
}

s32 iop_TsdInitEEVagStreamStereo(s32 slot_size, s32 slots) {
  if (ee.active) return -1;
  if (!sizes_ok("ee vag stream", slot_size, slots, (u32)(slot_size > 0 ? slot_size / 2 : 0))) return -1;
  if (!make_ring(ee.ch[1], slot_size, slots)) return -1;
  if (iop_TsdInitVagStreamStereo(slot_size, iop_TsdEEVagStreamCallbackStereo, &ee) < 0) {
    free_rings();
    return -1;
  }
  ee.active = 1;
  ee.kind = RTSD_STREAM_STEREO;
  // One ring carries both channels interleaved, and a slot fills exactly one buffer half.
  ee.count = 1;
  ee.slot_size = (u32)slot_size;
  return 0;
}

s32 iop_TsdInitEEVagStreamMono(s32 slot_size, s32 count, s32 slots) {
  if (ee.active) return -1;
  if (count < 1 || count > TSD_VAG_CHANNELS) {
    iop_printf("Tsd init vag stream  Error NumChannel=%d\n", count);
    return -1;
  }
  if (!sizes_ok("ee vag stream", slot_size, slots, (u32)(slot_size > 0 ? slot_size : 0))) return -1;
  for (s32 i = 0; i < count; ++i)
    if (!make_ring(ee.ch[1 + i], slot_size, slots)) {
      // Frees the rings made for the earlier channels too.
      free_rings();
      return -1;
    }
  // Needed before the engine starts, as the mono callback loops over this count.
  ee.count = (u8)count;
  if (iop_TsdInitVagStreamMono(slot_size, count, iop_TsdEEVagStreamCallbackMono, &ee) < 0) {
    free_rings();
    return -1;
  }
  ee.active = 1;
  ee.kind = RTSD_STREAM_MONO;
  ee.slot_size = (u32)slot_size;
  return 0;
}

void iop_TsdDisposeEEVagStream(void) {
  if (!vag_active()) return;
  iop_TsdDisposeVagStream();
  free_rings();
}

s32 iop_TsdPlayEEVagStream(RtsdFuncPacket *packet) {
  if (!vag_active()) return -1;
  const s32 r = iop_TsdPlayVagStream((s32)packet->word[0], (s32)packet->word[1], (s32)packet->word[2]);
  // The queued slots stay, but the starvation state restarts: an end report needs data fed after
  // this call.
  for (s32 i = 0; i < ee.count; ++i) {
    ee.ch[1 + i].fed = 0;
    ee.ch[1 + i].countdown = 0;
  }
  return r;
}

s32 iop_TsdStopEEVagStream(RtsdFuncPacket *packet) {
  if (!vag_active()) return -1;
  iop_TsdStopVagStream((s32)packet->word[0]);
  // A fading stop keeps the rings, since the fade still needs data to play.
  if (!packet->word[0]) iop_TsdEEClearRingBuffer(-1);
  return 0;
}

s32 iop_TsdSetEEVagStreamDataStereo(RtsdFuncPacket *packet) {
  if (!vag_active()) return 0;
  const u8 *payload = payload_of(packet);
  // A stereo stream takes the interleaved payload as it is. On a mono stream the code below splits
  // it between the rings of `first` and the channel after it.
  if (ee.kind == RTSD_STREAM_STEREO) return feed(ee.ch[1], payload, packet->size);
  const s32 first = (s32)packet->word[0];
  if (first < 0 || first + 1 >= ee.count) {
    iop_printf("Tsd ee stream: no channels %d and %d of %u\n", first, first + 1, ee.count);
    return 0;
  }
  const u32 held = payload_bytes(packet, packet->word[2]);
  s32 taken = 0;
  for (u32 j = 0; j < 2; ++j) {
    RtsdStrChannel &r = ee.ch[1 + first + (s32)j];
    u32 n = held / 2, at = 0;
    bool any = false;
    while (n) {
      u8 *slot = (u8 *)iop_GetRingInBufferPtr(r.ring);
      if (!slot) break;
      const u32 piece = n < r.slot_size ? n : r.slot_size;
      gather(slot, payload, held, j, at, piece);
      // The slot is counted as filled only after gather has written it. An 8,192-byte payload with
      // 2,048-byte slots gives two slots a channel, so 4 is returned if both rings have room.
      iop_IncRingInBufferPtr(r.ring, piece);
      at += piece;
      n -= piece;
      any = true;
      ++taken;
    }
    if (any) {
      r.fed = 1;
      r.countdown = 2;
    }
  }
  return taken;
}

s32 iop_TsdSetEEVagStreamDataMono(RtsdFuncPacket *packet) {
  if (!vag_active()) return 0;
  const s32 channel = (s32)packet->word[0];
  if (channel < 0 || channel >= ee.count) {
    iop_printf("Tsd ee stream: no channel %d of %u\n", channel, ee.count);
    return 0;
  }
  return feed(ee.ch[1 + channel], payload_of(packet), payload_bytes(packet, packet->word[2]));
}

s32 iop_TsdGetEEVagStreamStatusStereo(RtsdFuncPacket *packet) {
  if (!vag_active()) return -1;
  const s32 s = status_word(1);
  packet->word[0] = (u32)s;
  return s;
}

s32 iop_TsdGetEEVagStreamStatusMono(RtsdFuncPacket *packet) {
  if (!vag_active()) return -1;
  const s32 channel = (s32)packet->word[0];
  if (channel < 0 || channel >= ee.count) {
    iop_printf("Tsd ee stream: no channel %d of %u\n", channel, ee.count);
    return -1;
  }
  s32 pitch = 0, volume = 0, pan = 0;
  iop_TsdGetVagStreamParam(channel, &pitch, &volume, &pan);
  packet->word[1] = (u32)pitch;
  packet->word[2] = (u32)volume;
  packet->word[3] = (u32)pan;
  return status_word(1 + channel);
}

s32 iop_TsdGetEEVagStreamStatusAll(RtsdFuncPacket *packet) {
  if (!vag_active()) return -1;
  // The packet has room for four status words; words beyond the channel count are left unchanged.
  for (s32 i = 0; i < ee.count && i < 4; ++i) packet->word[i] = (u32)status_word(1 + i);
  return 0;
}

void iop_TsdEEPcmStreamCallback(s32 value, void *record) {
  (void)value;
  RtsdStrChannel &r = *(RtsdStrChannel *)record;
  u32 length = 0;
  const void *slot = r.ring ? iop_OutRingBuffer(r.ring, &length) : nullptr;
  // An empty ring passes null on, which the stream takes as a refill without data; only then is
  // the starvation counted.
  iop_TsdSetPcmStreamData(slot, length);
  if (starved(r, slot)) send_dry(1);
}

void iop_TsdEEVagStreamCallbackStereo(s32 value, void *layer) {
  (void)value;
  RtsdStrChannel &r = ((RtsdStrWork *)layer)->ch[1];
  u32 length = 0;
  const void *slot = r.ring ? iop_OutRingBuffer(r.ring, &length) : nullptr;
  iop_pc_stream_fed(0, slot, r.fed);
  iop_TsdSetVagStreamDataStereo(slot, length);
  if (starved(r, slot)) send_dry(1);
}

void iop_TsdEEVagStreamCallbackMono(s32 value, void *layer) {
  (void)value;
  RtsdStrWork &l = *(RtsdStrWork *)layer;
  u32 mask = 0;
  for (s32 i = 0; i < l.count; ++i) {
    RtsdStrChannel &r = l.ch[1 + i];
    u32 length = 0;
    const void *slot = r.ring ? iop_OutRingBuffer(r.ring, &length) : nullptr;
    iop_pc_stream_fed(i, slot, r.fed);
    iop_TsdSetVagStreamDataMono(i, slot, length);
    // Channels that run dry in the same refill share one report: 0 and 2 send 5.
    if (starved(r, slot)) mask |= 1u << i;
  }
  if (mask) send_dry(mask);
}

void iop_pc_stream_fed(s32 channel, const void *slot, s32 fed) {
  if (!iop_pc_audio_stats_on() || channel < 0 || channel >= TSD_VAG_CHANNELS) return;
  if (!slot) {
    // An empty refill counts as starvation only while the channel is marked as fed, so this must
    // be called before `starved` can clear the mark.
    empty_halves[channel] = fed ? empty_halves[channel] + 1 : 0;
    return;
  }
  if (!(seen & (1u << channel))) {
    seen |= 1u << channel;
    iop_printf("stream: channel %d first data at %u ms\n", channel, iop_pc_audio_now_ms());
  }
  if (empty_halves[channel]) {
    iop_printf("stream: channel %d starved for %d half-buffers, data again at %u ms\n", channel,
               empty_halves[channel], iop_pc_audio_now_ms());
    empty_halves[channel] = 0;
  }
}

}  // extern "C"

s32 tsd_stream_music_gain(void) {
  const s32 m = clamp127(g.master.value >> 16), v = clamp127(g.ch[0].volume.value >> 16);
  const s32 q = m * v / 127;
  // The gain follows the square of the combined volume, with 32,768 as full. Master 127 and
  // channel 64 give q = 64 and 4,096 x 32,768 / 16,129 = 8,321. The largest product, 127 x 127 x
  // 32,768, still fits in s32.
  return q * q * 32768 / 16129;
}

void tsd_stream_set_callback_tap_for_tests(void (*tap)(s32 fno, u32 a0)) { callback_tap = tap; }

// Only wipes the records: buffers, rings, voices and handlers aren't released here, and the
// callback tap stays set.
void tsd_stream_reset(void) {
  iop_TsdVagStrWork = TsdVagStrWork{};
  iop_RtsdStrWork = RtsdStrWork{};
  iop_TsdPcmStrWork = TsdPcmStrWork{};
  iop_pc_stream_replaced = 0;
  seen = 0;
  for (s32 &n : empty_halves) n = 0;
}
