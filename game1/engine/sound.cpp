#include "game1/engine/sound.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/scalar.h"
#include "game1/field/game_loop.h"
#include "platform/core/log.h"

extern "C" {
sSoundWork SoundWork;
alignas(64) u8 StreamBuffer[ZGL_STREAM_BUFFER];
}

namespace {

constexpr s32 VOLUME_MAX = 127;
constexpr f32 HEARD_UP_TO = 6.0f;  // a positioned effect further off is stopped
constexpr f32 PI = 3.14159265f;

enum : s32 {
  PLAY_NORMAL = 112,
  PLAY_PARAM = 113,
  STOP = 121,
  SET_PLAY_PARAM = 124,
};

sSoundSlot *effect_slot(s32 slot) {
  return slot >= 0 && slot < ZGL_SOUND_EFFECT_SLOTS ? &SoundWork.effect[slot] : nullptr;
}

sSoundSlot *sequence_slot(s32 slot) {
  return slot >= 0 && slot < ZGL_SOUND_SEQUENCES ? &SoundWork.sequence[slot] : nullptr;
}

// The slot of an effect id while it holds a wave bank, else null.
sSoundSlot *loaded_slot(s32 id) {
  sSoundSlot *s = effect_slot((s32)((u32)id >> 16));
  return s && s->bank != ZGL_SOUND_NONE ? s : nullptr;
}

inline s32 driver_id(const sSoundSlot &s, s32 id) { return (s32)((u32)s.bank << 16 | ((u32)id & 0xFFFF)); }
inline s32 volume_of(s32 volume) { return volume < VOLUME_MAX ? volume : VOLUME_MAX; }
// The interface sounds of slot 0 play with a key of their own each time.
inline bool random_key(s32 id) { return id == 1 || id == 2 || id == 3 || id == 5; }

// The value of the calling thread's last call, or `failed` when there is
// none: a missing reply is a failure, never a wait.
s32 result_or(s32 failed) {
  s32 value = 0;
  return TsdGetResultValue(&value) < 0 ? failed : value;
}

inline void settle() { TsdGetResultValue(nullptr); }

u16 id_of(s32 id) { return id < 0 || id >= ZGL_SOUND_NONE ? ZGL_SOUND_NONE : (u16)id; }

// The slot's sequence or effect file stopped and given back, then the new
// data added under the driver's id (none when it failed).
u16 replace_data(sSoundSlot &s, const void *data, s32 (*stop)(s32), s32 (*dispose)(s32), s32 (*add)(const void *)) {
  if (s.data != ZGL_SOUND_NONE) {
    stop(s.data);
    settle();
    dispose(s.data);
    settle();
  }
  s.data = ZGL_SOUND_NONE;
  if (data && add(data) >= 0) s.data = id_of(result_or(-1));
  return s.data;
}

}  // namespace

extern "C" {

void zglSoundInitial(void) {
  TsdInit(RTSD_INIT_ARG);
  if (RtsdWork.flags & RTSD_BOUND) settle();
  SoundWork.stream_buffer = StreamBuffer;
  for (sSoundSlot &s : SoundWork.sequence) s = {ZGL_SOUND_NONE, ZGL_SOUND_NONE};
  for (sSoundSlot &s : SoundWork.effect) s = {ZGL_SOUND_NONE, ZGL_SOUND_NONE};
  zglSoundReset();
}

void zglSoundReset(void) {
  for (s32 i = 0; i < ZGL_SOUND_SEQUENCES; ++i) {
    zglSoundSendSwd(nullptr, ~i);
    zglSoundSendSmd2(nullptr, i);
  }
  for (s32 i = 0; i < ZGL_SOUND_EFFECT_SLOTS; ++i) zglSoundSendEffect(nullptr, nullptr, i);
  SoundWork.stream_mode = ZGL_STREAM_NONE;
  zglCdStreamParamInit(&SoundWork.stream);
  SoundWork.stream.ring[0].base = SoundWork.stream_buffer;
  SoundWork.stream.ring[0].size = ZGL_STREAM_BUFFER;
  SoundWork.packet_count = 0;
  memset(SoundWork.packet, 0, sizeof SoundWork.packet);
}

s32 zglSoundSendSwd(const void *bank, s32 slot) {
  sSoundSlot *s = slot >= 0 ? effect_slot(slot) : sequence_slot(~slot);
  if (!s) return 0;
  if (s->data != ZGL_SOUND_NONE) {
    if (slot >= 0)
      TsdStopEffectFileID(s->data);
    else
      TsdStopSequence(s->data);
    settle();
  }
  if (s->bank != ZGL_SOUND_NONE) {
    TsdDisposeWaveBank(s->bank);
    settle();
  }
  s->bank = bank ? id_of(TsdAddWaveData(bank, 0, 0)) : ZGL_SOUND_NONE;
  return s->bank;
}

s32 zglSoundSendSmd2(const void *sequence, s32 slot) {
  sSoundSlot *s = sequence_slot(slot);
  if (!s) return 0;
  return replace_data(*s, sequence, TsdStopSequence, TsdDisposeSequence, TsdAddSequenceData);
}

s32 zglSoundSendSmd(const void *sequence) { return zglSoundSendSmd2(sequence, 0); }

s32 zglSoundSendSed(const void *effects, s32 slot) {
  sSoundSlot *s = effect_slot(slot);
  if (!s) return 0;
  return replace_data(*s, effects, TsdStopEffectFileID, TsdDisposeEffectData, TsdAddEffectData);
}

s32 zglSoundSendEffect(const void *bank, const void *effects, s32 slot) {
  if (!effect_slot(slot)) return 0;
  zglSoundSendSwd(bank, slot);
  TsdSpuDmaCompleted(1);  // bounded
  return zglSoundSendSed(effects, slot);
}

s32 zglSoundWaitDma(void) { return TsdSpuDmaCompleted(0); }

s32 zglSoundSequenceNormal3(s32 slot, s32 volume, s32 fade) {
  sSoundSlot *s = sequence_slot(slot);
  if (!s) return 0;
  TsdStartSequence(s->data, volume_of(volume), fade / 2);
  return TsdGetResultValue(nullptr);
}

s32 zglSoundSequenceNormal2(s32 slot, s32 volume) { return zglSoundSequenceNormal3(slot, volume, 0); }
s32 zglSoundSequenceNormal(s32 volume) { return zglSoundSequenceNormal3(0, volume, 0); }

s32 zglSoundSequenceFadeOut2(s32 slot, s32 fade) {
  sSoundSlot *s = sequence_slot(slot);
  if (!s || s->data == ZGL_SOUND_NONE) return 0;
  return TsdPauseSequence(s->data, fade / 2);
}

s32 zglSoundSequenceFadeOut(s32 fade) { return zglSoundSequenceFadeOut2(0, fade); }

s32 zglSoundSequenceStop2(s32 slot) {
  sSoundSlot *s = sequence_slot(slot);
  if (!s || s->data == ZGL_SOUND_NONE) return 0;
  return TsdStopSequence(s->data);
}

s32 zglSoundSequenceStop(void) { return zglSoundSequenceStop2(0); }

s32 zglSoundEffectNormalDirect(s32 id) {
  sSoundSlot *s = loaded_slot(id);
  if (!s) return 0;
  return TsdPlayEffectNormal(driver_id(*s, id), random_key(id) ? (s32)(zglSRand() & 0x7FFF) : 0);
}

s32 zglSoundEffectParamDirect(s32 id, s32 volume, s32 pan) {
  sSoundSlot *s = loaded_slot(id);
  if (!s) return 0;
  return TsdPlayEffectParam(driver_id(*s, id), volume_of(volume), pan, 0);
}

s32 zglSoundEffectStopDirect(s32 id) {
  sSoundSlot *s = loaded_slot(id);
  if (!s) return 0;
  return TsdStopEffect(driver_id(*s, id), 0);
}

s32 zglSoundEffectStopBank(s32 slot) {
  sSoundSlot *s = effect_slot(slot);
  if (!s || s->data == ZGL_SOUND_NONE) return 0;
  return TsdStopEffectFileID(s->data);
}

s32 zglSoundEffectCheckID(s32 id) {
  if (id < 0) {
    TsdCheckPlayEffectAll();
    return result_or(0);
  }
  sSoundSlot *s = loaded_slot(id);
  if (!s) return 0;
  TsdCheckPlayEffect(driver_id(*s, id), 0);
  return result_or(0);
}

s32 zglMakeSePacket(s32 function, s32 w0, s32 w1, s32 w2, s32 w3) {
  if (SoundWork.packet_count < 0 || SoundWork.packet_count >= ZGL_SOUND_PACKETS) return 0;
  RtsdFuncPacket &p = SoundWork.packet[SoundWork.packet_count];
  p = RtsdFuncPacket{};
  u32 function_word = (u32)function;
  memcpy(&p, &function_word, 4);
  p.word[0] = (u32)w0;
  p.word[1] = (u32)w1;
  p.word[2] = (u32)w2;
  p.word[3] = (u32)w3;
  return ++SoundWork.packet_count;
}

s32 zglSoundEffectNormalID(s32 id, s32 key) {
  sSoundSlot *s = loaded_slot(id);
  if (!s) return 0;
  if (key == 0 && random_key(id)) key = (s32)(zglSRand() & 0x7FFF);
  return zglMakeSePacket(PLAY_NORMAL, driver_id(*s, id), key, 0, 0);
}

s32 zglSoundEffectParamID(s32 id, s32 volume, s32 pan, s32 key) {
  sSoundSlot *s = loaded_slot(id);
  if (!s) return 0;
  return zglMakeSePacket(PLAY_PARAM, driver_id(*s, id), volume_of(volume), pan, key);
}

s32 zglSoundEffectStopID(s32 id, s32 key) {
  sSoundSlot *s = loaded_slot(id);
  if (!s) return 0;
  return zglMakeSePacket(STOP, driver_id(*s, id), key, 0, 0);
}

s32 zglSoundEffectPosID(s32 id, const ZglVector *position, s32 update, s32 key) {
  sSoundSlot *s = loaded_slot(id);
  const sActor *player = GameLoopState.player;
  if (!s || !position || !player) return 0;
  f32 dx = position->x - player->position.x;
  f32 dy = position->y - player->position.y;
  f32 dz = position->z - player->position.z;
  f32 distance = sqrtf(dx * dx + dy * dy + dz * dz);
  if (distance > HEARD_UP_TO) return zglSoundEffectStopID(id, key);
  f32 a = distance * distance / 13.0f;
  if (a < 1.0f) a = 1.0f;
  s32 volume = 12700 / F2I(a * 100.0f);
  f32 angle = atan2f(dx, dz) + PI / 2.0f;
  while (angle > PI) angle -= 2.0f * PI;
  s32 pan = F2I(fabsf(angle) * 127.0f / PI);
  if (update) return zglMakeSePacket(SET_PLAY_PARAM, driver_id(*s, id), volume, pan, key);
  return zglSoundEffectParamID(id, volume, pan, key);
}

void zglSendSePacket(void) {
  TsdSendFuncPacket(SoundWork.packet, SoundWork.packet_count);
  SoundWork.packet_count = 0;
  memset(SoundWork.packet, 0, sizeof SoundWork.packet);
}

}  // extern "C"
