/*
 * Client side of a sound driver reached over SIF RPC. Each Tsd function fills the four words of a
 * packet head, adds a payload if it has one, and goes through rtsd_call, which holds one semaphore
 * from before the packet is built until RtsdSifRpcCallback has stored the reply. Results are kept
 * per calling thread and read afterwards with TsdGetResultValue or TsdGetResultParam. The RPC
 * thread takes the driver's own calls in RtsdSifRpcServer, and a second thread sends the later
 * pieces of a wave bank. TsdInit must run first, since it makes the semaphore and both threads and
 * clears the registered callbacks.
 */
#include "game1/engine/sound_client.h"

#include <cstdarg>
#include <cstring>

#include "platform/console/kernel.h"
#include "platform/console/log.h"

extern "C" {
sRtsdWork RtsdWork;
// Holds the one outgoing packet, and its first 32 bytes also receive the reply. The array is
// already aligned to 64, so aligned64 in TsdInit returns its start and the largest packet, 65568
// bytes, fits.
alignas(64) u8 MYclientPtr[65600];
alignas(64) u8 MYserverPtr[65568];
// The size must match the stackSize that make_thread gives both threads.
alignas(16) u8 MYthreadStack[16384];
alignas(16) u8 MYwaveTransThStack[16384];
}

namespace {

constexpr s32 THREAD_PRIORITY = 6;
constexpr s32 MAX_THREADS = 64;  // EE thread ids 1..63
constexpr u32 DEFAULT_WAIT_MS = 5000;

// The result rule of a driver function: flag 0x20 set, cleared or left.
enum Later : s8 { KEEP = 0, SET = 1, CLEAR = -1 };

// A function number may serve two Tsd functions, as 66 and 184 do. They then share one rule.
struct FuncRow {
  u16 number;
  Later later;
};

// The driver functions as the client sends them, by number.
constexpr FuncRow kFuncs[] = {
    {1, KEEP},     // RtsdInitIop
    {2, CLEAR},    // TsdQuit
    {4, CLEAR},    // TsdSendFuncPacket
    {5, CLEAR},    // TsdResume
    {6, CLEAR},    // TsdSuspend
    {16, CLEAR},   // TsdSetOutputMode
    {17, CLEAR},   // TsdSetSPDIFMode
    {18, CLEAR},   // TsdSetSpuVolume
    {19, CLEAR},   // TsdSetCDVolume
    {20, CLEAR},   // TsdSetReverbParameter
    {27, CLEAR},   // TsdSpuDirectRead: its result is the pieces that follow
    {32, SET},     // TsdAddWaveData
    {33, SET},     // TsdNextWaveData
    {34, CLEAR},   // TsdDisposeWaveBank
    {36, SET},     // TsdCheckWaveData
    {44, SET},     // TsdSetSegmentAllocMode
    {45, SET},     // TsdResetSegmentAllocMode
    {48, SET},     // TsdPlaySequence
    {49, SET},     // TsdAddSequenceData
    {50, SET},     // TsdDisposeSequence
    {52, CLEAR},   // TsdStartSequence
    {54, CLEAR},   // TsdStopSequence
    {55, CLEAR},   // TsdPauseSequence
    {56, SET},     // TsdAddSeqEffectData
    {64, SET},     // TsdGetSeqPlayStatus
    {65, CLEAR},   // TsdSetSeqMasterTempo
    {66, CLEAR},   // TsdSetSeqMasterVolume, TsdResumeSequence
    {67, CLEAR},   // TsdSetSeqMasterNote
    {68, CLEAR},   // TsdSetSeqMasterPanpot
    {69, CLEAR},   // TsdSetSeqMute
    {72, CLEAR},   // TsdSetSeqNoteFader
    {73, CLEAR},   // TsdSetSeqVolumeFader
    {74, CLEAR},   // TsdSetSeqPanpotFader
    {75, CLEAR},   // TsdSetSequenceOutputVolume
    {76, CLEAR},   // TsdSetEffectOutVolume
    {80, CLEAR},   // TsdSetSeqPatchNumber
    {81, CLEAR},   // TsdSetTrackPatchSet
    {88, CLEAR},   // TsdSetSeqSignal
    {96, SET},     // TsdAddEffectData
    {97, CLEAR},   // TsdDisposeEffectData
    {98, SET},     // TsdCheckEffectData
    {112, CLEAR},  // TsdPlayEffectNormal
    {113, CLEAR},  // TsdPlayEffectParam
    {120, CLEAR},  // TsdStopAllEffect
    {121, CLEAR},  // TsdStopEffect
    {122, CLEAR},  // TsdStopEffectFileID
    {123, CLEAR},  // TsdSetEffectParam
    {124, CLEAR},  // TsdSetPlayEffectParam
    {125, CLEAR},  // TsdContinueOneEffect
    {126, CLEAR},  // TsdFadeoutEffect
    {127, CLEAR},  // TsdFadeoutEffectFileID
    {128, SET},    // TsdCheckPlayEffectAll
    {129, SET},    // TsdCheckPlayEffect
    {130, SET},    // TsdCheckPlayEffectFileID
    {144, CLEAR},  // TsdPlayWaveNormal
    {145, CLEAR},  // TsdPlayWaveParam
    {146, CLEAR},  // TsdStopWave
    {160, CLEAR},  // TsdInitPcmStream
    {161, CLEAR},  // TsdDisposePcmStream
    {162, CLEAR},  // TsdPlayPcmStream
    {163, CLEAR},  // TsdStopPcmStream
    {164, CLEAR},  // TsdSetPcmStreamData
    {165, SET},    // TsdGetPcmStreamStatus
    {166, CLEAR},  // TsdSetPcmStreamVolume
    {168, CLEAR},  // TsdClearStreamRingBuffer
    {176, CLEAR},  // TsdInitVagStreamStereo
    {177, CLEAR},  // TsdInitVagStreamMono
    {178, CLEAR},  // TsdDisposeVagStream
    {179, CLEAR},  // TsdPlayVagStream
    {180, CLEAR},  // TsdStopVagStream
    {181, CLEAR},  // TsdSetVagStreamDataStereo
    {182, CLEAR},  // TsdSetVagStreamDataMono
    {183, SET},    // TsdGetVagStreamStatusStereo
    {184, SET},    // TsdGetVagStreamStatusMono, TsdGetVagStreamParam
    {186, CLEAR},  // TsdSetVagStreamPitch
    {187, CLEAR},  // TsdSetVagStreamVolume
    {188, CLEAR},  // TsdSetVagStreamPanpot
    {189, CLEAR},  // TsdSetVagStreamParam
    {190, SET},    // TsdGetVagStreamStatusAll
    {208, CLEAR},  // TsdInitSampling
    {209, CLEAR},  // TsdDisposeSampling
    {210, CLEAR},  // TsdTransferSampling
    {211, CLEAR},  // TsdTransferSamplingNext
    {212, CLEAR},  // TsdPlaySampling
    {213, CLEAR},  // TsdStopSampling
    {214, CLEAR},  // TsdSetSamplingParam
    {215, CLEAR},  // TsdSetSamplingEffect
    {256, CLEAR},  // TsdCheckSpuMemory
};

// Usable at compile time, so fn can refuse a number without a row while building. Gives null for
// such a number.
constexpr const FuncRow *row_of(u16 number) {
  for (const FuncRow &r : kFuncs)
    if (r.number == number) return &r;
  return nullptr;
}

// The driver's calls back to the client, by number.
enum : s32 {
  FROM_STREAM_END = 10,
  FROM_SPU_READ = 27,
  FROM_NEXT_WAVE = 37,
  FROM_SAMPLE_DMA = 218,
  FROM_SAMPLE_KEYOFF = 219,
  FROM_READY = 4096,
};

// NEVER is zero, so a fresh ClientState starts with no thread having called. EMPTY means a call
// was begun and its reply is not stored, which is also how a failed call leaves the slot.
enum ReplyState : u8 { NEVER = 0, EMPTY, FULL };

// A caller's own last reply: a more urgent client thread may call between
// a caller's call and its reading of the result.
struct ThreadReply {
  ReplyState state;
  bool later;
  RtsdFuncPacket reply;
};

// Client state kept beside RtsdWork. The caller field is written under the call semaphore, so the
// end function can find the slot of the thread that made the call.
struct ClientState {
  ThreadReply thread_reply[MAX_THREADS];
  ThreadReply spare;  // a caller with an id out of range
  s32 caller;
  u32 call_seq, done_seq;
  bool uploading;     // a wave bank goes out in pieces
  bool awaiting_37;   // a piece went out and its answer has not come
  bool reading;       // an SPU read comes in pieces
  u32 read_left;
  u32 wait_ms = DEFAULT_WAIT_MS;
};
ClientState st;

// Keeps the low 32 bits only. On a 64-bit host the value cannot be turned back into the pointer,
// so data that must be read travels as payload as well.
inline u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }
// Rounds up to the next multiple of 64: an address ending in 0x01 becomes 0x40, and one ending in
// 0x40 stays as it is.
inline u8 *aligned64(u8 *p) { return (u8 *)(((uintptr_t)p + 63) & ~(uintptr_t)63); }
// Copies the bytes instead of casting, so the source needs no alignment. The value is read in the
// host's byte order.
inline u32 read_u32(const void *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}
inline u16 read_u16(const void *p) {
  u16 v;
  memcpy(&v, p, 2);
  return v;
}
// Both parts are needed: the flag says the driver was found, and a positive semaphore id says
// there is something for rtsd_call to wait on.
inline bool bound() { return (RtsdWork.flags & RTSD_BOUND) && RtsdWork.call_sema > 0; }

// The console's own print for the driver's messages.
void say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void say(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  pcgame_vfprintf(nullptr, fmt, ap);
  va_end(ap);
}

// Slot 0 is unused. Ids below 1 or from 64 up share the spare slot, so such threads can see each
// other's replies.
ThreadReply &reply_slot(s32 thread) {
  return thread >= 1 && thread < MAX_THREADS ? st.thread_reply[thread] : st.spare;
}

void apply_later(Later later) {
  if (later == SET) RtsdWork.flags |= RTSD_LATER;
  if (later == CLEAR) RtsdWork.flags &= ~RTSD_LATER;
}

// Compares by wrapped distance, so it still works when the counter passes zero. With seq 5, done 4
// gives 0xFFFFFFFF, not yet done, and done 5 gives 0, done. With seq 0xFFFFFFFF, done 2 gives 3,
// done.
s32 call_done(void *seq) { return st.done_seq - *(u32 *)seq < 0x80000000u ? 1 : 0; }

// The call primitive with a function's result rule applied under the call
// semaphore, so that no other caller's rule comes between.
s32 rtsd_call(s32 function, Later later, const RtsdFuncPacket *head, const void *payload, s32 size) {
  if (!bound()) return -1;
  s32 me = GetThreadId();
  // From here to the matching signal the packet buffer, the flags and st.caller belong to this
  // call. On the normal path RtsdSifRpcCallback gives the signal, not this function. The early
  // returns below must signal themselves.
  WaitSema(RtsdWork.call_sema);
  apply_later(later);
  RtsdWork.flags |= RTSD_CALLING;
  // Marks the shared reply as missing, which is what a thread without a call of its own tests for.
  RtsdWork.reply.function = -1;
  ThreadReply &mine = reply_slot(me);
  // Emptied before anything can fail, so after a refused or failed call the thread reads -3 and
  // not the result of an earlier call.
  mine.state = EMPTY;
  st.caller = me;
  RtsdFuncPacket *p = RtsdWork.client_packet;
  if (head)
    *p = *head;
  else
    *p = RtsdFuncPacket{};
  // A null payload or a negative size sends the head alone.
  if (!payload || size < 0) size = 0;
  u32 function_word = (u32)function;  // bytes 2-3 go out as 0
  // Written after the head is copied in, so whatever function number the caller's head held is
  // replaced.
  memcpy(p, &function_word, 4);
  p->size = (u32)size;
  // The payload is padded to a multiple of 16 behind the 32-byte head: 20 bytes give 32 + 32 = 64.
  // The largest payload, 65536, gives exactly RTSD_PACKET_MAX. The check must come before the
  // copy, which would otherwise run past the buffer.
  u32 total = 32 + (((u32)size + 15) & ~15u);
  if ((u32)size > RtsdWork.max_payload || total > RTSD_PACKET_MAX) {
    say("Rtsd sif transfer size over !!\n");
    RtsdWork.flags &= ~RTSD_CALLING;
    SignalSema(RtsdWork.call_sema);
    return -1;
  }
  if (size) memcpy(p + 1, payload, (size_t)size);
  // Writes the data cache back to memory, because the transfer reads the packet from memory and
  // not through the cache.
  FlushCache(0);
  u32 seq = ++st.call_seq;
  // The same buffer is sent and then receives the 32-byte reply, so the sent head is gone once the
  // call has ended.
  s32 r = sceSifCallRpc(&RtsdWork.client, function, 1, p, (s32)total, p, 32, RtsdSifRpcCallback, &RtsdWork);
  if (r < 0) {
    RtsdWork.flags &= ~RTSD_CALLING;
    SignalSema(RtsdWork.call_sema);
    return r;
  }
  // The platform runs the call and its end function before it returns.
  if (!pc_kernel_wait_for(call_done, &seq, st.wait_ms))
    pc_log("zgl: sound driver call %d got no reply within %u ms", function, st.wait_ms);
  return r;
}

// Builds the head for function N and applies its rule from the table. Words not given go out as 0,
// so fn<69>(3, 1) sends 3, 1, 0, 0.
template <u16 N>
s32 fn(u32 a = 0, u32 b = 0, u32 c = 0, u32 d = 0, const void *payload = nullptr, s32 size = 0) {
  static_assert(row_of(N) != nullptr, "not a driver function of the table");
  RtsdFuncPacket head{};
  head.word[0] = a;
  head.word[1] = b;
  head.word[2] = c;
  head.word[3] = d;
  return rtsd_call(N, row_of(N)->later, &head, payload, size);
}

// Sequence, effect and sampling data carry their size at byte 8.
inline s32 data_size(const void *data) { return data ? (s32)read_u32((const u8 *)data + 8) : 0; }

// Sends the data's address as word 0 and its contents as payload, with the length taken from the
// data itself. Null data goes out as address 0 with no payload.
template <u16 N>
s32 fn_data(const void *data, u32 b = 0, u32 c = 0) {
  return fn<N>(addr_of(data), b, c, 0, data, data_size(data));
}

s32 transfer_ended(void *) { return (RtsdWork.flags & RTSD_TRANSFER) ? 0 : 1; }

// Takes the semaphore when it succeeds, so it reports the start just once for each signal.
s32 started(void *) { return PollSema(RtsdWork.start_sema) >= 0 ? 1 : 0; }

// Ends an upload or a read, whether finished, failed or given up. The transfer flag goes last
// because transfer_ended watches it alone, and a waiter may begin a new transfer as soon as it
// drops.
void end_transfer() {
  st.uploading = st.awaiting_37 = st.reading = false;
  RtsdWork.upload_left = 0;
  st.read_left = 0;
  RtsdWork.flags &= ~RTSD_TRANSFER;
}

s32 make_thread(void (*entry)(void *), void *stack) {
  ThreadParam p{};
  p.entry = entry;
  p.stack = stack;
  p.stackSize = 16384;
  p.initPriority = THREAD_PRIORITY;
  s32 id = CreateThread(&p);
  if (id >= 0) StartThread(id, nullptr);
  return id;
}

// A maximum of 1 makes it a lock when it starts at 1, and an event to wait for when it starts at
// 0.
s32 make_sema(s32 initial) {
  SemaParam p{};
  p.maxCount = 1;
  p.initCount = initial;
  return CreateSema(&p);
}

// The next wave piece: the driver took the last one.
void next_wave(const RtsdFuncPacket &call) {
  if (!st.uploading || !st.awaiting_37) return;  // nothing was asked for
  // Must be cleared before the wake-up below, as the wave thread goes back to sleep while an
  // answer is still awaited.
  st.awaiting_37 = false;
  // A negative first word means the driver refused the piece. With nothing left, this is the
  // answer to the last piece. Either way the upload is over.
  if ((s32)call.word[0] < 0 || RtsdWork.upload_left == 0) {
    end_transfer();
    return;
  }
  // The transfer flag stays set while pieces remain: a poller never sees a
  // gap between two pieces.
  WakeupThread(RtsdWork.wave_thread);
}

// Copies one piece of an SPU read to the reader's memory. The length is the smallest of what the
// driver names, what arrived behind the head and what is still wanted: a piece of 2048 in a packet
// of 1056 bytes gives at most 1024.
void spu_read_piece(const RtsdFuncPacket &call, s32 size) {
  if (!st.reading) return;
  u32 piece = call.word[1];
  u32 got = size > 32 ? (u32)size - 32 : 0;
  u32 n = piece;
  if (n > got) n = got;
  if (n > st.read_left) {
    pc_log("zgl: SPU read piece of %u bytes runs past the %u still asked for: cut", piece, st.read_left);
    n = st.read_left;
  }
  // Read from the receive buffer itself, since RtsdWork.received keeps only the head.
  memcpy(RtsdWork.read_next, RtsdWork.server_packet + 1, n);
  RtsdWork.read_next += n;
  st.read_left -= n;
  // A third word of 0 marks the driver's last piece, so a read may end with fewer bytes than were
  // asked for.
  if (call.word[2] == 0 || st.read_left == 0) end_transfer();
}

// Stores the report and lets TsdInit go on. The third word holds two values: 0x000100F0 gives a
// rate of 240 and a report_second of 1. TsdInit sets the semaphore id to -1 after its wait, so a
// later report updates the fields without signalling.
void ready(const RtsdFuncPacket &call) {
  RtsdWork.flags |= RTSD_READY;
  RtsdWork.report_first = call.word[0];
  RtsdWork.report_rate = (u16)(call.word[2] & 0xFFFF);
  RtsdWork.report_second = (u16)(call.word[2] >> 16);
  RtsdWork.report_last = call.word[3];
  if (RtsdWork.start_sema > 0) SignalSema(RtsdWork.start_sema);
}

}  // namespace

// Also puts the wait limit back to its default, so a test that wants a shorter one must set it
// after this.
void zgl_sound_client_reset_for_tests(void) {
  RtsdWork = sRtsdWork{};
  st = ClientState{};
}

void zgl_sound_client_wait_ms_for_tests(u32 ms) { st.wait_ms = ms; }

extern "C" {

void TsdInit(s32 arg) {
  // A second call while bound does nothing, so the running threads and their buffers are not set
  // up twice.
  if (RtsdWork.flags & RTSD_BOUND) return;
  RtsdWork.max_payload = RTSD_PAYLOAD_MAX;
  RtsdWork.client_area = MYclientPtr;
  RtsdWork.client_packet = (RtsdFuncPacket *)aligned64(MYclientPtr);
  RtsdWork.server_area = MYserverPtr;
  RtsdWork.server_packet = (RtsdFuncPacket *)aligned64(MYserverPtr);
  RtsdWork.init_arg = arg;
  RtsdWork.flags = 0;
  RtsdWork.report_first = RtsdWork.report_last = 0;
  RtsdWork.report_rate = RtsdWork.report_second = 0;
  RtsdWork.calls_received = 0;
  RtsdWork.server_cb = {};
  RtsdWork.func_cb = {};
  RtsdWork.stream_end_cb = {};
  RtsdWork.sample_dma_cb = {};
  RtsdWork.sample_keyoff_cb = {};
  RtsdWork.reply.function = -1;
  end_transfer();
  // Both semaphores must exist before the threads start: the RPC thread makes a driver call
  // through call_sema and signals start_sema.
  RtsdWork.call_sema = make_sema(1);
  RtsdWork.start_sema = make_sema(0);
  RtsdWork.rpc_stack = MYthreadStack;
  RtsdWork.wave_stack = MYwaveTransThStack;
  RtsdWork.rpc_thread = make_thread(RTsdSifRpcThread, MYthreadStack);
  RtsdWork.wave_thread = make_thread(RtsdBackNextWaveThread, MYwaveTransThStack);
  // Bounded: a driver that never reports leaves the game silent, not stuck.
  bool reported = RtsdWork.rpc_thread >= 0 && pc_kernel_wait_for(started, nullptr, st.wait_ms);
  DeleteSema(RtsdWork.start_sema);
  RtsdWork.start_sema = -1;
  // Clearing the flag makes later driver calls return -1 at once instead of each waiting for its
  // limit.
  if (!reported && (RtsdWork.flags & RTSD_BOUND)) {
    pc_log("zgl: the sound driver sent no ready report within %u ms: the game runs without sound", st.wait_ms);
    RtsdWork.flags &= ~RTSD_BOUND;
  }
}

// The driver is told first, while the semaphore and server it needs still exist. The server is
// removed before the thread that runs its queue is ended. The flags go last, after which TsdInit
// can start afresh.
void TsdQuit(void) {
  if (!bound()) return;
  fn<2>();
  TsdGetResultValue(nullptr);
  DeleteSema(RtsdWork.call_sema);
  RtsdWork.call_sema = -1;
  sceSifRemoveRpc(RtsdWork.server_record, RtsdWork.queue_record);
  TerminateThread(RtsdWork.rpc_thread);
  DeleteThread(RtsdWork.rpc_thread);
  TerminateThread(RtsdWork.wave_thread);
  DeleteThread(RtsdWork.wave_thread);
  RtsdWork.flags = 0;
}

// Runs on the RPC thread, because the queue is tied to the thread that calls this. Returns -1
// without a driver, otherwise the result of sending function 1.
s32 RtsdInitIop(s32 arg) {
  sceSifInitRpc(0);
  sceSifBindRpc(&RtsdWork.client, PC_RPC_SOUND, 1);
  while (sceSifCheckStatRpc(&RtsdWork.client) != 0) pc_kernel_yield();
  if (!RtsdWork.client.server) {
    say("Rtsd(%04x) bind error !\n", PC_RPC_SOUND);
    return -1;
  }
  // Set before function 1 goes out, since rtsd_call refuses to send while unbound.
  RtsdWork.flags |= RTSD_BOUND;
  sceSifSetRpcQueue(RtsdWork.queue_record, GetThreadId());
  // Registered before function 1 is sent, so a ready report that comes during that call finds its
  // server.
  sceSifRegisterRpc(RtsdWork.server_record, PC_RPC_SOUND_EE, RtsdSifRpcServer, RtsdWork.server_packet, nullptr, nullptr,
                    RtsdWork.queue_record);
  return fn<1>((u32)arg);
}

void RTsdSifRpcThread(void *) {
  // If the driver was bound but function 1 failed, the thread still goes on to serve the queue,
  // and TsdInit's wait limit decides the outcome.
  if (RtsdInitIop(RtsdWork.init_arg) < 0 && !(RtsdWork.flags & RTSD_BOUND)) {
    // No driver: TsdInit goes on at once and the game runs silent.
    if (RtsdWork.start_sema > 0) SignalSema(RtsdWork.start_sema);
    ExitThread();
    return;
  }
  sceSifRpcLoop(RtsdWork.queue_record);
}

void RtsdBackNextWaveThread(void *) {
  for (;;) {
    SleepThread();
    // Checked again after waking, as the upload may have ended between the wake-up and this point.
    if (!st.uploading || st.awaiting_37 || RtsdWork.upload_left == 0) continue;
    u32 piece = RtsdWork.upload_left < RTSD_PAYLOAD_MAX ? RtsdWork.upload_left : RTSD_PAYLOAD_MAX;
    const u8 *at = RtsdWork.upload_next;
    // The position moves on before the send, because the driver's answer may arrive before
    // TsdNextWaveData returns and next_wave then reads upload_left to see whether the bank is
    // finished.
    RtsdWork.upload_next += piece;
    RtsdWork.upload_left -= piece;
    if (TsdNextWaveData(at, (s32)piece, RtsdWork.upload_left == 0 ? 1 : 0) < 0) {
      pc_log("zgl: wave bank %u: a piece could not be sent; the upload ends", RtsdWork.upload_bank);
      end_transfer();
    }
  }
}

// Takes one call from the driver on the RPC thread and returns the same buffer as the answer.
// Registered callbacks run here, so a slow one holds up the next wave piece and the next SPU data.
void *RtsdSifRpcServer(s32 function, void *buffer, s32 size) {
  RtsdFuncPacket *p = (RtsdFuncPacket *)buffer;
  // Clears the part of the head that did not arrive, so a short packet does not show words left
  // from an earlier call.
  if (size < 32) memset((u8 *)buffer + (size > 0 ? size : 0), 0, (size_t)(32 - (size > 0 ? size : 0)));
  RtsdWork.received = *p;
  RtsdWork.received.function = (s16)function;
  RtsdWork.received.error = 0;
  ++RtsdWork.calls_received;
  const RtsdFuncPacket &call = RtsdWork.received;
  switch (function) {
    case FROM_STREAM_END:
      // The first word is a bit mask of four streams: 5 calls back for stream 0 and then for
      // stream 2.
      for (s32 bit = 0; bit < 4; ++bit)
        if ((call.word[0] & (1u << bit)) && RtsdWork.stream_end_cb.func)
          RtsdWork.stream_end_cb.func(bit, RtsdWork.stream_end_cb.user);
      break;
    case FROM_SPU_READ:
      spu_read_piece(call, size);
      break;
    case FROM_NEXT_WAVE:
      next_wave(call);
      break;
    case FROM_SAMPLE_DMA:
      if (RtsdWork.sample_dma_cb.func) RtsdWork.sample_dma_cb.func(RtsdWork.sample_dma_cb.user);
      break;
    case FROM_SAMPLE_KEYOFF:
      if (RtsdWork.sample_keyoff_cb.func) RtsdWork.sample_keyoff_cb.func(0, RtsdWork.sample_keyoff_cb.user);
      break;
    case FROM_READY:
      ready(call);
      break;
    default:
      // Numbers not handled above go to the general callback, which gets the packet in the buffer
      // and not the copy, so what it writes there becomes the answer.
      if (RtsdWork.server_cb.func) RtsdWork.server_cb.func(function, p, RtsdWork.server_cb.user);
      break;
  }
  return buffer;
}

// End function of every call, run with the call semaphore still taken. It copies the reply before
// releasing it, as the next caller overwrites the packet.
void RtsdSifRpcCallback(void *) {
  RtsdWork.flags &= ~RTSD_CALLING;
  RtsdWork.reply = *RtsdWork.client_packet;
  bool later = (RtsdWork.flags & RTSD_LATER) != 0;
  ThreadReply &mine = reply_slot(st.caller);
  mine.reply = RtsdWork.reply;
  mine.later = later;
  mine.state = FULL;
  // Serves one call only. It is cleared before it runs, so it can register a successor. It must
  // not make a driver call itself, because the semaphore it would wait for is still taken.
  RtsdCallback<TsdFuncCallback> cb = RtsdWork.func_cb;
  RtsdWork.func_cb = {};
  if (cb.func) cb.func(RtsdWork.reply.error != 0 ? -1 : (later ? 1 : 0), &RtsdWork.reply, cb.user);
  // Counted after the slot is filled and before the semaphore is released, so a caller leaving its
  // wait finds its reply in place.
  ++st.done_seq;
  SignalSema(RtsdWork.call_sema);
}

// Looks at the flag shared by all threads, so it also answers 0 while another thread's call is
// out.
s32 RtsdFuncCallCompleted(s32 wait) {
  if (wait) pc_kernel_wait_for([](void *) -> s32 { return (RtsdWork.flags & RTSD_CALLING) ? 0 : 1; }, nullptr,
                               st.wait_ms);
  return (RtsdWork.flags & RTSD_CALLING) ? 0 : 1;
}

// Sends with KEEP, so whether the result counts as coming later is left over from an earlier call.
s32 RtsdCallFunc(s32 function, const RtsdFuncPacket *head, const void *payload, s32 size) {
  return rtsd_call(function, KEEP, head, payload, size);
}

s32 RtsdRequestCall(s32 function) { return rtsd_call(function, KEEP, nullptr, nullptr, 0); }

// Must run on the thread that made the call, since the slot is chosen by thread id. The value is
// written only when 0 or 1 is returned.
s32 TsdGetResultValue(s32 *value) {
  if (!(RtsdWork.flags & RTSD_BOUND)) return -3;  // silent without a driver
  const ThreadReply &mine = reply_slot(GetThreadId());
  if (mine.state != NEVER) {
    if (mine.state == EMPTY) {
      say("Rtsd get result error !\n");
      return -3;
    }
    if (value) *value = mine.reply.result;
    return mine.later ? 0 : 1;
  }
  // A thread that made no call of its own reads the last reply of any.
  if (RtsdWork.flags & RTSD_CALLING) return (RtsdWork.flags & RTSD_LATER) ? -1 : -2;
  if (RtsdWork.reply.function == -1) {
    say("Rtsd get result error !\n");
    return -3;
  }
  if (value) *value = RtsdWork.reply.result;
  return (RtsdWork.flags & RTSD_LATER) ? 0 : 1;
}

// Follows the same order of tests as TsdGetResultValue but prints nothing, and copies the whole
// reply head.
s32 TsdGetResultParam(RtsdFuncPacket *reply) {
  if (!(RtsdWork.flags & RTSD_BOUND)) return -3;
  const ThreadReply &mine = reply_slot(GetThreadId());
  const RtsdFuncPacket *from = &RtsdWork.reply;
  bool later = (RtsdWork.flags & RTSD_LATER) != 0;
  if (mine.state != NEVER) {
    if (mine.state == EMPTY) return -3;
    from = &mine.reply;
    later = mine.later;
  } else {
    if (RtsdWork.flags & RTSD_CALLING) return later ? -1 : -2;
    if (RtsdWork.reply.function == -1) return -3;
  }
  if (reply) *reply = *from;
  return later ? 0 : 1;
}

s32 TsdSpuDmaCompleted(s32 wait) {
  sceSifGetNextRequest(RtsdWork.queue_record);
  if (!wait) return (RtsdWork.flags & RTSD_TRANSFER) ? 1 : 0;
  if (!(RtsdWork.flags & RTSD_TRANSFER)) return 0;
  if (!pc_kernel_wait_for(transfer_ended, nullptr, st.wait_ms)) {
    pc_log("zgl: sound transfer (wave bank %u) did not end within %u ms: given up", RtsdWork.upload_bank,
           st.wait_ms);
    // After this a late answer or piece is ignored, because next_wave and spu_read_piece first
    // check that their transfer is still under way.
    end_transfer();
  }
  return 0;
}

void TsdSetServerCallback(TsdServerCallback func, void *user) { RtsdWork.server_cb = {func, user}; }
// Applies to the next call that completes, whichever thread made it, and is then forgotten. Its
// status is -1 for an error in the reply, 1 for a result that comes later and 0 otherwise. The
// other callbacks stay until replaced.
void TsdSetFuncCallback(TsdFuncCallback func, void *user) { RtsdWork.func_cb = {func, user}; }
void TsdSetStreamEndCallback(TsdStreamEndCallback func, void *user) { RtsdWork.stream_end_cb = {func, user}; }
void TsdSetSampleDmaCallback(TsdSampleDmaCallback func, void *user) { RtsdWork.sample_dma_cb = {func, user}; }
void TsdSetSampleKeyoffCallback(TsdSampleKeyoffCallback func, void *user) {
  RtsdWork.sample_keyoff_cb = {func, user};
}

// Frames count 30 to the second. At a rate of 240, 1000 ticks are 4 whole seconds and 40 ticks
// over, which gives frame 40 * 30 / 240 = 5 and ticks 40.
void TsdGetTimeCode(u32 ticks, TsdTimeCode *code) {
  if (!code) return;
  u32 rate = RtsdWork.report_rate;
  if (!rate) {  // no report yet: no time
    *code = TsdTimeCode{};
    return;
  }
  u32 secs = ticks / rate;
  code->hours = (s32)(secs / 3600);
  code->minutes = (s32)(secs / 60 % 60);
  code->seconds = (s32)(secs % 60);
  code->frames = (s32)((ticks % rate) * 30 / rate);
  code->ticks = (s32)(ticks % rate);
}

// Copies forward in steps of 16, 4 and 1: 23 bytes take one, one and three steps. A count of 0 or
// less copies nothing.
void TsdCopyMemory(void *dst, const void *src, s32 bytes) {
  u8 *d = (u8 *)dst;
  const u8 *s = (const u8 *)src;
  for (; bytes >= 16; bytes -= 16, d += 16, s += 16) memcpy(d, s, 16);
  for (; bytes >= 4; bytes -= 4, d += 4, s += 4) memcpy(d, s, 4);
  for (; bytes > 0; --bytes) *d++ = *s++;
}

// Sends several ready-made heads as the payload of one call. Each takes 32 bytes, so 2048 of them
// fill the largest payload.
s32 TsdSendFuncPacket(const RtsdFuncPacket *packets, s32 count) {
  if (count <= 0) return 0;
  return fn<4>(addr_of(packets), (u32)count, 0, 0, packets, count * 32);
}

// Starts an upload and returns once the first piece is sent. The bank must stay in memory until
// TsdSpuDmaCompleted reports the end, since later pieces are read from it. A bank of 150000 bytes
// goes out as 65536, 65536 and 18928.
s32 TsdAddWaveData(const void *bank, s32 limit, s32 user) {
  // There is one set of upload and read fields, so a transfer under way must end before they are
  // filled again.
  TsdSpuDmaCompleted(1);
  const u8 *b = (const u8 *)bank;
  if (!b || memcmp(b, "swdm", 4) != 0) {
    say("Rtsd add wave data  data error !\n");
    return -1;
  }
  u32 amount = read_u32(b + 8);
  // A limit of 0 or less sends the whole size given in the bank. A limit of 1000 on a bank of 5000
  // sends 1000.
  if (limit > 0 && (u32)limit < amount) amount = (u32)limit;
  u32 first = amount < RTSD_PAYLOAD_MAX ? amount : RTSD_PAYLOAD_MAX;
  RtsdWork.upload_left = amount - first;
  RtsdWork.upload_next = b + first;
  RtsdWork.upload_bank = read_u16(b + 18);
  // Set before the call: the driver's answer may come before the reply.
  st.uploading = st.awaiting_37 = true;
  RtsdWork.flags |= RTSD_TRANSFER;
  if (fn<32>(addr_of(bank), (u32)user, first, 0, bank, (s32)first) < 0) {
    end_transfer();
    say("Raad add wave data !\n");
    return -1;
  }
  return RtsdWork.upload_bank;
}

// Both marks are set before the call for the same reason as in TsdAddWaveData.
s32 TsdNextWaveData(const void *piece, s32 size, s32 last) {
  st.awaiting_37 = true;
  RtsdWork.flags |= RTSD_TRANSFER;
  return fn<33>(addr_of(piece), (u32)size, (u32)last, 0, piece, size);
}

// The data arrives after this returns, through spu_read_piece, so dst must stay valid until the
// transfer has ended.
s32 TsdSpuDirectRead(void *dst, u32 spu_addr, s32 size) {
  TsdSpuDmaCompleted(1);
  RtsdWork.read_next = (u8 *)dst;
  // A null dst or a size of 0 or less still sends the call, but pieces that come back are then
  // ignored.
  st.read_left = size > 0 && dst ? (u32)size : 0;
  st.reading = st.read_left > 0;
  if (st.reading) RtsdWork.flags |= RTSD_TRANSFER;
  s32 r = fn<27>(spu_addr, (u32)size);
  if (r < 0) {
    end_transfer();
    say("Raad spu direct read error !\n");
  }
  say("Tsd spu read  SpuPtr=0x%08x  TransSize=0x%0x\n", spu_addr, (u32)size);
  return r;
}

// These wrappers return the result of sending, not the driver's answer. The answer is read
// afterwards on the same thread with TsdGetResultValue.
s32 TsdResume(void) { return fn<5>(); }
s32 TsdSuspend(void) { return fn<6>(); }
s32 TsdSetOutputMode(s32 mode) { return fn<16>(mode); }
s32 TsdSetSPDIFMode(s32 mode) { return fn<17>(mode); }
s32 TsdSetSpuVolume(s32 volume) { return fn<18>(volume); }
s32 TsdSetCDVolume(s32 volume) { return fn<19>(volume); }
s32 TsdSetReverbParameter(s32 a, s32 b, s32 c, s32 d) { return fn<20>(a, b, c, d); }
s32 TsdDisposeWaveBank(s32 bank) { return fn<34>(bank); }
// For a SET function such as this, TsdGetResultValue returns 0 and not 1 even though a reply is
// there.
s32 TsdCheckWaveData(s32 bank) { return fn<36>(bank); }
s32 TsdSetSegmentAllocMode(s32 a, s32 b) { return fn<44>(a, b); }
s32 TsdResetSegmentAllocMode(s32 a) { return fn<45>(a); }
// The data's own size field decides how much is sent, so it must be right and at most 65536.
// rtsd_call refuses more.
s32 TsdPlaySequence(const void *data, s32 a, s32 b) { return fn_data<48>(data, a, b); }
s32 TsdAddSequenceData(const void *data) { return fn_data<49>(data); }
s32 TsdDisposeSequence(s32 seq) { return fn<50>(seq); }
s32 TsdStartSequence(s32 seq, s32 volume, s32 fade) { return fn<52>(seq, volume, fade); }
s32 TsdStopSequence(s32 seq) { return fn<54>(seq); }
s32 TsdPauseSequence(s32 seq, s32 fade) { return fn<55>(seq, fade); }
s32 TsdAddSeqEffectData(const void *data) { return fn_data<56>(data); }
s32 TsdGetSeqPlayStatus(s32 seq) { return fn<64>(seq); }
s32 TsdSetSeqMasterTempo(s32 seq, s32 value, s32 time) { return fn<65>(seq, value, time); }
s32 TsdSetSeqMasterVolume(s32 seq, s32 value, s32 time) { return fn<66>(seq, value, time); }
// Sends the same number and words as TsdSetSeqMasterVolume, so the driver cannot tell the two
// apart.
s32 TsdResumeSequence(s32 seq, s32 value, s32 time) { return fn<66>(seq, value, time); }
s32 TsdSetSeqMasterNote(s32 seq, s32 value, s32 time) { return fn<67>(seq, value, time); }
s32 TsdSetSeqMasterPanpot(s32 seq, s32 value, s32 time) { return fn<68>(seq, value, time); }
s32 TsdSetSeqMute(s32 seq, s32 value) { return fn<69>(seq, value); }
s32 TsdSetSeqNoteFader(s32 a, s32 b, s32 c) { return fn<72>(a, b, c); }
s32 TsdSetSeqVolumeFader(s32 a, s32 b, s32 c) { return fn<73>(a, b, c); }
s32 TsdSetSeqPanpotFader(s32 a, s32 b, s32 c) { return fn<74>(a, b, c); }
s32 TsdSetSequenceOutputVolume(s32 a, s32 b) { return fn<75>(a, b); }
s32 TsdSetEffectOutVolume(s32 a, s32 b) { return fn<76>(a, b); }
s32 TsdSetSeqPatchNumber(s32 a, s32 b) { return fn<80>(a, b); }
// The table travels as payload only, so its address is not among the words.
s32 TsdSetTrackPatchSet(s32 a, s32 b, const void *table, s32 bytes) { return fn<81>(a, b, 0, 0, table, bytes); }
s32 TsdSetSeqSignal(s32 seq, s32 signal) { return fn<88>(seq, signal); }
s32 TsdAddEffectData(const void *data) { return fn_data<96>(data); }
s32 TsdDisposeEffectData(s32 data_id) { return fn<97>(data_id); }
s32 TsdCheckEffectData(s32 data_id) { return fn<98>(data_id); }
s32 TsdPlayEffectNormal(s32 effect, s32 key) { return fn<112>(effect, key); }
s32 TsdPlayEffectParam(s32 effect, s32 volume, s32 pan, s32 key) { return fn<113>(effect, volume, pan, key); }
s32 TsdStopAllEffect(void) { return fn<120>(); }
s32 TsdStopEffect(s32 effect, s32 key) { return fn<121>(effect, key); }
s32 TsdStopEffectFileID(s32 data_id) { return fn<122>(data_id); }
s32 TsdSetEffectParam(s32 effect, s32 volume, s32 pan, s32 key) { return fn<123>(effect, volume, pan, key); }
s32 TsdSetPlayEffectParam(s32 effect, s32 volume, s32 pan, s32 key) { return fn<124>(effect, volume, pan, key); }
s32 TsdContinueOneEffect(s32 a, s32 b) { return fn<125>(a, b); }
s32 TsdFadeoutEffect(s32 effect, s32 fade, s32 key) { return fn<126>(effect, fade, key); }
s32 TsdFadeoutEffectFileID(s32 a, s32 b) { return fn<127>(a, b); }
s32 TsdCheckPlayEffectAll(void) { return fn<128>(); }
s32 TsdCheckPlayEffect(s32 effect, s32 key) { return fn<129>(effect, key); }
s32 TsdCheckPlayEffectFileID(s32 data_id) { return fn<130>(data_id); }
s32 TsdPlayWaveNormal(s32 a, s32 b) { return fn<144>(a, b); }
s32 TsdPlayWaveParam(s32 a, s32 b, s32 c, s32 d) { return fn<145>(a, b, c, d); }
s32 TsdStopWave(s32 a, s32 b) { return fn<146>(a, b); }
s32 TsdInitPcmStream(s32 block, s32 count) { return fn<160>(block, count); }
s32 TsdDisposePcmStream(void) { return fn<161>(); }
s32 TsdPlayPcmStream(s32 volume, s32 a) { return fn<162>(volume, a); }
s32 TsdStopPcmStream(s32 a) { return fn<163>(a); }
// Unlike the fn_data calls, the size comes from the caller. It goes out as a word and also sets
// the payload length.
s32 TsdSetPcmStreamData(const void *data, s32 size) { return fn<164>(addr_of(data), size, 0, 0, data, size); }
s32 TsdGetPcmStreamStatus(void) { return fn<165>(); }
s32 TsdSetPcmStreamVolume(s32 a, s32 b) { return fn<166>(a, b); }
s32 TsdClearStreamRingBuffer(s32 a) { return fn<168>(a); }
s32 TsdInitVagStreamStereo(s32 block, s32 count) { return fn<176>(block, count); }
s32 TsdInitVagStreamMono(s32 block, s32 channels, s32 count) { return fn<177>(block, channels, count); }
s32 TsdDisposeVagStream(void) { return fn<178>(); }
s32 TsdPlayVagStream(s32 volume, s32 a, s32 pitch) { return fn<179>(volume, a, pitch); }
s32 TsdStopVagStream(s32 a) { return fn<180>(a); }
// The leading argument takes word 0, so address and size move to words 1 and 2.
s32 TsdSetVagStreamDataStereo(s32 a, const void *data, s32 size) {
  return fn<181>(a, addr_of(data), size, 0, data, size);
}
s32 TsdSetVagStreamDataMono(s32 a, const void *data, s32 size) {
  return fn<182>(a, addr_of(data), size, 0, data, size);
}
s32 TsdGetVagStreamStatusStereo(void) { return fn<183>(); }
s32 TsdGetVagStreamStatusMono(s32 a) { return fn<184>(a); }
// The same call as TsdGetVagStreamStatusMono. The two differ in name only.
s32 TsdGetVagStreamParam(s32 a) { return fn<184>(a); }
s32 TsdSetVagStreamPitch(s32 a, s32 value, s32 b) { return fn<186>(a, value, b); }
s32 TsdSetVagStreamVolume(s32 a, s32 value, s32 b) { return fn<187>(a, value, b); }
s32 TsdSetVagStreamPanpot(s32 a, s32 value, s32 b) { return fn<188>(a, value, b); }
s32 TsdSetVagStreamParam(s32 a, s32 b, s32 c, s32 d) { return fn<189>(a, b, c, d); }
s32 TsdGetVagStreamStatusAll(void) { return fn<190>(); }
s32 TsdInitSampling(s32 a, s32 b, s32 c) { return fn<208>(a, b, c); }
s32 TsdDisposeSampling(void) { return fn<209>(); }
s32 TsdTransferSampling(s32 a, const void *data, s32 size) {
  return fn<210>(a, addr_of(data), size, 0, data, size);
}
// Without a leading argument the address is word 0 here, one place earlier than in
// TsdTransferSampling.
s32 TsdTransferSamplingNext(const void *data, s32 size) { return fn<211>(addr_of(data), size, 0, 0, data, size); }
s32 TsdPlaySampling(s32 a, s32 b, s32 c, s32 d) { return fn<212>(a, b, c, d); }
s32 TsdStopSampling(s32 a) { return fn<213>(a); }
s32 TsdSetSamplingParam(s32 a, s32 b, s32 c, s32 d) { return fn<214>(a, b, c, d); }
s32 TsdSetSamplingEffect(s32 a, s32 b, s32 c) { return fn<215>(a, b, c); }
s32 TsdCheckSpuMemory(s32 a) { return fn<256>(a); }

}  // extern "C"
