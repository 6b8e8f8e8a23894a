// The sequence cursor of the effects' device tables, their timed sounds and
// the ambient fade. Rows are read only as far as the effect's file goes: a
// table that runs past it turns its device off.
#include <algorithm>

#include "game1/effect/battle_view.h"
#include "game1/engine/mmath.h"
#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sdv.h"
#include "game1/effect/sef.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "platform/console/log.h"

namespace {

// Steps timed rows and runs the ambient fade. sdv_step is the shared core: it tests one row
// against a frame count and moves the cursor, while sdvExecSeqTbl and sdvProgressKey wrap it and
// drop a table that it reports as bad. sdvScheduleSound uses the former to time its sounds. The
// fade works from the colours kept by sdvSaveAmbient, so these have to be saved before
// sdvSetAmbState starts it and sdvExecAmbient steps it.
constexpr s32 SOUND_WORDS = 4;  // time, loop flag, 32-bit sound id
constexpr s32 AMB_CATEGORY = 14, AMB_FIXED_FIRST = 2300, AMB_FIXED_LAST = 2481, AMB_ALWAYS = 2853;
constexpr f32 AMB_DARK = 0.5f;

// The row's words, when the whole row lies in the table's file.
const s16 *row_at(const s16 *table, s32 row, s32 stride) {
  if (!table || row < 0 || stride < 1) return nullptr;
  // 64-bit products keep a large row from wrapping round to a small offset. Row 3 of stride 4
  // starts at byte 24 and needs 32 bytes of room.
  const u64 at = (u64)row * (u64)stride * 2, bytes = (u64)stride * 2;
  const u32 room = sef_file_room(table, table);
  if (at + bytes > room) return nullptr;
  return (const s16 *)((const u8 *)table + at);
}

s16 word_of(const s16 *row, s32 i) { return (s16)sef_word(row, (u32)i); }

// The hit-wait flag of the effect being stepped: its request asks for a
// hit (reactions).
bool waits_for_hit() { return _nowScheduler && (_nowScheduler->request.reaction & 0xFF); }

s32 eft_no() { return _nowScheduler ? _nowScheduler->request.eftNo : _nowEftNo; }

void turn_off(const char *what) {
  pc_log("effect %d: its %s table runs past its file: the device is off", eft_no(), what);
}

// saved, with red, green and blue darkened by t of the fade.
ZglVector faded(const ZglVector &saved, f32 t) {
  // At t = 1 a channel of 0.8 is down to 0.4. The blend always starts from the saved colour, so
  // errors do not build up over the frames.
  const ZglVector dark = {saved.x * AMB_DARK, saved.y * AMB_DARK, saved.z * AMB_DARK, saved.w};
  ZglVector out;
  MMathVectorInterpolation(&out, &saved, &dark, t);
  out.w = saved.w;
  return out;
}

}  // namespace

// At most one row fires per call. Rows timed 0, 0 and 5 fire on the first, second and sixth calls,
// so rows sharing a time come out one frame apart.
s32 sdv_step(const s16 *table, s32 *row, s32 *frame, s32 stride, bool *bad) {
  *bad = false;
  const s16 *r = row_at(table, *row, stride);
  if (!r) {
    *bad = true;
    return SDV_NONE;
  }
  const s16 time = word_of(r, 0);
  // The cursor stays on the end row and the frame count stops, so later calls give the same
  // answer.
  if (time == SDV_TIME_END) return SDV_TIME_END;
  s32 fired = SDV_NONE;
  if (time == SDV_TIME_HIT) {
    // An effect that does not wait for a hit passes this row without firing it, which still costs
    // one call. Otherwise the cursor stays here until a hit is flagged, while the frame count runs
    // on.
    if (!waits_for_hit())
      ++*row;
    else if (_hitFlag || _hitSignal)
      fired = (*row)++;
  } else if (*frame >= time) {
    // The fired row is returned and the cursor already stands on the next one, so callers must use
    // the returned index and not *row.
    fired = (*row)++;
  }
  *frame = std::min(*frame + 1, SDV_FRAME_LAST);
  return fired;
}

s16 sdv_word(const s16 *table, s32 row, s32 stride, s32 i) {
  const s16 *r = i < stride ? row_at(table, row, stride) : nullptr;
  // A word that cannot be read looks like an end in column 0 and like zero elsewhere, so a reader
  // of times stops by itself.
  return r ? word_of(r, i) : (s16)(i == 0 ? SDV_TIME_END : 0);
}

extern "C" {

ZglVector _sdvAmbient, _sdvMapRgb;

// Clearing the table also makes the later calls return at once, so the message is logged once.
s32 sdvExecSeqTbl(sSdvSeq *seq) {
  if (!seq || !seq->table) return SDV_NONE;
  bool bad = false;
  const s32 fired = sdv_step(seq->table, &seq->row, &seq->frameCount, seq->stride, &bad);
  if (bad) {
    turn_off("device");
    seq->table = nullptr;
  }
  return fired;
}

s32 sdvProgressKey(const s16 *keys, SdvCameraChannel *channel, s32 stride) {
  if (!keys || !channel) return SDV_NONE;
  bool bad = false;
  const s32 fired = sdv_step(keys, &channel->key, &channel->frameCount, stride, &bad);
  if (bad) {
    turn_off("camera key");
    channel->keys = nullptr;
  }
  return fired;
}

void sdvPlaySound(s32 id) { zglSoundEffectNormalID(id, 0); }

void sdvScheduleSound(sSdvSeq *sound) {
  if (!sound || !sound->table) return;
  // With a shorter stride, the sound id in words 2 and 3 would be read from the following row.
  if (sound->stride < SOUND_WORDS) {
    turn_off("sound");
    sound->table = nullptr;
    return;
  }
  const s32 k = sdvExecSeqTbl(sound);
  if (k < 0 || k == SDV_TIME_END) return;
  const s16 *r = row_at(sound->table, k, sound->stride);
  // The low half comes first: words 0x1234 and 0x0001 make 0x11234. r cannot be null, as the step
  // has just read this same row.
  const s32 id = (s32)(sef_word(r, 2) | (u32)sef_word(r, 3) << 16);
  if (id <= 0) return;
  sdvPlaySound(id);
  if (word_of(r, 1) > 0) sound->loopSound = id;
}

// A light set or map colour that is not there leaves the earlier saved value in place.
void sdvSaveAmbient(void) {
  if (const sLightSet *l = zglStudioGetLight2()) _sdvAmbient = l->ambient;
  if (const ZglVector *m = bview_map_mul_get()) _sdvMapRgb = *m;
  sdvInitAmbient();
}

void sdvSetAmbState(s32 state, s32 eftNo) {
  s32 set = 0, category = 0;
  srsAnalyzeEftNo(eftNo, &set, &category);
  // Category 14 effects start a fade except for numbers 2300 to 2481; 2853 does so whatever its
  // category.
  const bool fixed = eftNo >= AMB_FIXED_FIRST && eftNo <= AMB_FIXED_LAST;
  if ((category == AMB_CATEGORY && !fixed) || eftNo == AMB_ALWAYS) _sdvAmbState = state;
}

void sdvSetAmbState2(s32 state) { _sdvAmbState = state; }

void sdvSetAmbient(const ZglVector *map, const ZglVector *ambient) {
  if (ambient)
    if (sLightSet *l = zglStudioGetLight2()) zglLightIntensityAmbient(l, ambient);
  if (map) bview_map_mul_set(map);
}

// The fade's state and count are left alone, so a fade still running writes its own colours again
// at its next step.
void sdvRestoreAmbient(void) { sdvSetAmbient(&_sdvMapRgb, &_sdvAmbient); }

// State 1 counts up to the dark end and state 2 back down to 0. Turning round midway goes on from
// the present count, so the light does not jump. At either limit the state becomes 0, but the
// final colours are still set once below.
void sdvExecAmbient(void) {
  if (_sdvAmbState == 1) {
    if (++_sdvAmbFrame >= SDV_AMB_FRAMES) {
      _sdvAmbFrame = SDV_AMB_FRAMES;
      _sdvAmbState = 0;
    }
  } else if (_sdvAmbState == 2) {
    if (--_sdvAmbFrame <= 0) {
      _sdvAmbFrame = 0;
      _sdvAmbState = 0;
    }
  } else {
    return;
  }
  const f32 t = (f32)_sdvAmbFrame / (f32)SDV_AMB_FRAMES;
  const ZglVector map = faded(_sdvMapRgb, t), ambient = faded(_sdvAmbient, t);
  sdvSetAmbient(&map, &ambient);
}

}  // extern "C"
