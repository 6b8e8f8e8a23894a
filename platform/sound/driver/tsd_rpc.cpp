// The sound driver's RPC layer. Packets are outside input: every count in
// them (the payload's, a batch's, the sizes some functions take) is bounded
// by the bytes that came and by 65,536, else the packet is refused with -1
// and a log line. The transfer buffer holds one wave piece or one SPU read
// chunk at a time; a second while it is busy is refused.
#include "platform/sound/driver/tsd_rpc.h"

#include <cstring>

#include "platform/sound/driver/tsd.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_effect.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_midi_input.h"
#include "platform/sound/driver/tsd_output.h"
#include "platform/sound/driver/tsd_pcm_stream.h"
#include "platform/sound/driver/tsd_sampling.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_stream.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_wave.h"
#include "platform/sound/libsd.h"

namespace {

// On the IOP a lower number is the higher priority, so the client thread can preempt the server
// thread as soon as a handler queues a callback.
constexpr s32 SERVER_PRIORITY = 10, CLIENT_PRIORITY = 9;
constexpr s32 SERVER_STACK = 4096, CLIENT_STACK = 4096;
constexpr u32 IN_FLIGHT = 0x01;
constexpr u32 SPU_END = TSD_SPU_MEMORY;
constexpr s32 WORK_MAX = 0x200000;  // the IOP's whole memory
constexpr u32 DEBUG_KEYON_ENTRY = 92;
constexpr s32 NOT_STARTED = TSD_WAVE_FAILED;

// One queued callback in a single allocation. The client thread sends head and payload as one run
// of bytes starting at &head, so head has to stay the last member, with no padding after it.
struct CallbackRecord {
  CallbackRecord *next;
  IopEndFunc done;
  void *done_arg;
  RtsdFuncPacket head;
  // the payload follows
};

// State shared by the server thread, the client thread and the completion routines. trans_busy
// marks trans as owned by one wave piece or one whole SPU read, from its start until its
// completion has been handled.
struct RtsdState {
  u32 flags;
  u8 *recv;   // the server's buffer
  u8 *spare;  // allocated at start, used by nothing
  u8 *trans;  // wave pieces and SPU read chunks
  bool trans_busy;
  bool initialised;
  void *work_area;
  s32 work_size;
  IopSifClient client;
  s32 server_thread, client_thread, sema;
  CallbackRecord *pending;
  // Completion waiting for the next queued record: iop_RtsdSetFuncCallback stores it and
  // queue_record moves it into the record.
  IopEndFunc next_done;
  void *next_arg;
  // Completion of the record being sent, copied out of it because the client thread frees the
  // record while end_of_call still needs these two.
  IopEndFunc fly_done;
  void *fly_arg;
  // Address and size of the SPU chunk in hand, and the bytes still to read after it.
  u32 read_addr, read_size, read_left;
  s32 countdown;
  u32 latched_time, latched_count;
  u32 queue_record[8];
  u32 server_record[16];
};
RtsdState st;

TsdWork &w = iop_TsdWork;

// --- callbacks to the game -----------------------------------------------------------------------

void queue_record(s32 fno, const RtsdFuncPacket *head, const void *payload, u32 size, bool interrupt) {
  if (!payload) size = 0;
  if (size > RTSD_PAYLOAD) {
    iop_printf("Rtsd callback %d: a payload of 0x%x bytes cut to 0x%x\n", fno, size, RTSD_PAYLOAD);
    size = RTSD_PAYLOAD;
  }
  CallbackRecord *r = (CallbackRecord *)iop_AllocSysMemory(0, (s32)(sizeof(CallbackRecord) + size), nullptr);
  if (!r) {
    iop_printf("Rtsd lack of memory  callback %d !\n", fno);
    return;
  }
  // A null head gives an all-zero one. Function and size are overwritten afterwards, so a handler
  // can pass the packet it received, as rtsd_seq_report does, without its old number or size going
  // out.
  r->head = head ? *head : RtsdFuncPacket{};
  r->head.function = (s16)fno;
  r->head.size = size;
  if (size) memcpy(r + 1, payload, size);
  // The completion is taken by this record alone; clearing it keeps the next callback from running
  // it a second time.
  r->done = st.next_done;
  r->done_arg = st.next_arg;
  st.next_done = nullptr;
  st.next_arg = nullptr;
  r->next = nullptr;
  CallbackRecord **at = &st.pending;
  while (*at) at = &(*at)->next;
  *at = r;
  if (interrupt)
    iop_iWakeupThread(st.client_thread);
  else
    iop_WakeupThread(st.client_thread);
}

RtsdFuncPacket args(u32 a0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
  RtsdFuncPacket h{};
  h.word[0] = a0;
  h.word[1] = a1;
  h.word[2] = a2;
  h.word[3] = a3;
  return h;
}

// A driver status of -2 comes from a thread (nothing started); others from
// a completion in interrupt context.
void send_status(s32 fno, s32 status, u32 a1 = 0) {
  const RtsdFuncPacket h = args((u32)status, a1);
  if (status == NOT_STARTED)
    iop_RtsdCallFunc(fno, &h, nullptr, 0);
  else
    iop_iRtsdCallFunc(fno, &h, nullptr, 0);
}

// The buffer is released before the status is queued, so a game that answers this callback with
// its next piece finds the buffer free.
void wave_transfer_done(s32 status, void *) {
  st.trans_busy = false;
  send_status(RTSD_CB_WAVE, status);
}

void sampling_dma_done(s32 status, s32 slot, s32) { send_status(RTSD_CB_SAMPLE_DMA, status, (u32)slot); }
void sampling_finished(s32 status, s32 slot, s32) { send_status(RTSD_CB_SAMPLE_KEYOFF, status, (u32)slot); }

void spu_read_callback(s32 status, void *);

// Starts the DMA for the chunk described by read_addr and read_size. A read that cannot start goes
// through the same callback with NOT_STARTED, which frees the buffer and tells the game.
void spu_read_chunk() {
  if (!iop_TsdSpuDmaRead(st.read_addr, st.trans, st.read_size, spu_read_callback, nullptr))
    spu_read_callback(NOT_STARTED, nullptr);
}

// Run when the game has taken a chunk: the buffer is free for the next.
void spu_read_next(void *) {
  if (!st.read_left) {
    st.trans_busy = false;
    return;
  }
  // The address moves on by the old chunk's size, so this must come before read_size is replaced.
  // A read of 150,000 bytes goes out as 65,536, 65,536 and 18,928, with read_left at 84,464,
  // 18,928 and 0; the call after the last chunk frees the buffer.
  st.read_addr += st.read_size;
  st.read_size = st.read_left < RTSD_PAYLOAD ? st.read_left : RTSD_PAYLOAD;
  st.read_left -= st.read_size;
  spu_read_chunk();
}

// Sends the chunk just read to the game. Word 2 carries the bytes still to come, so 0 marks the
// last chunk; word 3 is NOT_STARTED when the read failed and 0 otherwise.
void spu_read_callback(s32 status, void *) {
  if (status == NOT_STARTED) {
    st.trans_busy = false;
    const RtsdFuncPacket h = args(st.read_addr, st.read_size, st.read_left, (u32)NOT_STARTED);
    iop_RtsdCallFunc(RTSD_CB_SPU_READ, &h, nullptr, 0);
    return;
  }
  // Must precede the queueing call, which attaches the stored completion to its record. The next
  // chunk thus starts only once the game has taken this one, as both use st.trans.
  iop_RtsdSetFuncCallback(spu_read_next, nullptr);
  const RtsdFuncPacket h = args(st.read_addr, st.read_size, st.read_left);
  iop_iRtsdCallFunc(RTSD_CB_SPU_READ, &h, st.trans, st.read_size);
}

// Runs when the game's server has finished a callback: it lets the client thread send the next
// record and runs the completion that came with this one.
void end_of_call(void *) {
  st.flags &= ~IN_FLIGHT;
  iop_iSignalSema(st.sema);
  if (st.fly_done) st.fly_done(st.fly_arg);
}

// --- the functions -------------------------------------------------------------------------------

struct Call {
  RtsdFuncPacket *p;
  u8 *payload;
  u32 count;  // payload bytes, bounded by what came
};
typedef void (*Handler)(Call &c);

// Reads an argument word as signed; handlers that need the unsigned value use c.p->word directly.
inline s32 a(const Call &c, int i) { return (s32)c.p->word[i]; }

bool refuse(Call &c, const char *what, u32 value, u32 held) {
  iop_printf("Rtsd function %d: %s 0x%x beyond the 0x%x bytes sent; refused\n", c.p->function, what, value, held);
  c.p->error = -1;
  c.p->result = -1;
  return false;
}

// Function 1, the only one accepted before initialisation. It brings the driver up on a work area
// of the size in word 0, binds to the game's server and sends the ready callback. A repeated init
// skips the first step and ignores the size sent, but binds and reports again with the stored work
// area.
void rtsd_init(Call &c) {
  if (st.initialised) {
    // The client's quit and init: the driver keeps running as it is.
    iop_printf("Rtsd already initialised: the running driver answers\n");
  } else {
    const s32 size = a(c, 0);
    if (size <= 0 || size > WORK_MAX) {
      iop_printf("Rtsd init: a driver work size of 0x%x refused\n", (u32)size);
      c.p->error = -1;
      return;
    }
    iop_sceSdInit(0);
    void *work = iop_AllocSysMemory(0, size, nullptr);
    u8 *trans = (u8 *)iop_AllocSysMemory(0, (s32)RTSD_BUFFER, nullptr);
    // Any failure frees whatever was allocated and leaves initialised false, so a later init can
    // try again.
    if (!work || !trans || !iop_TsdInit(work, size, 0)) {
      if (work) iop_FreeSysMemory(work);
      if (trans) iop_FreeSysMemory(trans);
      iop_printf("Rtsd init: no driver on a work area of 0x%x bytes\n", (u32)size);
      // A code set by the driver is left for iop_RtsdExecFunc to copy into the reply; -1 is used
      // only when the driver gave none.
      if (!iop_TsdGetFuncErrorCode()) c.p->error = -1;
      return;
    }
    st.work_area = work;
    st.work_size = size;
    st.trans = trans;
    st.initialised = true;
  }
  iop_sceSifBindRpc(&st.client, RTSD_CLIENT_SERVER, 0);
  // Polls until the bind has finished. If no server turned up, client.server is null and the ready
  // callback is skipped, while the driver stays initialised.
  while (iop_sceSifCheckStatRpc(&st.client) != 0) {
  }
  if (!st.client.server) return;
  const RtsdFuncPacket h =
      args((u32)(uintptr_t)st.work_area, (u32)st.work_size, RTSD_READY_RATES, RTSD_READY_LAST);
  iop_RtsdCallFunc(RTSD_CB_READY, &h, nullptr, 0);
}

// Function 32 opens a wave and 33 continues it. The piece is copied to st.trans because the
// transfer goes on after this handler returns, when the receive buffer may already hold another
// packet.
void rtsd_wave(Call &c) {
  const bool first = c.p->function == 32;
  if (st.trans_busy) {
    iop_printf("Rtsd wave piece while the transfer buffer is busy; refused\n");
    c.p->error = -1;
    c.p->result = -1;
    send_status(RTSD_CB_WAVE, NOT_STARTED);
    return;
  }
  memcpy(st.trans, c.p, RTSD_HEAD);
  if (c.count) memcpy(st.trans + RTSD_HEAD, c.payload, c.count);
  // Set before the driver is called, because the completion clears it; set afterwards, it could
  // undo a completion that had already run and leave the buffer busy for good.
  st.trans_busy = true;
  iop_TsdSetWaveTransCallback(wave_transfer_done, nullptr);
  // The piece's length is the payload's count; a1 is the allocation mode.
  const s32 r = first ? iop_TsdAddWaveData(st.trans + RTSD_HEAD, c.count, a(c, 1))
                      : iop_TsdNextWaveData(st.trans + RTSD_HEAD, c.count);
  c.p->result = r;
  if (r < 0) {
    c.p->word[0] = 0;
    return;
  }
  // On success the reply describes the bank: its address in word 0, then SPU address and size.
  // Without a bank word 0 is 0 and the other two keep what the game sent.
  const TsdWaveBank *b = iop_TsdGetWSPtrBank(r);
  c.p->word[0] = (u32)(uintptr_t)b;
  if (b) {
    c.p->word[1] = b->spu_address;
    c.p->word[2] = b->size;
  }
}

// Starts a read of SPU memory that reaches the game as one or more callbacks of up to RTSD_PAYLOAD
// bytes each. Only the first chunk is started here; spu_read_next does the rest.
void rtsd_spu_read(Call &c) {
  const u32 addr = c.p->word[0];
  u32 size = c.p->word[1];
  if (st.trans_busy) {
    iop_printf("Rtsd spu read while the transfer buffer is busy; refused\n");
    c.p->error = -1;
    const RtsdFuncPacket h = args(addr, 0, 0, (u32)NOT_STARTED);
    iop_RtsdCallFunc(RTSD_CB_SPU_READ, &h, nullptr, 0);
    return;
  }
  if (addr >= SPU_END) {
    iop_printf("Rtsd spu read at 0x%x: outside SPU memory; refused\n", addr);
    c.p->error = -1;
    return;
  }
  // Comparing with the room left, not addr + size with the end, cannot wrap for a huge size. The
  // subtraction relies on the address check above.
  if (size > SPU_END - addr) {
    iop_printf("Rtsd spu read of 0x%x bytes at 0x%x cut at the end of SPU memory\n", size, addr);
    size = SPU_END - addr;
  }
  // A read of no bytes ends without a callback and without taking the buffer.
  if (!size) return;
  st.read_addr = addr;
  st.read_size = size < RTSD_PAYLOAD ? size : RTSD_PAYLOAD;
  st.read_left = size - st.read_size;
  st.trans_busy = true;
  iop_printf("Rtsd spu read  SpuPtr=%06x  TransSize=%x\n", addr, size);
  spu_read_chunk();
}

void rtsd_voice_report(Call &) {
  // The tick load is latched and its counters restarted once per RTSD_VOICE_REPORT_LATCH requests.
  // With 20, request 1 latches, requests 2 to 20 repeat the same figures and request 21 latches
  // again, so each figure covers the time between two latches. The voice words are read afresh for
  // every request.
  if (st.countdown <= 0) {
    st.latched_time = w.tick_clocks;
    st.latched_count = w.ticks_measured;
    w.tick_clocks = 0;
    w.ticks_measured = 0;
    st.countdown = RTSD_VOICE_REPORT_LATCH;
  }
  --st.countdown;
  u32 words[TSD_VOICES];
  for (s32 i = 0; i < TSD_VOICES; ++i) words[i] = w.voice[i].key_word;
  const RtsdFuncPacket h = args(st.latched_time, st.latched_count, w.tick_period);
  iop_RtsdCallFunc(RTSD_CB_VOICE_REPORT, &h, words, sizeof words);
}

void rtsd_seq_report(Call &c) {
  const TsdSequence *q = iop_TsdGetSequencePtr(a(c, 0));
  if (!q) {
    iop_TsdErrorProc(TSD_ERR_SEQUENCE_NOT_FOUND, c.p->word[0]);
    c.p->result = TSD_ERR_SEQUENCE_NOT_FOUND;
    return;
  }
  c.p->word[1] = q->seq_ticks;
  c.p->word[2] = q->play_time / 256;
  // Two whole parts share one word, tempo above and tempo scale below: a tempo of 0x00780000 and a
  // scale of 0x00640000 give 0x00780064. The u16 cast stops a negative scale from spreading its
  // sign into the tempo half.
  c.p->word[3] = ((u32)q->tempo & 0xFFFF0000u) + (u16)(s16)(q->tempo_scale.value >> 16);
  const u16 info[8] = {0, q->measure, q->beat, q->tick, q->beats_per_measure, q->ticks_per_beat,
                       q->signature_unit, q->signature_beats};
  iop_RtsdCallFunc(RTSD_CB_SEQ_REPORT, c.p, info, sizeof info);
}

// Reply shared by the functions that add data. The id is an argument, so the add has already
// happened when this body runs, and the memory figures include it.
void added(Call &c, s32 id) {
  c.p->result = id;
  c.p->word[0] = iop_TsdGetMemoryFreeSize();
  c.p->word[1] = (u32)iop_TsdGetMemoryBlockCount();
}

// Also routes the sampling completions to the game, as callbacks 218 and 219 with the status in
// word 0 and the slot in word 1.
void rtsd_sampling_init(Call &c) {
  iop_TsdInitSampling(a(c, 0), c.p->word[1], c.p->word[2]);
  iop_TsdSetSampleDmaCallback(sampling_dma_done);
  iop_TsdSetSampleKeyoffCallback(sampling_finished);
}

void rtsd_sampling_transfer(Call &c) {
  // Word 2 is a second size, separate from the packet's own; iop_RtsdExecFunc has bounded only the
  // latter, so this one is held against it here.
  if (c.p->word[2] > c.count) {
    refuse(c, "a transfer size", c.p->word[2], c.count);
    return;
  }
  if (iop_TsdTransferSampling(a(c, 0), c.payload, c.p->word[2]) < 0) c.p->error = -1;
}

void deb_keyon(Call &c) {
  // The product is taken in 64 bits: 0x80000000 entries of 92 bytes would come to 0 in 32 bits and
  // pass the test.
  if ((u64)c.p->word[1] * DEBUG_KEYON_ENTRY > c.count) {
    refuse(c, "a key-on table of", c.p->word[1], c.count);
    return;
  }
  iop_TsdDebWaveKeyon(c.payload, c.count, a(c, 1), a(c, 2));
}

void deb_add_effect(Call &c) {
  if (c.p->word[1] > c.count) {
    refuse(c, "an effect of", c.p->word[1], c.count);
    return;
  }
  iop_TsdDebAddEffect(c.payload, c.count, a(c, 1), a(c, 2), a(c, 3) & 0xFFFF);
}

// Marks a function that reads bytes after its head. Without it a handler gets a count of 0, so a
// new row whose handler uses c.payload needs this flag.
enum : u8 { PAYLOAD = 1 };

struct FuncRow {
  u16 number;
  u8 flags;
  Handler run;
};

// Wraps a body in a lambda without captures, which converts to a Handler. A comma in the body has
// to stand inside parentheses, or the preprocessor takes it for a further macro argument.
#define ROW(n, f, body) {n, f, [](Call &c) { (void)c; body; }}

// By function number, in order.
const FuncRow kFuncs[] = {
    {1, 0, rtsd_init},
    ROW(5, 0, iop_TsdResume()),
    ROW(6, 0, iop_TsdSuspend()),
    ROW(16, 0, iop_TsdSetOutputMode(a(c, 0))),
    ROW(18, 0, iop_TsdSetSpuVolume(a(c, 0), a(c, 1))),
    ROW(19, 0, iop_TsdSetCDVolume(a(c, 0), a(c, 1))),
    ROW(20, 0, {
      iop_TsdSetReverbParameter(a(c, 0), a(c, 1), a(c, 2), a(c, 3));
      iop_TsdReverbClearCompleted(a(c, 0) >> 8);
      iop_TsdEnableReverbParam(a(c, 0) >> 8);
    }),
    {27, 0, rtsd_spu_read},
    {32, PAYLOAD, rtsd_wave},
    {33, PAYLOAD, rtsd_wave},
    ROW(34, 0, iop_TsdDisposeWaveBank(a(c, 0) & 0xFFFF)),
    ROW(36, 0, c.p->result = iop_TsdCheckWaveData(a(c, 0))),
    ROW(44, 0, iop_TsdSetSegmentAllocMode(c.p->word[0], c.p->word[1])),
    ROW(45, 0, iop_TsdResetSegmentAllocMode(c.p->word[0])),
    ROW(48, PAYLOAD, c.p->result = iop_TsdPlaySequence(c.payload, c.count, a(c, 1), a(c, 2))),
    ROW(49, PAYLOAD, added(c, iop_TsdAddSequenceData(c.payload, c.count))),
    ROW(50, 0, iop_TsdDisposeSequence(a(c, 0))),
    ROW(51, 0, c.p->result = iop_TsdCheckSequence(a(c, 0))),
    ROW(52, 0, iop_TsdStartSequence(a(c, 0), a(c, 1), a(c, 2))),
    ROW(53, 0, iop_TsdResumeSequence(a(c, 0), a(c, 1), a(c, 2))),
    ROW(54, 0, iop_TsdStopSequence(a(c, 0))),
    ROW(55, 0, iop_TsdPauseSequence(a(c, 0), a(c, 1))),
    ROW(56, PAYLOAD, added(c, iop_TsdAddSeqEffectData(c.payload, c.count))),
    ROW(64, 0, c.p->result = iop_TsdGetSeqPlayStatus(a(c, 0))),
    ROW(65, 0, iop_TsdSetSeqMasterTempo(a(c, 0), a(c, 1), a(c, 2))),
    ROW(66, 0, iop_TsdSetSeqMasterVolume(a(c, 0), a(c, 1), a(c, 2))),
    ROW(67, 0, iop_TsdSetSeqMasterNote(a(c, 0), a(c, 1), a(c, 2))),
    ROW(68, 0, iop_TsdSetSeqMasterPanpot(a(c, 0), a(c, 1), a(c, 2))),
    ROW(69, 0, iop_TsdSetSeqMute(a(c, 0), c.p->word[1])),
    ROW(72, 0, iop_TsdSetSeqNoteFader(a(c, 0), a(c, 1), a(c, 2))),
    ROW(73, 0, iop_TsdSetSeqVolumeFader(a(c, 0), a(c, 1), a(c, 2))),
    ROW(74, 0, iop_TsdSetSeqPanpotFader(a(c, 0), a(c, 1), a(c, 2))),
    ROW(75, 0, iop_TsdSetSequenceOutputVolume(a(c, 0))),
    ROW(76, 0, iop_TsdSetEffectOutputVolume(a(c, 0))),
    ROW(80, 0, iop_TsdSetSeqPatchNumber(a(c, 0), a(c, 1))),
    ROW(81, PAYLOAD, iop_TsdSetTrackPatchSet(a(c, 0), c.payload, c.count)),
    ROW(88, 0, iop_TsdSetSeqSignal(a(c, 0), a(c, 1))),
    ROW(96, PAYLOAD, added(c, iop_TsdAddEffectData(c.payload, c.count))),
    ROW(97, 0, iop_TsdDisposeEffectData(a(c, 0))),
    ROW(98, 0, c.p->result = iop_TsdCheckEffectData(a(c, 0))),
    ROW(112, 0, iop_TsdPlayEffectNormal(c.p->word[0], c.p->word[1])),
    ROW(113, 0, iop_TsdPlayEffectParam(c.p->word[0], a(c, 1), a(c, 2), c.p->word[3])),
    ROW(120, 0, iop_TsdStopAllEffect()),
    ROW(121, 0, iop_TsdFadeoutEffect(c.p->word[0], 0, c.p->word[1])),
    ROW(122, 0, iop_TsdFadeoutEffectFileID(a(c, 0), 0)),
    ROW(123, 0, iop_TsdSetEffectParam(c.p->word[0], a(c, 1), a(c, 2), c.p->word[3])),
    ROW(124, 0, iop_TsdSetPlayEffectParam(c.p->word[0], a(c, 1), a(c, 2), c.p->word[3])),
    ROW(125, 0, iop_TsdContinueOneEffect(c.p->word[0], a(c, 1), c.p->word[2])),
    ROW(126, 0, iop_TsdFadeoutEffect(c.p->word[0], a(c, 1), c.p->word[2])),
    ROW(127, 0, iop_TsdFadeoutEffectFileID(a(c, 0), a(c, 1))),
    ROW(128, 0, c.p->result = iop_TsdCheckPlayEffectAll()),
    ROW(129, 0, c.p->result = iop_TsdCheckPlayEffect(c.p->word[0], c.p->word[1])),
    ROW(130, 0, c.p->result = iop_TsdCheckPlayEffectFileID(a(c, 0))),
    ROW(144, 0, iop_TsdPlayWaveNormal(c.p->word[0], c.p->word[1])),
    ROW(145, 0, iop_TsdPlayWaveParam(c.p->word[0], a(c, 1), a(c, 2), c.p->word[3])),
    ROW(146, 0, iop_TsdStopWave(c.p->word[0], c.p->word[1])),
    ROW(160, 0, c.p->result = iop_TsdInitEEPcmStream(a(c, 0), a(c, 1))),
    ROW(161, 0, iop_TsdDisposeEEPcmStream()),
    ROW(162, 0, iop_TsdPlayPcmStream(a(c, 0), a(c, 1))),
    ROW(163, 0, iop_TsdStopPcmStream(a(c, 0))),
    ROW(164, PAYLOAD, iop_TsdSetEEPcmStreamData(c.p)),
    ROW(165, 0, c.p->result = iop_TsdGetEEPcmStreamStatus()),
    ROW(166, 0, iop_TsdSetPcmStreamVolume(a(c, 0), a(c, 1))),
    ROW(168, 0, iop_TsdEEClearRingBuffer(a(c, 0))),
    ROW(176, 0, c.p->result = iop_TsdInitEEVagStreamStereo(a(c, 0), a(c, 1))),
    ROW(177, 0, c.p->result = iop_TsdInitEEVagStreamMono(a(c, 0), a(c, 1), a(c, 2))),
    ROW(178, 0, iop_TsdDisposeEEVagStream()),
    ROW(179, PAYLOAD, iop_TsdPlayEEVagStream(c.p)),
    ROW(180, PAYLOAD, iop_TsdStopEEVagStream(c.p)),
    ROW(181, PAYLOAD, iop_TsdSetEEVagStreamDataStereo(c.p)),
    ROW(182, PAYLOAD, iop_TsdSetEEVagStreamDataMono(c.p)),
    ROW(183, PAYLOAD, c.p->result = iop_TsdGetEEVagStreamStatusStereo(c.p)),
    ROW(184, PAYLOAD, c.p->result = iop_TsdGetEEVagStreamStatusMono(c.p)),
    ROW(186, 0, iop_TsdSetVagStreamPitch(a(c, 0), a(c, 1))),
    ROW(187, 0, iop_TsdSetVagStreamVolume(a(c, 0), a(c, 1), a(c, 2))),
    ROW(188, 0, iop_TsdSetVagStreamPanpot(a(c, 0), a(c, 1))),
    ROW(189, 0, iop_TsdSetVagStreamParam(a(c, 0), a(c, 1), a(c, 2), a(c, 3))),
    ROW(190, PAYLOAD, c.p->result = iop_TsdGetEEVagStreamStatusAll(c.p)),
    {208, 0, rtsd_sampling_init},
    ROW(209, 0, iop_TsdDisposeSampling()),
    {210, PAYLOAD, rtsd_sampling_transfer},
    ROW(211, 0, {}),
    ROW(212, 0, iop_TsdPlaySampling(a(c, 0), a(c, 1), a(c, 2), a(c, 3))),
    ROW(213, 0, iop_TsdStopSampling(a(c, 0))),
    ROW(214, 0, iop_TsdSetSamplingParam(a(c, 0), a(c, 1), a(c, 2), a(c, 3))),
    ROW(215, 0, iop_TsdSetSamplingEffect(a(c, 0), a(c, 1), a(c, 2))),
    ROW(256, 0, c.p->result = (s32)iop_TsdCheckSpuMemory(a(c, 0))),
    {258, 0, rtsd_voice_report},
    {259, 0, rtsd_seq_report},
    ROW(512, 0, iop_TsdDebOpenDevice()),
    ROW(513, 0, iop_TsdDebCloseDevice()),
    {514, PAYLOAD, deb_keyon},
    ROW(515, 0, iop_TsdDebWaveKeyoff(a(c, 0))),
    ROW(516, 0, iop_TsdMidiDevSetMidiEvent(a(c, 0), a(c, 1))),
    ROW(517, 0, iop_TsdMidiDevSetHWEffect(a(c, 0), a(c, 1) & 0xFF)),
    {768, PAYLOAD, deb_add_effect},
    ROW(769, 0, iop_TsdDebPlayEffect()),
    ROW(1024, 0, iop_TsdCompellingKeyoff()),
};

#undef ROW

// Binary search for the first row not below the number, so kFuncs must stay sorted and a new row
// goes in at its place. For 35 the search stops at row 36, the numbers differ and the result is
// null; negative numbers and those past the last row give null too.
const FuncRow *row_of(s32 number) {
  size_t lo = 0, hi = sizeof kFuncs / sizeof kFuncs[0];
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (kFuncs[mid].number < number)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < sizeof kFuncs / sizeof kFuncs[0] && kFuncs[lo].number == number ? &kFuncs[lo] : nullptr;
}

// A ring's slot i: its 16-byte head (word 1 the length), then its data.
u8 *slot_at(StreamRing *r, u32 i) { return (u8 *)(r + 1) + (size_t)i * (r->slot_size + 16); }
// The length is word 1 of the slot head, hence the offset of 4.
void set_length(u8 *slot, u32 n) { memcpy(slot + 4, &n, 4); }

}  // namespace

extern "C" {

// Module entry. Buffer, semaphore and both threads are created and checked before either thread
// starts, so neither runs on a missing resource; returns 1 on failure and 0 on success.
s32 iop_start(s32 argc, char **argv) {
  (void)argc;
  (void)argv;
  st.recv = (u8 *)iop_AllocSysMemory(0, (s32)RTSD_BUFFER, nullptr);
  st.spare = (u8 *)iop_AllocSysMemory(0, (s32)RTSD_BUFFER, nullptr);
  // A binary semaphore that starts free: it lets one callback RPC be under way at a time.
  IopSemaParam sp{};
  sp.initial = 1;
  sp.max = 1;
  st.sema = iop_CreateSema(&sp);
  IopThreadParam tp{};
  tp.entry = iop_RtsdSifServerThread;
  tp.stackSize = SERVER_STACK;
  tp.priority = SERVER_PRIORITY;
  st.server_thread = iop_CreateThread(&tp);
  tp.entry = iop_RtsdSifClientThread;
  tp.stackSize = CLIENT_STACK;
  tp.priority = CLIENT_PRIORITY;
  st.client_thread = iop_CreateThread(&tp);
  if (!st.recv || st.sema < 0 || st.server_thread < 0 || st.client_thread < 0) {
    iop_printf("Rtsd cannot start: no memory, semaphore or thread\n");
    return 1;
  }
  iop_StartThread(st.server_thread, nullptr);
  iop_StartThread(st.client_thread, nullptr);
  return 0;
}

// Registers the server on its own queue and then serves it in iop_sceSifRpcLoop. Packets are
// handled one after another on this thread, which is why a single receive buffer is enough.
void iop_RtsdSifServerThread(void *) {
  if (!iop_sceSifCheckInit()) iop_sceSifInit();
  iop_sceSifInitRpc(0);
  iop_sceSifSetRpcQueue(st.queue_record, iop_GetThreadId());
  iop_sceSifRegisterRpc(st.server_record, RTSD_SERVER, iop_RtsdSifRpcServer, st.recv, nullptr, nullptr,
                        st.queue_record);
  iop_sif_set_buffer_size(RTSD_SERVER, (s32)RTSD_BUFFER);
  iop_sceSifRpcLoop(st.queue_record);
}

void iop_RtsdSifClientThread(void *) {
  for (;;) {
    // queue_record issues one wakeup per record and each pass sends one record. The IOP kernel
    // counts wakeups that arrive while the thread is not asleep, so records queued during a send
    // still get their own pass.
    iop_SleepThread();
    if (!st.pending) continue;
    // Waits for the previous callback to end before taking the next, since st.client, fly_done and
    // fly_arg serve one call at a time.
    iop_WaitSema(st.sema);
    CallbackRecord *r = st.pending;
    st.pending = r->next;
    st.fly_done = r->done;
    st.fly_arg = r->done_arg;
    st.flags |= IN_FLIGHT;
    if (iop_sceSifCallRpc(&st.client, r->head.function, 0, &r->head, (s32)(r->head.size + RTSD_HEAD), &r->head,
                          (s32)RTSD_HEAD, end_of_call, &st) < 0) {
      // No EE server, or its queue full: the event is lost.
      st.flags &= ~IN_FLIGHT;
      // A call that failed to start does not reach end_of_call, so the semaphore is given back
      // here; otherwise the next wait would block for good.
      iop_SignalSema(st.sema);
      // The lost record was an SPU chunk, whose completion will now not run. Freeing the buffer
      // abandons the rest of that read but lets later transfers in.
      if (r->done == spu_read_next) st.trans_busy = false;
    }
    iop_FreeSysMemory(r);
  }
}

// Entry for each RPC from the game. A plain call is one packet with its payload; RTSD_BATCH is a
// head whose word 1 counts the bare heads that follow. The buffer is returned as the reply.
void *iop_RtsdSifRpcServer(s32 fno, void *buffer, s32 size) {
  u8 *b = (u8 *)buffer;
  const u32 got = size > 0 ? (u32)size : 0;
  // A packet shorter than a head is filled up with zeros, so bytes left from an earlier packet are
  // not read as arguments.
  if (got < RTSD_HEAD) memset(b + got, 0, RTSD_HEAD - got);
  RtsdFuncPacket *p = (RtsdFuncPacket *)b;
  const u32 held = got > RTSD_HEAD ? got - RTSD_HEAD : 0;
  if (fno != RTSD_BATCH) {
    iop_RtsdExecFunc(p, held);
    return buffer;
  }
  const u32 count = p->word[1];
  // Three packets need 96 bytes after the batch head. In 64 bits a count of 0x08000000 stays too
  // large, where 32 bits would turn it into 0.
  if ((u64)count * RTSD_HEAD > held) {
    iop_printf("Rtsd batch of %u packets beyond the 0x%x bytes sent; refused\n", count, held);
    p->error = -1;
    return buffer;
  }
  // Heads in a batch have no payload: with held at 0, a PAYLOAD function naming any size is
  // refused. Each head takes its own error, and the batch head reports 0 whatever they hold.
  for (u32 i = 0; i < count; ++i) iop_RtsdExecFunc((RtsdFuncPacket *)(b + RTSD_HEAD + RTSD_HEAD * i), 0);
  p->error = 0;
  return buffer;
}

// Looks the function up, checks state and payload, runs the handler and settles the error field.
// The driver's error code is cleared first, so the code read at the end belongs to this call and
// not to an earlier one.
void iop_RtsdExecFunc(RtsdFuncPacket *p, u32 held) {
  iop_TsdResetFuncErrorCode();
  const s32 fno = p->function;
  const FuncRow *row = row_of(fno);
  if (!row) {
    iop_printf("Rtsd illegal function No.0x%04x\n", (u32)fno & 0xFFFF);
    p->error = -1;
    return;
  }
  if (fno != 1 && !st.initialised) {
    iop_printf("Rtsd function %d before the driver's init; refused\n", fno);
    p->error = -1;
    return;
  }
  Call c{p, (u8 *)(p + 1), 0};
  if (row->flags & PAYLOAD) {
    // Both limits matter: held keeps the handler within the bytes that came, and RTSD_PAYLOAD
    // within what st.trans can take, as rtsd_wave copies the payload without a check of its own.
    if (p->size > held || p->size > RTSD_PAYLOAD) {
      refuse(c, "a payload of", p->size, held);
      return;
    }
    c.count = p->size;
  }
  p->error = 0;
  row->run(c);
  // An error the handler set itself stands; otherwise the driver's code, cut to 16 bits, becomes
  // the reply's error.
  if (!p->error) p->error = (s16)iop_TsdGetFuncErrorCode();
}

void iop_RtsdCallFunc(s32 fno, const RtsdFuncPacket *head, const void *payload, u32 size) {
  queue_record(fno, head, payload, size, false);
}

void iop_iRtsdCallFunc(s32 fno, const RtsdFuncPacket *head, const void *payload, u32 size) {
  queue_record(fno, head, payload, size, true);
}

// Call this right before queueing the callback it belongs to, since whichever record is queued
// next takes it.
void iop_RtsdSetFuncCallback(IopEndFunc func, void *arg) {
  st.next_done = func;
  st.next_arg = arg;
}

// --- rings of the EE-fed streams -----------------------------------------------------------------

StreamRing *iop_InitRingBuffer(u32 slot_size, u32 slots) {
  const u64 bytes = (u64)slots * (slot_size + 16) + sizeof(StreamRing);
  StreamRing *r = slots && slots <= 255 && bytes <= WORK_MAX
                      ? (StreamRing *)iop_AllocSysMemory(0, (s32)bytes, nullptr)
                      : nullptr;
  if (!r) {
    iop_printf("Rtsd lack of memory  ring buffer !\n");
    return nullptr;
  }
  r->count = (u8)slots;
  r->slot_size = slot_size;
  iop_ClearRingBuffer(r);
  return r;
}

void iop_DisposeRingBuffer(StreamRing *ring) {
  if (ring) iop_FreeSysMemory(ring);
}

// Copies one block into the next free slot; returns 0 when the ring is full. Data beyond slot_size
// are dropped and the result is still 1.
s32 iop_InRingBuffer(StreamRing *ring, const void *data, u32 n) {
  if (ring->filled >= ring->count) return 0;
  if (n > ring->slot_size) n = ring->slot_size;
  u8 *slot = slot_at(ring, ring->write);
  // The copy must come before the increment, which moves write on to the next slot.
  iop_CopyMemoryRingBuffer(slot + 16, data, (s32)n);
  iop_IncRingInBufferPtr(ring, n);
  return 1;
}

// Lets a producer fill a slot in place: write the data here, then commit them with
// iop_IncRingInBufferPtr. Until that call the slot does not count as filled and asking again gives
// the same address.
void *iop_GetRingInBufferPtr(StreamRing *ring) {
  return ring->filled >= ring->count ? nullptr : slot_at(ring, ring->write) + 16;
}

void iop_IncRingInBufferPtr(StreamRing *ring, u32 n) {
  if (ring->filled >= ring->count) return;
  set_length(slot_at(ring, ring->write), n > ring->slot_size ? ring->slot_size : n);
  ring->write = (u8)(ring->write + 1 >= ring->count ? 0 : ring->write + 1);
  ++ring->filled;
}

// Takes the oldest slot, or returns null and leaves length alone when the ring is empty. The data
// are not copied and the slot counts as free at once, so use them before the writer comes round to
// it.
void *iop_OutRingBuffer(StreamRing *ring, u32 *length) {
  if (!ring->filled) return nullptr;
  u8 *slot = slot_at(ring, ring->read);
  if (length) memcpy(length, slot + 4, 4);
  ring->read = (u8)(ring->read + 1 >= ring->count ? 0 : ring->read + 1);
  --ring->filled;
  return slot + 16;
}

// Empties the ring by its counters alone; the old data stay in the slots.
void iop_ClearRingBuffer(StreamRing *ring) { ring->filled = ring->write = ring->read = 0; }

void iop_CopyMemoryRingBuffer(void *dst, const void *src, s32 n) {
  if (n <= 0) return;
  // Whole 16-byte units: the slot sizes are multiples of 16.
  memcpy(dst, src, (size_t)n);
  // The tail of the last unit is zeroed: 20 bytes are followed by 12 zeros to make 32. The
  // destination therefore needs room for the rounded size, which a slot has as long as slot_size
  // is a multiple of 16.
  const u32 whole = ((u32)n + 15) & ~15u;
  if (whole > (u32)n) memset((u8 *)dst + n, 0, whole - (u32)n);
}

}  // extern "C"

void tsd_rpc_reset(void) {
  // The link is read before its record is freed.
  for (CallbackRecord *r = st.pending, *next; r; r = next) {
    next = r->next;
    iop_FreeSysMemory(r);
  }
  st.pending = nullptr;
  st.trans_busy = false;
  st.initialised = false;
  st.countdown = 0;
  st.next_done = st.fly_done = nullptr;
}
