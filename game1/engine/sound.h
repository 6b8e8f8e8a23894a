// The engine's sound layer: wave banks, sequences and effect files handed to
// the sound driver and kept by id in fixed slots; sequences; effects at once
// or through the frame's batch, which the render step sends; one PCM or VAG
// stream fed from a 16 KiB ring a quarter at a time.
#pragma once
#include <cstddef>

#include "game1/engine/cd_stream.h"
#include "game1/engine/math.h"
#include "game1/engine/sound_client.h"
#include "platform/console/types.h"

constexpr u16 ZGL_SOUND_NONE = 0xFFFF;
constexpr s32 ZGL_SOUND_SEQUENCES = 8;
constexpr s32 ZGL_SOUND_EFFECT_SLOTS = 16;
constexpr s32 ZGL_SOUND_PACKETS = 64;
constexpr u32 ZGL_STREAM_BUFFER = 16384;
constexpr u32 ZGL_STREAM_BLOCK = 4096;

struct sSoundSlot {
  u16 bank;  // wave-bank id
  u16 data;  // sequence or effect-data id
};

enum : u8 {
  ZGL_STREAM_NONE = 0,
  ZGL_STREAM_PCM = 1,
  ZGL_STREAM_VAG_STEREO = 2,
  ZGL_STREAM_VAG_MONO = 3,
};

struct sSoundWork {
  sSoundSlot sequence[ZGL_SOUND_SEQUENCES];
  sSoundSlot effect[ZGL_SOUND_EFFECT_SLOTS];
  sCdStream stream;  // ring 0 is the stream buffer
  u8 stream_mode;
  u8 quarter;  // of the stream buffer to send next
  u8 *stream_buffer;
  s32 packet_count;
  RtsdFuncPacket packet[ZGL_SOUND_PACKETS];
};
static_assert(offsetof(sSoundWork, effect) == 32);
static_assert(offsetof(sSoundWork, stream) == 96);

extern "C" {
extern sSoundWork SoundWork;
extern u8 StreamBuffer[ZGL_STREAM_BUFFER];

void zglSoundInitial(void);
void zglSoundReset(void);

// Slot >= 0: effect slot; slot < 0: sequence slot ~slot. The new id.
s32 zglSoundSendSwd(const void *bank, s32 slot);
s32 zglSoundSendSmd2(const void *sequence, s32 slot);
s32 zglSoundSendSmd(const void *sequence);
s32 zglSoundSendSed(const void *effects, s32 slot);
s32 zglSoundSendEffect(const void *bank, const void *effects, s32 slot);
// Reads "data\sound\" + name + ".SWD" into the buffer: the read's result.
s32 zglSoundLoadSwd(const char *name, void *buffer);
// Bank and effect file "sed\" + name into the slot (no name or buffer: the
// slot given back): the effect-data id, or the failed read's result.
s32 zglSoundLoadEffect(const char *name, void *buffer, s32 slot);
// Bank and sequence "smd\" + name into sequence slot 0, then started.
s32 zglSoundLoadRequestSmd(const char *name, void *buffer);
s32 zglSoundWaitDma(void);

s32 zglSoundSequenceNormal3(s32 slot, s32 volume, s32 fade);
s32 zglSoundSequenceNormal2(s32 slot, s32 volume);
s32 zglSoundSequenceNormal(s32 volume);
s32 zglSoundSequenceFadeOut2(s32 slot, s32 fade);
s32 zglSoundSequenceFadeOut(s32 fade);
s32 zglSoundSequenceStop2(s32 slot);
s32 zglSoundSequenceStop(void);

// Effect ids: slot in the high 16 bits, the effect's number in the low 16.
s32 zglSoundEffectNormalDirect(s32 id);
s32 zglSoundEffectParamDirect(s32 id, s32 volume, s32 pan);
s32 zglSoundEffectStopDirect(s32 id);
s32 zglSoundEffectStopBank(s32 slot);
// Non-zero while the effect (any effect for a negative id) plays.
s32 zglSoundEffectCheckID(s32 id);

// The frame's batch: each returns the new packet count, 0 when nothing was
// queued (the batch holds 64).
s32 zglMakeSePacket(s32 function, s32 w0, s32 w1, s32 w2, s32 w3);
s32 zglSoundEffectNormalID(s32 id, s32 key);
s32 zglSoundEffectParamID(s32 id, s32 volume, s32 pan, s32 key);
s32 zglSoundEffectStopID(s32 id, s32 key);
// An effect at a world position, heard from the listener (the field's
// player actor); none plays while there is no listener.
s32 zglSoundEffectPosID(s32 id, const ZglVector *position, s32 update, s32 key);
// The listener's position, or null; given at start-up.
void zglSoundSetListener(const ZglVector *(*where)(void));
// Sends the frame's queued sound-effect calls as one batch (render step).
void zglSendSePacket(void);

// The one stream, from a disc file through the 16 KiB ring; busy non-zero
// does nothing.
void zglSoundStreamOpenVagStereoParam(s32 busy, const char *name, s32 pitch, s32 volume);
void zglSoundStreamOpenVagMultiParam(s32 busy, const char *name, s32 pitch, s32 volume, s32 pan);
void zglSoundStreamOpenPcm(s32 busy, const char *name);
void zglSoundStreamOpenVagStereo(s32 busy, const char *name);
void zglSoundStreamOpenVagMulti(s32 busy, const char *name);
// Once a frame: the next quarter to the driver when it wants one; -1 when
// no stream plays (or it just ended), 0 when nothing was due, 1 when sent.
s32 zglSoundStreamMain(void);
void zglSoundStreamStop(s32 busy);
void zglSoundStreamMute(void);
}

// Waits a frame at a time while the driver still sends a wave bank
// (zglSoundWaitDma), at most `frames` frames; giving up is logged as
// "<what> was still being sent after <n> frames: not waited for".
void zgl_sound_wait_wave_bank(s32 frames, const char *what);
