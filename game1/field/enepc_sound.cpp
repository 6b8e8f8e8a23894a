// The enemies' sounds: effects of the bank their kind owns, played at the
// enemy on a channel of its own (slot + 1), and footsteps kept in step
// with the walk and run motions.
#include <cmath>

#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/field/enepc.h"
#include "game1/field/enepc_internal.h"
#include "game1/field/scene.h"
#include "game1/stage/sound_banks.h"
#include "game1/world/field_log.h"

namespace {

// Plays an enemy's sounds as its bank's base id plus a small number, on a channel derived from its
// slot so that a stop or fade can address one enemy. Footsteps come from Sound_FootStep, which
// compares the motion's present frame with the one stored in the actor at the last call and passes
// a crossed step frame on to EnemySound. The stopping methods go through the same bank numbers,
// and EnemySound_StopAll adds the status sounds, which belong to no enemy's bank.
constexpr s32 kFootTypes = ENEPC_FOOT_TYPES;
constexpr s32 kFade = 300;
constexpr s32 kStatusSounds[] = {0x10008, 0x10009, 0x1000B};
// Values of the low byte of anim.motion, not the ENE_MOTION_ numbers given to Get_DefaultMotion.
constexpr u32 kWalk = 1, kRun = 3;

}  // namespace

extern "C" {
// By foot type: the walk's two footstep frames, then the run's (30 a second).
const u8 FootStep[kFootTypes][4] = {
    {2, 16, 1, 12},  {2, 16, 1, 12},  {2, 16, 1, 12},  // 0-2
    {15, 2, 4, 16},                                           // 3
    {2, 16, 1, 12},  {2, 16, 1, 12},  {2, 16, 1, 12},  // 4-6
    {2, 16, 4, 16},                                           // 7
    {2, 16, 1, 12},                                           // 8
    {2, 16, 3, 13},                                           // 9
    {2, 16, 5, 16},                                           // 10
    {2, 16, 4, 16},                                           // 11
    {1, 15, 5, 16},                                           // 12
    {2, 16, 3, 13},                                           // 13
    {2, 16, 4, 16},                                           // 14
    {2, 16, 1, 12},  {2, 16, 1, 12},                      // 15-16
    {0, 0, 0, 0},                                             // 17
    {2, 16, 1, 12},  {2, 16, 1, 12},  {2, 16, 1, 12},  {2, 16, 1, 12},  // 18-21
    {1, 15, 1, 8},                                            // 22
    {2, 16, 1, 9},                                            // 23
    {4, 18, 4, 17},                                           // 24
    {2, 16, 5, 16},  {2, 16, 5, 16},                      // 25-26
    {2, 14, 4, 16},                                           // 27
    {2, 16, 4, 16},                                           // 28
    {1, 16, 1, 10},                                           // 29
    {1, 16, 6, 18},                                           // 30
    {2, 13, 1, 9},                                            // 31
    {1, 16, 4, 16},                                           // 32
    {2, 16, 3, 13},                                           // 33
    {2, 16, 1, 12},                                           // 34
    {1, 15, 5, 16},                                           // 35
    {2, 16, 1, 12},                                           // 36
    {2, 15, 1, 12},                                           // 37
    {2, 14, 4, 16},                                           // 38
    {1, 15, 1, 8},   {1, 15, 1, 8},                       // 39-40
    {2, 16, 1, 12},                                           // 41
    {2, 16, 5, 16},  {2, 16, 5, 16},  {2, 16, 5, 16},  // 42-44
    {15, 2, 4, 16},                                           // 45
    {0, 0, 0, 0},                                             // 46
    {1, 16, 4, 16},                                           // 47
    {0, 0, 0, 0},    {0, 0, 0, 0},    {0, 0, 0, 0},    // 48-50
    {2, 16, 5, 16},                                           // 51
    {2, 16, 4, 16},                                           // 52
    {1, 14, 3, 13},  {1, 14, 3, 13},  {1, 14, 3, 13},  {1, 14, 3, 13},  // 53-56
    {0, 0, 0, 0},                                             // 57
    {1, 14, 3, 13},  {1, 14, 3, 13},  {1, 14, 3, 13},  {1, 14, 3, 13},  // 58-61
    {1, 14, 3, 13},  {1, 14, 3, 13},  {1, 14, 3, 13},                      // 62-64
    {0, 0, 0, 0},                                             // 65
    {1, 22, 1, 13},                                           // 66
    {17, 1, 5, 17},                                           // 67
    {3, 17, 4, 16},                                           // 68
    {3, 16, 4, 15},                                           // 69
    {22, 9, 13, 1},                                           // 70
    {29, 14, 9, 5},                                           // 71
    {19, 4, 6, 18},  {19, 4, 6, 18},                      // 72-73
    {0, 0, 0, 0},    {0, 0, 0, 0},                        // 74-75
    {16, 1, 8, 1},                                            // 76
    {24, 8, 12, 1},                                           // 77
    {16, 1, 8, 1},                                            // 78
    {0, 0, 0, 0},    {0, 0, 0, 0},    {0, 0, 0, 0},    // 79-81
    {18, 1, 13, 1},                                           // 82
    {1, 17, 2, 11},                                           // 83
    {0, 0, 0, 0},    {0, 0, 0, 0},                        // 84-85
    {16, 1, 3, 12},                                           // 86
    {17, 1, 5, 17},                                           // 87
    {1, 16, 2, 12},                                           // 88
    {0, 0, 0, 0},                                             // 89
    {17, 1, 11, 1},                                           // 90
    {4, 17, 4, 16},                                           // 91
    {1, 23, 5, 20},  {1, 23, 5, 20},  {1, 23, 5, 20},  {1, 23, 5, 20},  // 92-95
};
}

namespace {

// Callers treat a negative result as an enemy without sounds.
s32 bank_of(const sActor *a) { return RES_GetEnemySeBank(a->id); }
s32 channel(const sActor *a) { return a->slot + 1; }

// True when f lies after prev and up to cur, or after prev when the motion has started over. From
// 10 to 12 frame 12 is crossed; from 14 round to 1 frame 16 is. Frame 0 is not crossed while prev
// is 0 or more, which keeps the zero rows silent.
bool crossed(s32 prev, s32 cur, s32 f) { return prev < f && (f <= cur || cur < prev); }

}  // namespace

extern "C" {
s32 EnemySound(sActor *a, s32 n, s32 play, s32 force) {
  if (!a) return 0;
  // Numbers 2 and 4 are the walking and running loops. Kinds of type 1 have footsteps instead, and
  // Sound_FootStep passes force because it uses the same numbers for single steps.
  if ((n == 2 || n == 4) && !force && RES_GetEnemySeType(a->id) == 1) return 0;
  if (a->flags & ACT_F_HIDDEN) return 0;
  const s32 bank = bank_of(a);
  if (bank < 0 || play != 1) return 0;
  return zglSoundEffectPosID(bank + n, &a->position, 1, channel(a));
}

// Does not look at the hidden flag, so a sound begun earlier can still be ended once the enemy is
// hidden.
void EnemySoundEnd(sActor *a, s32 n) {
  const s32 bank = a ? bank_of(a) : -1;
  if (bank >= 0) zglSoundEffectStopID(bank + n, channel(a));
}

void Sound_FootStep(sActor *a) {
  if (!a || a->slot >= ENEPC_COUNT) return;
  const u32 motion = a->anim.motion & 0xFF;
  // During a blend the stored frame is left alone and no step is taken.
  if ((motion != kWalk && motion != kRun) || (a->anim.flags & ANM_BLENDING)) return;
  const s32 type = RES_GetEnemySeFoot(a->id);
  // A foot type past the table comes from a command line: no footsteps.
  if (type < 0 || type >= kFootTypes) return;
  const bool run = motion == kRun;
  // The first two entries of a row are for walking, the last two for running.
  const u8 *frames = FootStep[type] + (run ? 2 : 0);
  const f32 t = a->anim.time * 30.0f;
  // Converting a float that is not finite or too large for an s32 is undefined, so such a time
  // counts as frame 0. A time of 0.5 gives frame 15.
  const s32 cur = std::isfinite(t) && fabsf(t) < 1e6f ? (s32)t : 0;
  const s32 prev = a->footstep_frame;
  s32 foot = -1;
  // The second frame is tested first; if both are crossed in one update, one step sounds and it is
  // foot 1.
  if (crossed(prev, cur, frames[1])) foot = 1;
  else if (crossed(prev, cur, frames[0])) foot = 0;
  // Stored before the return below, so the next call measures from here whether or not a step
  // fell.
  a->footstep_frame = (s16)cur;
  if (foot < 0) return;
  const u8 state = enepc[a->slot].state;
  // Walking steps are sounds 2 and 3, running steps 4 and 5. Walking sounds in the route state
  // alone, running in the chase too.
  if (!run && state == ENE_ROUTE) EnemySound(a, 2 + foot, 1, 1);
  if (run && (state == ENE_ROUTE || state == ENE_CHASE)) EnemySound(a, 4 + foot, 1, 1);
}

void EnemySound_Stop(sActor *a, s32 fade) {
  const s32 bank = a ? bank_of(a) : -1;
  if (bank < 0) return;
  // Covers the numbers 1 to 7 that the enemy code hands to EnemySound.
  for (s32 i = 1; i <= 7; ++i) {
    const s32 id = bank + i;
    if (!fade) {
      zglSoundEffectStopDirect(id);
      continue;
    }
    // The upper half of the id picks an effect slot and the lower half the sound in it. For
    // 0x20003 that is slot 2, sound 3; the fade then needs the bank held in that slot in place of
    // the 2.
    const u32 slot = (u32)id >> 16;
    // Must come before SoundWork is indexed. The unsigned comparison covers large values from the
    // shift.
    if (slot >= (u32)ZGL_SOUND_EFFECT_SLOTS) continue;
    TsdFadeoutEffect((s32)((u32)SoundWork.effect[slot].bank << 16 | ((u32)id & 0xFFFF)), kFade, channel(a));
  }
}

void EnemySound_StopAll(s32 fade) {
  field_note_call("EnemySound_StopAll(%d)", fade);
  for (s32 i = 0; i < ENEPC_COUNT; ++i)
    if ((s16)actor[i].id > 0) EnemySound_Stop(&actor[i], fade);
  // These ids are stopped directly even when the enemies' own sounds fade.
  for (s32 id : kStatusSounds) zglSoundEffectStopDirect(id);
}
}  // extern "C"
