/*
 * Keeps the ids the sound driver gives to wave banks, sequences and effect files in the slots of
 * SoundWork, and turns slot-based calls into driver calls. Effects go to the driver at once or
 * collect as packets until zglSendSePacket sends and empties the batch. A stream is opened on a
 * disc file, then zglSoundStreamMain asks the driver for its status and hands over one quarter of
 * the ring when it wants data. zglSoundInitial has to run first, because the other functions tell
 * a free slot by ZGL_SOUND_NONE, not by zero.
 */
#include "game1/engine/sound.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/scalar.h"
#include "game1/engine/thread.h"
#include "platform/console/log.h"
#include "platform/console/music.h"

extern "C" {
sSoundWork SoundWork;
alignas(64) u8 StreamBuffer[ZGL_STREAM_BUFFER];
}

namespace {

constexpr s32 VOLUME_MAX = 127;
constexpr f32 HEARD_UP_TO = 6.0f;  // a positioned effect further off is stopped
constexpr f32 PI = 3.14159265f;

// Where positioned effects are heard from: the field's player, given at
// start-up (unset or null: no positioned effect plays).
const ZglVector *(*listener)(void);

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
  // 0x00020005 is effect 5 of slot 2. A negative id shifts down to 32768 or more, so effect_slot
  // rejects it.
  sSoundSlot *s = effect_slot((s32)((u32)id >> 16));
  return s && s->bank != ZGL_SOUND_NONE ? s : nullptr;
}

// The driver knows banks, not slots, so the bank id replaces the slot number: with bank 7 in slot
// 2, 0x00020005 becomes 0x00070005.
inline s32 driver_id(const sSoundSlot &s, s32 id) { return (s32)((u32)s.bank << 16 | ((u32)id & 0xFFFF)); }
// Caps the top only; a negative volume passes through unchanged.
inline s32 volume_of(s32 volume) { return volume < VOLUME_MAX ? volume : VOLUME_MAX; }
// The interface sounds of slot 0 play with a key of their own each time.
inline bool random_key(s32 id) { return id == 1 || id == 2 || id == 3 || id == 5; }

// The value of the calling thread's last call, or `failed` when there is
// none: a missing reply is a failure, never a wait.
s32 result_or(s32 failed) {
  s32 value = 0;
  return TsdGetResultValue(&value) < 0 ? failed : value;
}

// Takes the last call's result and drops it, for calls made only for their effect.
inline void settle() { TsdGetResultValue(nullptr); }

// Failures and values that do not fit below 0xFFFF become "none", so the cast cannot cut an id
// short: 0x10002 would otherwise pass as id 2.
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
  // Emptied before the add, so null data or a failed add leaves no id of disposed data behind.
  s.data = ZGL_SOUND_NONE;
  if (data && add(data) >= 0) s.data = id_of(result_or(-1));
  return s.data;
}

// "data\\sound\\" + sub + name + ext into `out`; false, with a log line, when
// the name does not fit.
bool sound_path(char (&out)[ZGL_CD_NAME_MAX], const char *sub, const char *name, const char *ext) {
  int n = snprintf(out, sizeof out, "data\\sound\\%s%s%s", sub, name, ext);
  // snprintf returns the length it needed, so a value at or above the buffer size means the path
  // was cut.
  if (n > 0 && (size_t)n < sizeof out) return true;
  pc_log("zgl: sound file name \"%.64s\" is too long: not read", name);
  return false;
}

s32 read_sound(const char *sub, const char *name, const char *ext, void *buffer) {
  char path[ZGL_CD_NAME_MAX];
  if (!sound_path(path, sub, name, ext)) return -1;
  return zglCdReadFile(path, buffer, 0, nullptr);
}

constexpr u32 STREAM_FIRST_FILL = 8192;
constexpr s32 STREAM_QUARTERS = 4;
constexpr s32 STREAM_ZERO_BLOCKS = 5;  // sent after the end of the file
constexpr s32 STREAM_STATUS_WANTS = 256;
constexpr s32 PITCH_NORMAL = 4096;
const char kSpinner[4] = {45, 127, 124, 47};

struct StreamTicks {
  u32 frames;  // of the spinner
};
StreamTicks ticks;

// The driver's word on the open stream: from 256 up it wants data.
s32 stream_status() {
  switch (SoundWork.stream_mode) {
    case ZGL_STREAM_VAG_STEREO:
      TsdGetVagStreamStatusStereo();
      return result_or(0);
    case ZGL_STREAM_VAG_MONO: {
      TsdGetVagStreamStatusAll();
      RtsdFuncPacket reply;
      // The mono status is the first word of a whole reply packet, not a single result value. A
      // missing reply counts as 0, which is below 256 and so sends nothing.
      return TsdGetResultParam(&reply) < 0 ? 0 : (s32)reply.word[0];
    }
    case ZGL_STREAM_PCM:
      TsdGetPcmStreamStatus();
      return result_or(0);
  }
  return 0;
}

// Zero bytes at the ring's fill offset, wrapping at its end (a block from
// the last quarter's middle would run past the buffer).
void zero_at_fill(sCdRing &r, u32 bytes) {
  // A size of 0 would divide by zero in the wrap below, and a fill offset past the end would make
  // the remaining length underflow.
  if (!r.base || !r.size || r.fill >= r.size) return;
  for (u32 done = 0; done < bytes;) {
    // With a 16384-byte ring, fill at 14336 and 4096 bytes to clear, the first pass clears 2048 up
    // to the end and the second 2048 from the start, leaving fill at 2048.
    u32 n = r.size - r.fill;
    if (n > bytes - done) n = bytes - done;
    memset(r.base + r.fill, 0, n);
    r.fill = (r.fill + n) % r.size;
    done += n;
  }
}

// 0: the driver needs nothing; 1: the next quarter is due; -1: the stream
// is over and stops.
s32 stream_check(s32 status) {
  sCdStream &s = SoundWork.stream;
  if (status < STREAM_STATUS_WANTS) return 0;
  if (s.end == 0) return 1;
  // After the file's end each due quarter puts one block of zeros behind the data, so old ring
  // contents are not played again. Counting from 1, five blocks go in before end reaches 6 and
  // this branch closes.
  if (s.end <= STREAM_ZERO_BLOCKS) {
    zero_at_fill(s.ring[0], ZGL_STREAM_BLOCK);
    ++s.end;
    return 1;
  }
  // With the zeros written, quarters keep going out until the fill offset meets free_to. The
  // stream then ends only on a status of 0x300 to 0x3FF; any other leaves it open to be checked
  // again on the next call.
  if (s.ring[0].fill == s.ring[0].free_to) return (status >> 8) == 3 ? -1 : 0;
  return 1;
}

// A stream the driver still plays (its status's low byte) is stopped and
// given back, without waiting for either.
void stop_if_playing(s32 (*status)(), s32 (*stop)(s32), s32 (*dispose)()) {
  status();
  if (result_or(0) & 0xFF) {
    stop(0);
    dispose();
  }
}

void open_stream(s32 busy, const char *name, u8 mode, s32 pitch, s32 volume, s32 pan) {
  if (busy) return;
  // Noted before the null check, so a null name is reported too, but it leaves a stream that is
  // already open running.
  pc_audio_note_stream(name);
  if (!name) return;
  // There is one sCdStream and one ring, so the earlier stream has to go first. If the new name is
  // too long or its file does not open, nothing is left playing.
  if (SoundWork.stream_mode != ZGL_STREAM_NONE) zglSoundStreamStop(0);
  char path[ZGL_CD_NAME_MAX];
  if (strlen(name) >= sizeof path) {
    pc_log("zgl: stream name \"%.64s...\" is too long: not opened", name);
    return;
  }
  strcpy(path, name);
  sCdStream &s = SoundWork.stream;
  if (zglCdStreamOpen(&s, path) < 0) return;
  s.block = ZGL_STREAM_BLOCK;
  // Fills the first two of the four quarters before playback is requested, so zglSoundStreamMain
  // has data to hand over from quarter 0.
  zglCdStreamReadRing(&s, STREAM_FIRST_FILL);
  s.ring[0].free_to = 0;
  switch (mode) {
    case ZGL_STREAM_VAG_STEREO:
      TsdInitVagStreamStereo(ZGL_STREAM_BLOCK, STREAM_QUARTERS);
      settle();
      TsdPlayVagStream(volume_of(volume), 0, pitch);
      settle();
      break;
    case ZGL_STREAM_VAG_MONO:
      TsdInitVagStreamMono(ZGL_STREAM_BLOCK, 1, STREAM_QUARTERS);
      settle();
      // Only the mono mode uses the caller's pan.
      TsdSetVagStreamPanpot(0, pan, 0);
      settle();
      TsdPlayVagStream(volume, 0, pitch);
      settle();
      break;
    default:
      TsdInitPcmStream(ZGL_STREAM_BLOCK, STREAM_QUARTERS);
      settle();
      // PCM ignores the caller's pitch, volume and pan and plays at full volume.
      TsdPlayPcmStream(VOLUME_MAX, 0);
      settle();
      break;
  }
  // Set last: until then the mode is ZGL_STREAM_NONE, so an open that returned early leaves
  // zglSoundStreamMain with nothing to do.
  SoundWork.stream_mode = mode;
  SoundWork.quarter = 0;
}

}  // namespace

extern "C" {

void zglSoundInitial(void) {
  TsdInit(RTSD_INIT_ARG);
  if (RtsdWork.flags & RTSD_BOUND) settle();
  // Has to precede zglSoundReset, which makes this pointer the base of ring 0.
  SoundWork.stream_buffer = StreamBuffer;
  // Zero is a possible id, so a zero-filled slot would look occupied and the reset below would
  // stop and dispose data 0.
  for (sSoundSlot &s : SoundWork.sequence) s = {ZGL_SOUND_NONE, ZGL_SOUND_NONE};
  for (sSoundSlot &s : SoundWork.effect) s = {ZGL_SOUND_NONE, ZGL_SOUND_NONE};
  zglSoundReset();
}

void zglSoundReset(void) {
  // An open stream is stopped, or its file would stay open and the CD layer
  // would take no other read.
  if (SoundWork.stream_mode != ZGL_STREAM_NONE) zglSoundStreamStop(0);
  for (s32 i = 0; i < ZGL_SOUND_SEQUENCES; ++i) {
    // ~i addresses sequence slot i (~0 is -1, ~7 is -8), and null data empties the slot.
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
  // The sign picks the table: 3 is effect slot 3, while -3 is ~2 and so sequence slot 2.
  sSoundSlot *s = slot >= 0 ? effect_slot(slot) : sequence_slot(~slot);
  if (!s) return 0;
  // Whatever plays from the old bank is stopped before the bank is disposed. The data id stays in
  // the slot; only the bank is replaced.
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
  // The id is this call's own return value, not a result fetched afterwards as in replace_data.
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
  // Checked here because zglSoundSendSwd would take a negative slot as a sequence slot: -1 would
  // replace the bank of sequence 0.
  if (!effect_slot(slot)) return 0;
  zglSoundSendSwd(bank, slot);
  TsdSpuDmaCompleted(1);  // bounded
  return zglSoundSendSed(effects, slot);
}

s32 zglSoundLoadSwd(const char *name, void *buffer) {
  if (!name) return -1;
  return read_sound("", name, ".SWD", buffer);
}

s32 zglSoundLoadEffect(const char *name, void *buffer, s32 slot) {
  if (!effect_slot(slot)) return 0;
  if (!name || !buffer) {
    zglSoundSendEffect(nullptr, nullptr, slot);
    return 0;
  }
  // If the bank cannot be read the slot keeps its old one, and the effect file is still tried.
  if (read_sound("sed\\", name, ".SWD", buffer) > 0) {
    zglSoundSendSwd(buffer, slot);
    TsdSpuDmaCompleted(1);  // the bank's pieces come from this buffer
  }
  // Overwrites the bank in the same buffer. A result of 0 or less returns with the slot's old
  // effect data still in place.
  s32 r = read_sound("sed\\", name, ".SED", buffer);
  if (r <= 0) return r;
  return zglSoundSendSed(buffer, slot);
}

s32 zglSoundLoadRequestSmd(const char *name, void *buffer) {
  if (!name || !buffer) {
    zglSoundSendSwd(nullptr, ~0);
    return zglSoundSendSmd2(nullptr, 0);
  }
  if (read_sound("smd\\", name, ".SWD", buffer) > 0) {
    zglSoundSendSwd(buffer, ~0);
    TsdSpuDmaCompleted(1);
  }
  // The result when the sequence file cannot be read: the slot then keeps its earlier sequence,
  // and the start below applies to that one.
  s32 id = SoundWork.sequence[0].data;
  if (read_sound("smd\\", name, ".SMD", buffer) > 0) id = zglSoundSendSmd2(buffer, 0);
  zglSoundSequenceNormal2(0, VOLUME_MAX);
  return id;
}

// Non-zero means still sending: zgl_sound_wait_wave_bank loops for as long as it is.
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
  // Fading out is a pause, not a stop, and the slot keeps its id, so the sequence can be started
  // again without loading.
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
  // The random key lies in 0 to 32767; other effects pass 0.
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
  // Handled before the slot lookup, which would reject a negative id and answer "not playing".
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
  // A full batch drops the call and returns 0. A queued call returns the count after adding, 1 to
  // 64, so 0 is never a success.
  if (SoundWork.packet_count < 0 || SoundWork.packet_count >= ZGL_SOUND_PACKETS) return 0;
  RtsdFuncPacket &p = SoundWork.packet[SoundWork.packet_count];
  p = RtsdFuncPacket{};
  u32 function_word = (u32)function;
  // The function number fills the packet's first four bytes as one word, over whatever fields lie
  // there.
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
  // Key 0 asks for a random key for the interface sounds; a key chosen by the caller is kept.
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
  const ZglVector *ear = listener ? listener() : nullptr;
  if (!s || !position || !ear) return 0;
  f32 dx = position->x - ear->x;
  f32 dy = position->y - ear->y;
  f32 dz = position->z - ear->z;
  f32 distance = sqrtf(dx * dx + dy * dy + dz * dz);
  // At exactly 6.0 the effect still plays; beyond that a stop is queued instead, with the same id
  // and key.
  if (distance > HEARD_UP_TO) return zglSoundEffectStopID(id, key);
  // Volume falls with the square of the distance. Up to about 3.6 units the quotient is below 1
  // and is raised to 1, which gives the full 127 and keeps the divisor below at 100 or more. At a
  // squared distance of 26 it is 2, and 12700 / 200 gives 63.
  f32 a = distance * distance / 13.0f;
  if (a < 1.0f) a = 1.0f;
  s32 volume = 12700 / F2I(a * 100.0f);
  // The quarter turn puts a source on the -x side at angle 0 (pan 0) and one on the +x side at PI
  // (pan about 127). Sources straight along +z and -z both come out near 63, since only the
  // angle's size counts.
  f32 angle = atan2f(dx, dz) + PI / 2.0f;
  while (angle > PI) angle -= 2.0f * PI;
  s32 pan = F2I(fabsf(angle) * 127.0f / PI);
  // An update changes the parameters of an effect already started instead of starting it again.
  // The volume is at most 127 here, so it needs no cap.
  if (update) return zglMakeSePacket(SET_PLAY_PARAM, driver_id(*s, id), volume, pan, key);
  return zglSoundEffectParamID(id, volume, pan, key);
}

void zglSoundSetListener(const ZglVector *(*where)(void)) { listener = where; }

void zglSendSePacket(void) {
  TsdSendFuncPacket(SoundWork.packet, SoundWork.packet_count);
  // Frees all 64 places for the next frame; without this zglMakeSePacket would soon refuse every
  // call.
  SoundWork.packet_count = 0;
  memset(SoundWork.packet, 0, sizeof SoundWork.packet);
}

void zglSoundStreamOpenVagStereoParam(s32 busy, const char *name, s32 pitch, s32 volume) {
  open_stream(busy, name, ZGL_STREAM_VAG_STEREO, pitch, volume, 0);
}

void zglSoundStreamOpenVagMultiParam(s32 busy, const char *name, s32 pitch, s32 volume, s32 pan) {
  open_stream(busy, name, ZGL_STREAM_VAG_MONO, pitch, volume, pan);
}

void zglSoundStreamOpenPcm(s32 busy, const char *name) { open_stream(busy, name, ZGL_STREAM_PCM, 0, 0, 0); }

void zglSoundStreamOpenVagStereo(s32 busy, const char *name) {
  zglSoundStreamOpenVagStereoParam(busy, name, PITCH_NORMAL, VOLUME_MAX);
}

void zglSoundStreamOpenVagMulti(s32 busy, const char *name) {
  zglSoundStreamOpenVagMultiParam(busy, name, PITCH_NORMAL, VOLUME_MAX, 64);
}

s32 zglSoundStreamMain(void) {
  if (SoundWork.stream_mode == ZGL_STREAM_NONE) return -1;
  // The spinner moves on every 8 calls and repeats after 32.
  zglFontDebugPrintf(244, 8, "%c", kSpinner[(ticks.frames++ / 8) % 4]);
  s32 r = stream_check(stream_status());
  if (r < 0) {
    zglSoundStreamStop(0);
  } else if (r == 1) {
    u8 *block = SoundWork.stream_buffer + (u32)SoundWork.quarter * ZGL_STREAM_BLOCK;
    switch (SoundWork.stream_mode) {
      case ZGL_STREAM_VAG_STEREO:
        TsdSetVagStreamDataStereo(0, block, ZGL_STREAM_BLOCK);
        break;
      case ZGL_STREAM_VAG_MONO:
        TsdSetVagStreamDataMono(0, block, ZGL_STREAM_BLOCK);
        break;
      default:
        TsdSetPcmStreamData(block, ZGL_STREAM_BLOCK);
        break;
    }
    // Records the start of the quarter just handed over, which stream_check compares with the fill
    // offset to find the end. Sending quarter 3 sets 12288, and the index then wraps to 0.
    SoundWork.stream.ring[0].free_to = (u32)SoundWork.quarter * ZGL_STREAM_BLOCK;
    SoundWork.quarter = (u8)((SoundWork.quarter + 1) % STREAM_QUARTERS);
  }
  return r;
}

void zglSoundStreamStop(s32 busy) {
  if (busy) return;
  // The file is closed before the driver is stopped, and this happens even when no stream is open.
  zglCdStreamClose(&SoundWork.stream);
  switch (SoundWork.stream_mode) {
    case ZGL_STREAM_VAG_STEREO:
      stop_if_playing(TsdGetVagStreamStatusStereo, TsdStopVagStream, TsdDisposeVagStream);
      break;
    case ZGL_STREAM_VAG_MONO:
      // Mono is stopped and disposed without asking for its status, and each reply is collected.
      // The other two modes do this only while the driver reports them playing.
      TsdStopVagStream(0);
      settle();
      TsdDisposeVagStream();
      settle();
      break;
    case ZGL_STREAM_PCM:
      stop_if_playing(TsdGetPcmStreamStatus, TsdStopPcmStream, TsdDisposePcmStream);
      break;
  }
  // Cleared last, because the switch above needs the mode to choose the matching driver calls.
  SoundWork.stream_mode = ZGL_STREAM_NONE;
}

void zglSoundStreamMute(void) {
  TsdGetVagStreamStatusStereo();
  s32 status = result_or(0);
  u8 *zeros = (u8 *)(uintptr_t)WorkEnd;
  // Overwrites 4096 bytes from WorkEnd, even when the status check below then sends nothing, so
  // that memory must not be in use.
  memset(zeros, 0, ZGL_STREAM_BLOCK);
  if (status < STREAM_STATUS_WANTS) return;
  // The driver's count, no more than its four blocks.
  s32 blocks = status >> 8;
  if (blocks > STREAM_QUARTERS) blocks = STREAM_QUARTERS;
  // The same zero block goes out each time; the ring and the quarter index are left alone.
  for (s32 i = 0; i < blocks; ++i) TsdSetVagStreamDataStereo(0, zeros, ZGL_STREAM_BLOCK);
}

}  // extern "C"

void zgl_sound_wait_wave_bank(s32 frames, const char *what) {
  // The state is tested before the limit: 3 frames allow three sleeps and four tests, and 0 frames
  // test once and give up without sleeping.
  for (s32 tries = 0; zglSoundWaitDma(); ++tries) {
    if (tries >= frames) {
      pc_log("%s was still being sent after %d frames: not waited for", what, tries);
      return;
    }
    zglSleep();
  }
}
