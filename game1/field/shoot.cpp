/*
 * Finds the map units the player can aim at, marks them with cursor effects and runs the shot.
 * ShootMapUnit drives it: outside the shoot motion it calls AimMapUnit, which rebuilds the
 * candidate list, sets UNIT_F_IN_REACH and settles the target in aimState. DrawActiveCursol reads
 * that bit and aimState to choose a unit's cursor. During the motion the list is left alone, and
 * the motion's progress decides when the target's signal is set and when the player is released. A
 * separate part draws a radar out of flat sprites.
 */
#include "game1/field/shoot.h"

#include <cmath>
#include <cstdio>

#include "common/field/geometry.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/field/field_actor.h"
#include "game1/field/perception.h"
#include "game1/field/uwamono.h"
#include "game1/field/vibration.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"

namespace {

constexpr u32 kSpecialStates = 0x0F000000;
constexpr u32 kShooting = GAME_FLAG_AIMING | GAME_FLAG_PLAYER_LOCK;
constexpr s32 kPlainSlot = 1, kTargetSlot = 2;

// One place for each map unit is enough, since AimMapUnit adds a unit at most once per pass.
AimCandidate cands[MAP_UNIT_COUNT];
s32 cand_count;
u32 projections;
bool shot_done;
u32 hidden_before;  // the player's hidden bit when the shot began

f32 project(ZglScreenVertex *out, const ZglVector *p) {
  projections++;
  return zglRotTransPers(out, nullptr, p, 0);
}

void drop_effect(sMapUnit *u, int slot) {
  if (u->effects[slot]) sefDeleteEffectCf(u->effects[slot]);
  u->effects[slot] = nullptr;
}

// Does nothing when the slot already holds an effect, so the scale is set once, at creation. Half
// sizes 0.5, 1, 0.5 give 0.55 * 2 / 3 = 0.37, which is raised to the floor of 0.55.
void make_cursor(sMapUnit *u, int slot, s32 effect) {
  if (u->effects[slot]) return;
  const ZglVector rot = {0, 0, 0, 0};
  EffectScheduler *e = (EffectScheduler *)sefCreateEffectCf(effect, &u->position, &rot);
  u->effects[slot] = e;
  if (!e) return;
  e->casterObject = u;
  const ZglVector &h = u->half_size;
  f32 s = activeCursolMinScale * (h.x + h.y + h.z) / 3.0f;
  if (s < activeCursolScaleFloor) s = activeCursolScaleFloor;
  if (s > activeCursolMaxScale) s = activeCursolMaxScale;
  e->scale = {s, s, s, 1};
}

// A motion without length reads as finished, so a shot with such a motion still ends and releases
// the player instead of dividing by zero.
f32 motion_progress(const sActor *a) {
  const f32 span = a->anim.end - a->anim.start;
  return span > 0.0f ? (a->anim.time - a->anim.start) / span : 1.0f;
}

bool in_list(s32 unit) {
  for (s32 i = 0; i < cand_count; i++)
    if (cands[i].unit == unit) return true;
  return false;
}

// A unit not in the list gives 0, the same as the first entry, so callers ask in_list first.
s32 list_pos(s32 unit) {
  for (s32 i = 0; i < cand_count; i++)
    if (cands[i].unit == unit) return i;
  return 0;
}

}  // namespace

s32 aim_candidates(const AimCandidate **list) {
  *list = cands;
  return cand_count;
}

u32 aim_projection_calls(bool reset) {
  const u32 n = projections;
  if (reset) projections = 0;
  return n;
}

extern "C" {

s32 lineflg;

// The height test applies only when bit 0x2 of shootFlags is set; then the unit must be less than
// 0.3 above or below the player.
s32 AimHeightCheck(const sMapUnit *unit) {
  const sActor *pl = GameLoopState.player;
  if (!(GameLoopState.shootFlags & 0x2) || !pl) return 1;
  return fabsf(pl->position.y - unit->position.y) < 0.3f ? 1 : 0;
}

s32 AimMapUnitLookCheck(const sMapUnit *unit) {
  const sActor *pl = GameLoopState.player;
  if (!pl) return 0;
  // With bit 0x8 set, a result of 0 or more from the cross check rules the unit out.
  if ((GameLoopState.shootFlags & 0x8) && CrossCheckMapUnitAim(&pl->position, unit) >= 0) return 0;
  if (!(GameLoopState.shootFlags & 0x4)) return 1;
  sUnduParam q;
  UnduParamInit(&q);
  q.mesh = (const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_MESH_GROUP | 0x05, UNDU_ENTRY);
  q.flags = 0x1810;
  // With bit 0x4 set, a move over the ground mesh is tried from the player to the unit. The unit
  // passes only if the point left in `at` is within 0.01 of it in x and z.
  ZglVector at = pl->position;
  const ZglVector move = {unit->position.x - at.x, unit->position.y - at.y, unit->position.z - at.z, 0};
  if (UnduCheck(&at, &move, &q) == UNDU_NO_GROUND) return 0;
  return fabsf(at.x - unit->position.x) < aimMapUnitLookEpsilon && fabsf(at.z - unit->position.z) < aimMapUnitLookEpsilon
             ? 1
             : 0;
}

// Looks only at units whose in-reach bit is set, so AimMapUnit calls it after its marking loop. Of
// two equally near units the lower index wins.
s32 CheckNearMapUnit(void) {
  const sActor *pl = GameLoopState.player;
  if (!pl) return -1;
  s32 best = -1;
  f32 best_d = GameLoopState.shootRange;
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    const sMapUnit &u = MapUnit[i];
    if (!CheckBrokenMapUnit(&u) || !(u.flags & UNIT_F_IN_REACH)) continue;
    const f32 d = CheckCornerDist(&pl->position, &u);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

void SortLine(const ZglScreenVertex *from, const ZglScreenVertex *to, s32 highlight) {
  if (!lineflg || from->q <= 0.0f || to->q <= 0.0f) return;
  // A development aid only: the line's ends and colour go to the log.
  printf("aim line %d,%d - %d,%d %s\n", from->x, from->y, to->x, to->y, highlight ? "blue" : "red");
}

s32 AimMapUnit(void) {
  sGameLoopState &g = GameLoopState;
  const sActor *pl = g.player;
  cand_count = 0;
  if (!pl) return -1;
  ZglVector eye = pl->position;
  eye.y += 1.0f;
  ZglScreenVertex s0;
  project(&s0, &eye);
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    sMapUnit &u = MapUnit[i];
    // The old bit is remembered so the sound plays only when a unit comes into reach, not on each
    // frame it stays there. Clearing it before the tests means a unit that fails one is left
    // unmarked.
    const bool was = u.flags & UNIT_F_IN_REACH;
    u.flags &= ~UNIT_F_IN_REACH;
    if (!CheckBrokenMapUnit(&u) || !AimHeightCheck(&u)) continue;
    const f32 d = CheckCornerDist(&pl->position, &u);
    if (d > g.shootRange || !AimMapUnitLookCheck(&u)) continue;
    if (!was) zglSoundEffectNormalID(0x10001, 0);
    AimCandidate &c = cands[cand_count++];
    c.unit = i;
    c.distance = d;
    ZglVector centre = u.position;
    centre.y += u.half_size.y / 2;
    project(&c.screen, &centre);
    u.flags |= UNIT_F_IN_REACH;
  }
  // With no candidate or one there is nothing to sort or switch: aimState becomes AIM_NONE or that
  // unit, and the buttons are not read.
  if (cand_count < 2) {
    g.aimState = cand_count ? (u8)cands[0].unit : AIM_NONE;
    if (cand_count) SortLine(&s0, &cands[0].screen, 1);
    return cand_count ? cands[0].unit : -1;
  }
  // Left to right on the screen; equal ones keep their unit order.
  for (s32 i = 1; i < cand_count; i++) {
    const AimCandidate t = cands[i];
    s32 j = i;
    // The strict comparison is what keeps units with equal x in unit order; with >= they would
    // swap.
    for (; j > 0 && cands[j - 1].screen.x > t.screen.x; j--) cands[j] = cands[j - 1];
    cands[j] = t;
  }
  for (s32 i = 0; i < cand_count; i++) SortLine(&s0, &cands[i].screen, cands[i].unit == g.aimState);
  // A target still in the list is kept, so the aim does not jump to a nearer unit. Only a lost one
  // is replaced by the nearest.
  if (!in_list(g.aimState)) {
    const s32 n = CheckNearMapUnit();
    g.aimState = n >= 0 ? (u8)n : AIM_NONE;
  }
  const u16 pressed = PadData[0].word1.pressed;
  if (in_list(g.aimState) && (pressed & (ZGL_PAD_R1 | ZGL_PAD_L1))) {
    zglSoundEffectNormalID(3, 0);
    const s32 at = list_pos(g.aimState);
    // Steps through the sorted list and wraps at both ends. With three candidates, L1 at position
    // 0 gives (0 + 2) % 3 = 2, and R1 at 2 gives 0. R1 wins when both are pressed.
    const s32 next = pressed & ZGL_PAD_R1 ? (at + 1) % cand_count : (at + cand_count - 1) % cand_count;
    g.aimState = (u8)cands[next].unit;
  }
  // This is the leftmost candidate; the target itself is in aimState.
  return cands[0].unit;
}

void DrawActiveCursol(sMapUnit *unit) {
  // A unit in reach has the target cursor or the plain one, and the other slot is emptied first.
  // Signal 1 means the unit has been set off, so it loses both.
  if (unit->uwa.signal != 1 && (unit->flags & UNIT_F_IN_REACH)) {
    if (GameLoopState.aimState == unit->index) {
      drop_effect(unit, kPlainSlot);
      make_cursor(unit, kTargetSlot, AIM_TARGET_EFFECT);
    } else {
      drop_effect(unit, kTargetSlot);
      make_cursor(unit, kPlainSlot, AIM_CURSOR_EFFECT);
    }
    return;
  }
  drop_effect(unit, kPlainSlot);
  drop_effect(unit, kTargetSlot);
}

void UnlockMapUnit(void) {
  for (sMapUnit &u : MapUnit) {
    u.flags &= ~UNIT_F_IN_REACH;
    drop_effect(&u, kPlainSlot);
    drop_effect(&u, kTargetSlot);
  }
  GameLoopState.aimState = AIM_NONE;
}

void ResetShootSys(void) {
  for (s16 &k : GameLoopState.kowareState) k = -1;
  UnlockMapUnit();
}

// Before the shot it aims and waits for the fire button; once the shoot motion is on, it skips the
// aiming and follows the motion's progress. A player lock set while another motion plays stops the
// aiming too.
void ShootMapUnit(void) {
  sGameLoopState &g = GameLoopState;
  sActor *pl = g.player;
  if (!pl) return;
  if (pl->flags & kSpecialStates) {
    UnlockMapUnit();
    return;
  }
  if ((pl->anim.motion & 0xFF) != MOTION_SHOOT) {
    if (g.flags & GAME_FLAG_PLAYER_LOCK) return;
    AimMapUnit();
    if ((PadData[0].word1.pressed & ZGL_PAD_SQUARE) && g.aimState != AIM_NONE) {
      const sMapUnit &t = MapUnit[g.aimState % MAP_UNIT_COUNT];
      field_area(pl).target_angle = Get_Angle(&pl->position, &t.position);
      const ZglVector rot = {0, pl->rotation[1], 0, 0};
      if (EffectScheduler *e = (EffectScheduler *)sefCreateEffectCf(SHOT_EFFECT, &pl->position, &rot)) e->actor = pl;
      g.flags |= kShooting;
      ACT_setMotion(pl, MOTION_SHOOT);
      pl->anim.step = shootMotionSpeed;
      // The player is made visible for the shot. Only the hidden bit is saved, so putting it back
      // later cannot disturb flags that changed meanwhile.
      hidden_before = pl->flags & ACT_F_HIDDEN;
      pl->flags &= ~ACT_F_HIDDEN;
      zglSoundEffectNormalID(0x10002, 0);
      shot_done = false;
    }
    if ((pl->anim.motion & 0xFF) != MOTION_SHOOT) return;
  }
  const f32 p = motion_progress(pl);
  if (p > shootProgressThreshold && p < 0.36f) Vibration_Set_Weak(4);
  // shot_done lets this happen once per shot, on the first frame past 0.36. A unit whose signal is
  // no longer 0 is not set off again and makes no noise for enemies to hear.
  if (p > 0.36f && !shot_done && g.aimState != AIM_NONE) {
    shot_done = true;
    sMapUnit &t = MapUnit[g.aimState % MAP_UNIT_COUNT];
    if (t.uwa.signal == 0) {
      if (printflg) printf("Act Shoot MapUnit=%d\n", g.aimState);
      Enemy_FindByEar(pl);
      t.uwa.signal = 1;
    }
  }
  // Control returns past the middle of the motion, before its end. Aiming starts again only once
  // the motion is no longer the shoot motion.
  if (p > 0.5f) {
    g.aimState = AIM_NONE;
    g.flags &= ~kShooting;
    pl->flags |= hidden_before;
  }
}

}  // extern "C"

// ---- a plain radar of the characters round the player

extern "C" {

void DrawSprite(const u32 *point, const u32 *colour, u32 half_w, u32 half_h) {
  u128 area[7];
  ZglGifPacketBuild b(area, 7);
  // One four-bit code for each of the six quadwords after the tag: two register writes, then
  // colour and position for each of two opposite corners. With the tag that fills the seven
  // quadwords of `area`.
  constexpr u64 kRegs = 0xEull | 0xEull << 4 | 0x1ull << 8 | 0x5ull << 12 | 0x1ull << 16 | 0x5ull << 20;
  b.tag(1, 0x46, 6, kRegs);
  b.ad(zgs::TEST_1, 0x31003);
  b.ad(zgs::ALPHA_1, 0x44);
  const u64 depth = (u64)point[2] | (u64)point[3] << 32;
  const u64 rg = (u64)colour[0] | (u64)colour[1] << 32, ba = (u64)colour[2] | (u64)colour[3] << 32;
  b.put(rg, ba);
  b.put((u64)((point[0] - half_w) & 0xFFFF) | (u64)((point[1] - half_h) & 0xFFFF) << 32, depth);
  b.put(rg, ba);
  b.put((u64)((point[0] + half_w) & 0xFFFF) | (u64)((point[1] + half_h) & 0xFFFF) << 32, depth);
  b.send(nullptr);
}

void DrawRadar(void) {
  const sActor *pl = GameLoopState.player;
  if (!pl) return;
  // Positions are in sixteenths of a pixel, so a half size of 32 makes dots four pixels wide.
  constexpr u32 kX = 0x8B00, kY = 0x8900, kDepth = 0xFFFFFF, kHalf = 32;
  constexpr s32 kReach = 992;
  const u32 red[4] = {255, 0, 0, 128}, yellow[4] = {255, 255, 0, 128};
  const u32 at[4] = {kX, kY, kDepth, 0};
  DrawSprite(at, red, kHalf, kHalf);
  for (const sActor &a : actor) {
    if (a.slot == pl->slot || (s16)a.id < 0 || (a.flags & ACT_F_HIDDEN) || !a.model) continue;
    // A character 5 units away in x lands 320 sixteenths, or 20 pixels, from the centre. The
    // player's rotation is not used, so the radar does not turn with it.
    const s32 dx = (s32)((a.position.x - pl->position.x) * 64.0f);
    const s32 dz = (s32)((a.position.z - pl->position.z) * 64.0f);
    if (dx > kReach || dx < -kReach || dz > kReach || dz < -kReach) continue;
    const u32 p[4] = {(u32)((s32)kX + dx), (u32)((s32)kY + dz), kDepth, 0};
    DrawSprite(p, yellow, kHalf, kHalf);
  }
}

}  // extern "C"
