// The driver's VAG stream engine and the EE-fed streams. The engine plays
// one stereo pair or one to four mono channels of SPU2 ADPCM from a
// double-half buffer of driver memory, moving it block by block into small
// looping buffers of SPU memory and learning from the SPU2 interrupt when a
// block has been played. The EE layer keeps the EE's data in rings and
// hands a slot to the engine (or to the PCM stream) at each refill.
#pragma once
#include "platform/sound/driver/tsd_work.h"

struct RtsdFuncPacket;
struct StreamRing;

constexpr s32 TSD_VAG_CHANNELS = 4;
constexpr s32 TSD_VAG_FIRST_VOICE = 44;
constexpr u32 TSD_VAG_BLOCK = 1024;
constexpr u32 TSD_VAG_SPU_BASE = 0x6000;  // channel c's loop buffer at + c x 0x800
constexpr s32 TSD_STREAM_MUSIC_KEY = -1000;

struct TsdVagChannel {
  TsdVoice *voice;
  u8 flags;  // TSD_VAG_DATA
  u16 pitch;
  TsdFade volume;  // 16.16, 0 to 127
  s32 pan;         // 16.16: 0 left, 64 centre, 127 right
  u8 voice_effect;
  u8 voice_spare;
};
constexpr u8 TSD_VAG_DATA = 0x10;

struct TsdVagStrWork {
  u8 flags;   // TSD_VAG_*
  u8 status;  // 0 stopped, 1 playing
  u8 channel;  // the transfer channel, 1
  s8 count;
  u8 block;  // the channel whose block of the row is being moved
  TsdFade master;
  u8 *buffer, *second_half;
  u32 size, half_size, row_size;
  TsdCallback callback;
  void *user;
  u8 *base;
  u32 rows, half_rows, row;
  u8 spu_half;
  TsdVagChannel ch[TSD_VAG_CHANNELS];
  TsdProc proc;
};
enum : u8 { TSD_VAG_SET_UP = 0x01, TSD_VAG_SUSPENDED = 0x02, TSD_VAG_FIRST = 0x10, TSD_VAG_RUNNING = 0x20 };

// A channel record of the EE layer: 0 the PCM stream, 1 on the VAG channels.
struct RtsdStrChannel {
  u16 slots;
  u8 fed;
  u8 countdown;
  u32 slot_size;
  StreamRing *ring;
};
struct RtsdStrWork {
  u16 active;
  u8 kind;  // RTSD_STREAM_*
  u8 count;
  u32 slot_size;
  RtsdStrChannel ch[1 + TSD_VAG_CHANNELS];
};
enum : u8 { RTSD_STREAM_PCM = 1, RTSD_STREAM_MONO = 2, RTSD_STREAM_STEREO = 3 };

extern "C" {
extern TsdVagStrWork iop_TsdVagStrWork;
extern RtsdStrWork iop_RtsdStrWork;
extern s32 iop_pc_stream_replaced;

// The engine. Set-ups return 0, or -1 (refused or no memory: the engine
// stays down and its other calls do nothing).
s32 iop_TsdInitVagStreamStereo(s32 size, TsdCallback callback, void *user);
s32 iop_TsdInitVagStreamMono(s32 size, s32 count, TsdCallback callback, void *user);
s32 iop_TsdInitVagStream(s32 size, s32 count, TsdCallback callback, void *user);
s32 iop_TsdPlayVagStream(s32 volume, s32 ticks, s32 pitch);
void iop_TsdStopVagStream(s32 ticks);
void iop_TsdDisposeVagStream(void);
void iop_TsdSuspendVagStream(void);
void iop_TsdResumeVagStream(void);
// `length` bytes of data (null: silence) for the half not being moved.
void iop_TsdSetVagStreamDataStereo(const void *data, u32 length);
void iop_TsdSetVagStreamDataMono(s32 channel, const void *data, u32 length);
void iop_TsdSetVagStreamPitch(s32 channel, s32 pitch);
// Channel -1: every channel.
void iop_TsdSetVagStreamVolume(s32 channel, s32 volume, s32 ticks);
void iop_TsdSetVagStreamPanpot(s32 channel, s32 pan);
void iop_TsdSetVagStreamParam(s32 channel, s32 pitch, s32 volume, s32 pan);
void iop_TsdSetVagStreamMasterVolume(s32 volume, s32 ticks);
void iop_TsdSetVagStreamHWEffect(s32 channel, s32 ignored, u16 bits);
s32 iop_TsdGetVagStreamStatus(void);
s32 iop_TsdGetVagStreamParam(s32 channel, s32 *pitch, s32 *volume, s32 *pan);
u32 iop_TsdVagStreamTransferStatus(void);
void iop_TsdFreeVoiceVagStream(void);
// Before each rendered block: the replacement music's mute and report.
void iop_TsdPcStreamPoll(void);

void iop_TsdVagStreamCallback(s32 value, void *user);
void iop_TsdVagStreamDmaCallback(s32 channel, void *user);
void iop_TsdVagStreamIrqCallback(s32 core, void *user);
void iop_TsdVagStreamVolumeFadeProc(TsdWork *work, void *stream);

// The EE layer, as the RPC layer calls it (a packet's payload count is
// already bounded by the bytes that came). Set-ups: 0 or -1.
s32 iop_TsdInitEEPcmStream(s32 slot_size, s32 slots);
void iop_TsdDisposeEEPcmStream(void);
s32 iop_TsdSetEEPcmStreamData(RtsdFuncPacket *packet);
s32 iop_TsdGetEEPcmStreamStatus(void);
void iop_TsdEEClearRingBuffer(s32 channel);
s32 iop_TsdInitEEVagStreamStereo(s32 slot_size, s32 slots);
s32 iop_TsdInitEEVagStreamMono(s32 slot_size, s32 count, s32 slots);
void iop_TsdDisposeEEVagStream(void);
s32 iop_TsdPlayEEVagStream(RtsdFuncPacket *packet);
s32 iop_TsdStopEEVagStream(RtsdFuncPacket *packet);
s32 iop_TsdSetEEVagStreamDataStereo(RtsdFuncPacket *packet);
s32 iop_TsdSetEEVagStreamDataMono(RtsdFuncPacket *packet);
s32 iop_TsdGetEEVagStreamStatusStereo(RtsdFuncPacket *packet);
s32 iop_TsdGetEEVagStreamStatusMono(RtsdFuncPacket *packet);
s32 iop_TsdGetEEVagStreamStatusAll(RtsdFuncPacket *packet);
void iop_TsdEEPcmStreamCallback(s32 value, void *record);
void iop_TsdEEVagStreamCallbackStereo(s32 value, void *layer);
void iop_TsdEEVagStreamCallbackMono(s32 value, void *layer);
// The audio statistics' lines on a refill of a VAG channel.
void iop_pc_stream_fed(s32 channel, const void *slot, s32 fed);
}

// What the streams poll reports to the music mixer for a replaced stream:
// 32,768 at full master and channel 0 volume.
s32 tsd_stream_music_gain(void);

// Tests: the streams forget their state (their memory went with the arena).
void tsd_stream_reset(void);
// Tests see the callbacks the layer sends to the EE instead (null: sent).
void tsd_stream_set_callback_tap_for_tests(void (*tap)(s32 fno, u32 a0));
