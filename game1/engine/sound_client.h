// The game's side of the sound driver: every driver function is one
// function packet sent over SIF RPC 0x900; the driver calls back through
// the client's server 0x901 (stream ends, SPU data, the next wave piece, its
// ready report). One call at a time, under one console semaphore.
#pragma once
#include <cstddef>

#include "platform/console/sif.h"
#include "platform/console/types.h"

// One driver call: the driver's packet head (RtsdFuncPacket, which the
// driver reads as well), then up to 65,536 bytes of payload. The reply is a
// head of the same form.

constexpr u32 RTSD_PAYLOAD_MAX = 65536;
constexpr u32 RTSD_PACKET_MAX = 65568;
constexpr s32 RTSD_INIT_ARG = 0x20000;  // the driver work size the engine asks for

enum : u32 {
  RTSD_BOUND = 0x01,     // bound to the driver
  RTSD_READY = 0x02,     // its ready report came
  RTSD_TRANSFER = 0x04,  // a wave upload or an SPU read in pieces is under way
  RTSD_CALLING = 0x08,
  RTSD_LATER = 0x20,     // the last call's result comes later
};

typedef void (*TsdServerCallback)(s32 function, RtsdFuncPacket *packet, void *user);
typedef void (*TsdFuncCallback)(s32 status, RtsdFuncPacket *reply, void *user);
typedef void (*TsdStreamEndCallback)(s32 stream, void *user);
typedef void (*TsdSampleDmaCallback)(void *user);
typedef void (*TsdSampleKeyoffCallback)(s32 arg, void *user);

template <typename F>
struct RtsdCallback {
  F func;
  void *user;
};

struct sRtsdWork {
  u32 flags;
  u32 max_payload;
  u32 report_first;
  s32 init_arg;
  u16 report_rate;  // driver ticks per second
  u16 report_second;
  u32 report_last;
  u32 calls_received;
  RtsdCallback<TsdServerCallback> server_cb;
  RtsdCallback<TsdFuncCallback> func_cb;
  RtsdCallback<TsdStreamEndCallback> stream_end_cb;
  RtsdCallback<TsdSampleDmaCallback> sample_dma_cb;
  RtsdCallback<TsdSampleKeyoffCallback> sample_keyoff_cb;
  u8 *client_area;
  RtsdFuncPacket *client_packet;
  u8 *server_area;
  RtsdFuncPacket *server_packet;
  RtsdFuncPacket reply;     // function -1: none arrived
  RtsdFuncPacket received;  // the driver's last call
  SifRpcClient client;
  u32 server_record[16];
  u32 queue_record[16];
  s32 rpc_thread, wave_thread;
  void *rpc_stack, *wave_stack;
  s32 call_sema, start_sema;
  u8 *mem_start, *mem_end;
  u32 mem_size;
  u32 upload_left;
  const u8 *upload_next;
  u16 upload_bank;
  u8 *read_next;
};

// What TsdGetTimeCode gives for a tick count.
struct TsdTimeCode {
  s32 hours, minutes, seconds, frames, ticks;
};

extern "C" {
extern sRtsdWork RtsdWork;
extern u8 MYclientPtr[65600];
extern u8 MYserverPtr[65568];
extern u8 MYthreadStack[16384];
extern u8 MYwaveTransThStack[16384];

// Start-up: binds the driver and waits for its ready report (both bounded:
// without a driver the client stays unbound and every call fails at once).
void TsdInit(s32 arg);
void TsdQuit(void);
// The client's threads and its side of the RPC: the RPC thread binds the
// driver (RtsdInitIop) and then serves 0x901 (RtsdSifRpcServer); the wave
// thread sends the next piece of an upload when the driver asks for it; the
// end function of every call (RtsdSifRpcCallback) takes the reply; whether
// the last call has come back (RtsdFuncCallCompleted, wait 1: bounded wait).
void RTsdSifRpcThread(void *arg);
void RtsdBackNextWaveThread(void *arg);
s32 RtsdInitIop(s32 arg);
void *RtsdSifRpcServer(s32 function, void *buffer, s32 size);
void RtsdSifRpcCallback(void *work);
s32 RtsdFuncCallCompleted(s32 wait);
// The one call primitive: the call's result (0 or more) or -1.
s32 RtsdCallFunc(s32 function, const RtsdFuncPacket *head, const void *payload, s32 size);
s32 RtsdRequestCall(s32 function);
// The calling thread's last reply: 1 (0 for a result that comes later) and
// *value, or -3 when it failed or none came.
s32 TsdGetResultValue(s32 *value);
s32 TsdGetResultParam(RtsdFuncPacket *reply);
// wait 0: 1 while a transfer in pieces is under way; wait 1: waits until it
// has ended (bounded), 0.
s32 TsdSpuDmaCompleted(s32 wait);
void TsdSetServerCallback(TsdServerCallback func, void *user);
void TsdSetFuncCallback(TsdFuncCallback func, void *user);
void TsdSetStreamEndCallback(TsdStreamEndCallback func, void *user);
void TsdSetSampleDmaCallback(TsdSampleDmaCallback func, void *user);
void TsdSetSampleKeyoffCallback(TsdSampleKeyoffCallback func, void *user);
void TsdGetTimeCode(u32 ticks, TsdTimeCode *code);
void TsdCopyMemory(void *dst, const void *src, s32 bytes);

// Driver functions; each returns RtsdCallFunc's result. Words pass through
// as given.
s32 TsdSendFuncPacket(const RtsdFuncPacket *packets, s32 count);
s32 TsdResume(void);
s32 TsdSuspend(void);
s32 TsdSetOutputMode(s32 mode);
s32 TsdSetSPDIFMode(s32 mode);
s32 TsdSetSpuVolume(s32 volume);
s32 TsdSetCDVolume(s32 volume);
s32 TsdSetReverbParameter(s32 a, s32 b, s32 c, s32 d);
s32 TsdSpuDirectRead(void *dst, u32 spu_addr, s32 size);
// The bank's id, or -1.
s32 TsdAddWaveData(const void *bank, s32 limit, s32 user);
s32 TsdNextWaveData(const void *piece, s32 size, s32 last);
s32 TsdDisposeWaveBank(s32 bank);
s32 TsdCheckWaveData(s32 bank);
s32 TsdSetSegmentAllocMode(s32 a, s32 b);
s32 TsdResetSegmentAllocMode(s32 a);
s32 TsdPlaySequence(const void *data, s32 a, s32 b);
s32 TsdAddSequenceData(const void *data);
s32 TsdDisposeSequence(s32 seq);
s32 TsdStartSequence(s32 seq, s32 volume, s32 fade);
s32 TsdStopSequence(s32 seq);
s32 TsdPauseSequence(s32 seq, s32 fade);
s32 TsdAddSeqEffectData(const void *data);
s32 TsdGetSeqPlayStatus(s32 seq);
s32 TsdSetSeqMasterTempo(s32 seq, s32 value, s32 time);
s32 TsdSetSeqMasterVolume(s32 seq, s32 value, s32 time);
s32 TsdResumeSequence(s32 seq, s32 value, s32 time);
s32 TsdSetSeqMasterNote(s32 seq, s32 value, s32 time);
s32 TsdSetSeqMasterPanpot(s32 seq, s32 value, s32 time);
s32 TsdSetSeqMute(s32 seq, s32 value);
s32 TsdSetSeqNoteFader(s32 a, s32 b, s32 c);
s32 TsdSetSeqVolumeFader(s32 a, s32 b, s32 c);
s32 TsdSetSeqPanpotFader(s32 a, s32 b, s32 c);
s32 TsdSetSequenceOutputVolume(s32 a, s32 b);
s32 TsdSetEffectOutVolume(s32 a, s32 b);
s32 TsdSetSeqPatchNumber(s32 a, s32 b);
s32 TsdSetTrackPatchSet(s32 a, s32 b, const void *table, s32 bytes);
s32 TsdSetSeqSignal(s32 seq, s32 signal);
s32 TsdAddEffectData(const void *data);
s32 TsdDisposeEffectData(s32 data_id);
s32 TsdCheckEffectData(s32 data_id);
s32 TsdPlayEffectNormal(s32 effect, s32 key);
s32 TsdPlayEffectParam(s32 effect, s32 volume, s32 pan, s32 key);
s32 TsdStopAllEffect(void);
s32 TsdStopEffect(s32 effect, s32 key);
s32 TsdStopEffectFileID(s32 data_id);
s32 TsdSetEffectParam(s32 effect, s32 volume, s32 pan, s32 key);
s32 TsdSetPlayEffectParam(s32 effect, s32 volume, s32 pan, s32 key);
s32 TsdContinueOneEffect(s32 a, s32 b);
s32 TsdFadeoutEffect(s32 effect, s32 fade, s32 key);
s32 TsdFadeoutEffectFileID(s32 a, s32 b);
s32 TsdCheckPlayEffectAll(void);
s32 TsdCheckPlayEffect(s32 effect, s32 key);
s32 TsdCheckPlayEffectFileID(s32 data_id);
s32 TsdPlayWaveNormal(s32 a, s32 b);
s32 TsdPlayWaveParam(s32 a, s32 b, s32 c, s32 d);
s32 TsdStopWave(s32 a, s32 b);
s32 TsdInitPcmStream(s32 block, s32 count);
s32 TsdDisposePcmStream(void);
s32 TsdPlayPcmStream(s32 volume, s32 a);
s32 TsdStopPcmStream(s32 a);
s32 TsdSetPcmStreamData(const void *data, s32 size);
s32 TsdGetPcmStreamStatus(void);
s32 TsdSetPcmStreamVolume(s32 a, s32 b);
s32 TsdClearStreamRingBuffer(s32 a);
s32 TsdInitVagStreamStereo(s32 block, s32 count);
s32 TsdInitVagStreamMono(s32 block, s32 channels, s32 count);
s32 TsdDisposeVagStream(void);
s32 TsdPlayVagStream(s32 volume, s32 a, s32 pitch);
s32 TsdStopVagStream(s32 a);
s32 TsdSetVagStreamDataStereo(s32 a, const void *data, s32 size);
s32 TsdSetVagStreamDataMono(s32 a, const void *data, s32 size);
s32 TsdGetVagStreamStatusStereo(void);
s32 TsdGetVagStreamStatusMono(s32 a);
s32 TsdGetVagStreamParam(s32 a);
s32 TsdSetVagStreamPitch(s32 a, s32 value, s32 b);
s32 TsdSetVagStreamVolume(s32 a, s32 value, s32 b);
s32 TsdSetVagStreamPanpot(s32 a, s32 value, s32 b);
s32 TsdSetVagStreamParam(s32 a, s32 b, s32 c, s32 d);
s32 TsdGetVagStreamStatusAll(void);
s32 TsdInitSampling(s32 a, s32 b, s32 c);
s32 TsdDisposeSampling(void);
s32 TsdTransferSampling(s32 a, const void *data, s32 size);
s32 TsdTransferSamplingNext(const void *data, s32 size);
s32 TsdPlaySampling(s32 a, s32 b, s32 c, s32 d);
s32 TsdStopSampling(s32 a);
s32 TsdSetSamplingParam(s32 a, s32 b, s32 c, s32 d);
s32 TsdSetSamplingEffect(s32 a, s32 b, s32 c);
s32 TsdCheckSpuMemory(s32 a);

// A first-fit heap of 64-byte blocks with 64-byte headers over a region;
// the i forms run without the interrupt guard.
void TsdInitMemoryManager(void *start, s32 size);
void *TsdNewMemoryPtr(s32 size);
void *TsdNewMemoryPtr2(s32 size);  // from the back
s32 TsdDisposeMemoryPtr(void *ptr);
void *iTsdNewMemoryPtr(s32 size);
void *iTsdNewMemoryPtr2(s32 size);
s32 iTsdDisposeMemoryPtr(void *ptr);
s32 TsdGetMemoryFreeSize(void);
s32 TsdGetMemoryBlocks(void);
s32 TsdGetBlockMemorySize(void *ptr);
void TsdClearMemory(void *ptr, s32 bytes);
}

// Tests: the client forgotten (unbound, callbacks and state cleared, nothing
// deleted), and the bound on every wait for the driver (default 5 s).
void zgl_sound_client_reset_for_tests(void);
void zgl_sound_client_wait_ms_for_tests(u32 ms);
