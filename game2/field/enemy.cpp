/*
 * Runs the computer-controlled characters of the field, one ACT_updateEnemy call per record and
 * frame. That call hands the record's EnepcRecord to run_state, whose step functions move the body
 * and pick the next state, and then tests sight and contact and eases the yaw toward its target.
 * States change through Enemy_ActionReady, which zeroes the frame counter and sets up the motion
 * and, where the state needs one, the duration. Steps restart a leg within a state by zeroing the
 * same counter. Positions live both in the record and in its actor, so moves go through set_pos to
 * keep the two equal.
 */
#include "game2/field/enemy.h"

#include <cmath>
#include <cstring>

#include "common/field/geometry.h"
#include "common/math/scalar.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/ladder.h"
#include "game2/field/obj_collision.h"
#include "game2/field/player.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_debug.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

ZglVector enepcLookAtPointTable[ENEPC_LOOK_AT_POINTS];
f32 enepcLookAtReachTable[ENEPC_LOOK_AT_POINTS];
const void *enepcParamSets;
u32 enepcParamSetBytes;
// One counter for the whole field, not one per enemy: route_chase_step sets it to 16 while moving
// and counts it down while holding still.
s32 enemyRouteChaseDelayCount;

namespace {

// HELD covers two bits and either one holds the record. HELD_STILL is one of them and also freezes
// the animation, while the other bit alone lets it play at normal speed.
constexpr u32 HELD = 0x00C00000, HELD_STILL = 0x00800000, HELD_TURNS = 0x00000400, GIVES_UP_BLOCKED = 0x00008000;
constexpr f32 HELD_REACH = 0.3f, TOUCH_REACH = 0.1f, TOUCH_HEIGHT = 1.7f;
constexpr f32 BLEND_FRAMES = 4.0f, ARRIVED = 0.1f, RUN_STEP = 0.135f;
constexpr f32 PI = 3.1415927f;
constexpr s32 ROUTE_STEPS = 32;       // route cursor steps a point
constexpr s16 ALERTED_FRAMES = 14;    // its handler runs 15 frames
constexpr s16 CHASE_FRAMES = 30, BLAST_FRAMES = 30;
constexpr u16 BLAST_RECOIL = 300;
constexpr u16 MOVE_QUERY = 0x0303;
constexpr s32 ENEMY_SOURCE_FIRST = 0x18000, ENEMY_SOURCE_LAST = 0x1901E;
constexpr s32 ALERT_MARK = 0x10000021, BLAST_EFFECT = 0x10000037;
constexpr u32 VOICE_BANK = 0x3000000;
// Motion slots of the default motions.
constexpr s32 M_STAND = 0, M_WALK = 1, M_RUN = 2, M_ALERT = 3, M_THREAT = 4;

bool in_table(s32 i) { return i >= 0 && i < UWAMONO_RECORDS; }

// Gives null for an index outside the table, so the -1 used for "none" ends in the callers' null
// checks.
UwamonoRecord *record_of(s32 i) { return in_table(i) ? &uwamonoRecords[i] : nullptr; }

const UwamonoRecord *player() { return record_of(uwamonoCurrentIndex); }

// Works by pointer difference, so the reference must be to an element of uwamonoRecords itself,
// not to a copy.
s32 index_of(const UwamonoRecord &r) { return (s32)(&r - uwamonoRecords); }

// Where the AI stands: its actor's position, the record's without one.
ZglVector pos_of(const UwamonoRecord &r) {
  if (!r.actor) return r.position;
  return ZglVector{r.actor->position[0], r.actor->position[1], r.actor->position[2], 1.0f};
}

// Writes both copies of the position; updating one alone would make pos_of disagree with code that
// reads the record directly.
void set_pos(UwamonoRecord &r, const ZglVector &p) {
  r.position = ZglVector{p.x, p.y, p.z, 1.0f};
  if (r.actor) {
    r.actor->position[0] = p.x;
    r.actor->position[1] = p.y;
    r.actor->position[2] = p.z;
  }
}

f32 yaw_of(const UwamonoRecord &r) { return r.actor ? r.actor->rotation[1] : r.rotation.y; }

// Only requests a heading. The body rotates later, in turn(), and without an actor the request is
// dropped.
void set_target_yaw(UwamonoRecord &r, f32 yaw) {
  if (r.actor) r.actor->targetYaw = yaw;
}

void face(UwamonoRecord &r, const ZglVector &to) {
  const ZglVector p = pos_of(r);
  set_target_yaw(r, Get_Angle(&p, &to));
}

void *effect_of(u32 handle) { return (void *)(uintptr_t)handle; }
u32 handle_of(void *effect) { return (u32)(uintptr_t)effect; }

// The handle is cleared together with the delete, so a later call cannot delete the same effect a
// second time.
void delete_recoil_effect(EnepcRecord &e) {
  sefDeleteEffectCf(effect_of(e.recoilEffect));
  e.recoilEffect = 0;
}

// Brings an angle into -PI to PI by whole turns: 4.0 becomes 4.0 - 6.283 = -2.283. It loops once
// per turn, so it suits angles that are only a few turns out.
f32 wrap_pi(f32 a) {
  while (a > PI) a -= 2.0f * PI;
  while (a < -PI) a += 2.0f * PI;
  return a;
}

// Close enough to the player, within his height, and no grace running.
bool touches_player(const UwamonoRecord &r, f32 reach) {
  const UwamonoRecord *p = player();
  if (!p || gameWork.battleGrace != 0) return false;
  const ZglVector a = pos_of(r), b = pos_of(*p);
  // The reach is measured between the two bodies' edges: with radii of 0.3 each and a reach of
  // 0.1, centres up to 0.7 apart still touch.
  if (Get_Distance(&a, &b) > r.collisionSize.x + p->collisionSize.x + reach) return false;
  return fabsf(a.y - b.y) < TOUCH_HEIGHT * p->sizeClass;
}

// A sixth of the shorter way to the target yaw, for the actor and the heading.
void turn(UwamonoRecord &r) {
  if (!r.actor) return;
  const f32 yaw = Get_Cursol_by_Reduce_Speed_Angle_Loop(r.actor->rotation[1], r.actor->targetYaw, 6.0f);
  r.actor->rotation[1] = yaw;
  r.rotation.y = yaw;
}

// Stored counts are outside data: a count beyond its table reads no further.
s32 route_count(const EnepcRecord &e) {
  return e.routeCount < 0 ? 0 : e.routeCount > ENEPC_ROUTE_POINTS ? ENEPC_ROUTE_POINTS : e.routeCount;
}

// An index outside the table answers the current moveTarget, so a leg with a bad index leaves the
// goal where it was.
ZglVector route_point(const EnepcRecord &e, s32 i) {
  if (i < 0 || i >= ENEPC_ROUTE_POINTS) return e.moveTarget;
  return e.route[i];
}

// One random marked slot 1..last of a cycle, the others cleared.
void draw_slot(u8 *slots, s32 count, s32 last) {
  // With last below 1 the slots are cleared and none is marked, which leaves the cycle without an
  // action.
  memset(slots, 0, (size_t)(count < ENEPC_CYCLE_SLOTS ? count : ENEPC_CYCLE_SLOTS));
  if (last >= 1) slots[Get_Rnd(1, last)] = 1;
}

u8 *cycle_slots(EnepcRecord &e, s32 k) { return k == 0 ? e.pauseSlots : e.threatSlots; }
s16 cycle_stored(const EnepcRecord &e, s32 k) { return k == 0 ? e.pauseCount : e.threatCount; }

// The two action cycles advance at a leg's start: 1 when one of them
// entered its pause or threat.
bool advance_cycles(UwamonoRecord &r, EnepcRecord &e) {
  // The pause cycle goes first, and a hit returns at once, so the threat cycle does not advance on
  // that leg. A stored count of zero or less switches its cycle off.
  for (s32 k = 0; k < 2; ++k) {
    if (cycle_stored(e, k) <= 0) continue;
    const s32 n = enemy_cycle_count(cycle_stored(e, k));
    s16 &cursor = e.cycleCursors[k];
    cursor = (s16)geom_wrap(cursor + 1, n);
    u8 *slots = cycle_slots(e, k);
    // Slot 0 is where a new round is drawn and is left unmarked. With a count of 4 the cursor runs
    // 1, 2, 3, 0, and the next action falls on one of 1 to 3.
    if (cursor == 0) draw_slot(slots, n, n - 1);
    if (slots[cursor]) {
      // The number is cleared in both arrays, so an action of the other cycle drawn on the same
      // number is dropped as well.
      e.pauseSlots[cursor] = e.threatSlots[cursor] = 0;
      Enemy_ActionReady(index_of(r), k == 0 ? ENEPC_PAUSE : ENEPC_THREAT);
      return true;
    }
  }
  return false;
}

// True on the first call after the counter was zeroed. A step that writes 0 to stateCounter is
// therefore asking for a new leg on the next frame.
bool leg_start(EnepcRecord &e) { return ++e.stateCounter == 1; }

void pause_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 c = e.stateCounter++;
  const s32 self = index_of(r);
  // These two algorithms pause again each time a pause ends, so once alerted they stay in place
  // and keep turning toward their target.
  if ((e.algorithm == 5 || e.algorithm == 6) && (e.actorBits & ENEPC_ACT_ALERTED)) {
    if (const UwamonoRecord *t = record_of(e.target)) face(r, pos_of(*t));
  }
  // The counter starts at 0, so a duration of 20 ends on the twentieth call (c = 19). A duration
  // of 0 or 1 ends on the first.
  if (c < e.stateDuration - 1) return;
  switch (e.algorithm) {
    case 1:
      Enemy_ActionReady(self, ENEPC_ROUTE);
      e.routeCursor = 0;
      e.routePoint = 0;
      break;
    case 5:
    case 6:
      Enemy_ActionReady(self, ENEPC_PAUSE);
      break;
    case 8:
      Enemy_ActionReady(self, ENEPC_ROUTE);
      e.routeCursor = 0;
      break;
    case 12:
      Enemy_ActionReady(self, ENEPC_ESCAPE);
      break;
    case 13:
      Enemy_ActionReady(self, ENEPC_ROUTE_CHASE);
      break;
    default:
      // The lowest random bit picks between a threat and going straight back to the route.
      Enemy_ActionReady(self, (zglSRand() & 1) ? ENEPC_THREAT : ENEPC_ROUTE);
      break;
  }
  e.stateCounter = 0;
}

// Back to the route after a threat or a unique action.
void resume_route(s32 self, EnepcRecord &e) {
  Enemy_ActionReady(self, ENEPC_ROUTE);
  if (e.flags & ENEPC_CURSOR_SKIP) e.routeCursor += 2;
  e.stateCounter = 0;
  // Point 0 makes the next leg set up the spline again. route_step then advances before walking,
  // so with two or more points the walk resumes toward point 1.
  e.routePoint = 0;
}

void threat_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 c = e.stateCounter++;
  if (c < e.stateDuration - 1) return;
  const s32 self = index_of(r);
  if (e.algorithm == 8) {
    Enemy_ActionReady(self, ENEPC_ROUTE);
    e.routeCursor = 0;
    e.stateCounter = 0;
  } else {
    resume_route(self, e);
  }
}

void route_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 self = index_of(r);
  if (leg_start(e)) {
    const bool homing = e.actorBits & ENEPC_ACT_HOMING;
    // A homing enemy skips the action cycles, so no random pause or threat interrupts its way
    // back.
    if (!homing && advance_cycles(r, e)) return;
    if (e.routePoint == 0) Set_Spline_By_Route(self, 0);
    if (e.algorithm == 1 && !homing) {
      // Picks a point on a circle round home, in the half that lies opposite the present heading:
      // the yaw plus 90 degrees plus 0 to 179. At yaw 0 that gives 90 to 269 degrees, which turns
      // the enemy back instead of letting it press on outward.
      const f32 angle = wrap_pi((r.actor ? r.actor->targetYaw : 0.0f) + PI / 2 + (f32)Get_Rnd(0, 179) * PI / 180);
      // The enemy's own radius is taken off so that its edge, not its centre, stays within the
      // stop radius: 3.0 with a body of 0.5 gives 2.5.
      const f32 reach = e.stopRadius - r.collisionSize.x;
      const ZglVector p = {e.home.x + reach * sinf(angle), e.home.y, e.home.z + reach * cosf(angle), 1.0f};
      const ZglVector from = pos_of(r);
      const f32 d = Get_Distance(&from, &p);
      // The chosen point only gives the direction; one leg covers at most roamStep and never goes
      // past the point.
      const f32 step = d < e.roamStep ? d : e.roamStep;
      const f32 toward = Get_Angle(&from, &p);
      e.moveTarget = ZglVector{from.x + step * sinf(toward), from.y, from.z + step * cosf(toward), 1.0f};
      set_target_yaw(r, toward);
    } else {
      const s32 n = route_count(e);
      if (n != 0) {
        e.routePoint = (s16)geom_wrap(e.routePoint + 1, n);
        // Wrapping to point 0 means the way home has been walked to its end, so homing stops and a
        // pause follows.
        if (e.routePoint == 0 && homing) {
          e.actorBits &= ~ENEPC_ACT_HOMING;
          Enemy_ActionReady(self, ENEPC_PAUSE);
        }
      }
      e.moveTarget = route_point(e, e.routePoint);
      // The pause just entered must not be walked through: moving on here would replace its
      // standing motion with the walk.
      if (e.state != ENEPC_ROUTE) return;
    }
  }
  const ZglVector goal = e.moveTarget;
  if (!uwamonoMoveAlongHeading(self, &goal, e.walkSpeed)) {
    // When blocked, algorithm 8 stands and keeps trying for the same point. The others start a new
    // leg on the next frame and so choose another target.
    if (e.algorithm == 8)
      uwamonoSetMotion(self, M_STAND, 1.0f);
    else
      e.stateCounter = 0;
  }
  if (uwamonoCopyPointIfNear(self, &goal, 0)) e.stateCounter = 0;
}

void alerted_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 c = e.stateCounter++;
  if (const UwamonoRecord *p = player()) face(r, pos_of(*p));
  if (c >= e.stateDuration) Enemy_ActionReady(index_of(r), ENEPC_CHASE);
}

void give_up(UwamonoRecord &r, EnepcRecord &e) {
  const s32 self = index_of(r);
  // Clamping has to come first, because the position stored next as the only route point must be
  // the one inside the stop range.
  uwamonoClampToStopRange(self);
  e.routeCursor = 0;
  e.route[0] = pos_of(r);
  e.routeCount = 1;
  Enemy_ActionReady(self, ENEPC_THREAT);
  Homing_Search(self);
}

// A corner to go round toward `goal` when one exists.
bool detour(UwamonoRecord &r, EnepcRecord &e, const ZglVector &goal, ZglVector *out) {
  const ZglVector from = pos_of(r);
  return Check_MoveSquare(&goal, &from, out, r.collisionSize.x, e.collisionKind) != 0;
}

void chase_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 self = index_of(r);
  e.stateCounter++;
  // Enemy_After_Battle also moves this record out of the chase, so nothing further may be done
  // with it in this step.
  if (gameWork.battleGrace > 0) {
    Enemy_After_Battle(-1);
    return;
  }
  const UwamonoRecord *followed = r.parent == -1 ? nullptr : record_of(r.parent);
  // There are two kinds of chase. With parent -1 the enemy hunts its own target; otherwise it
  // follows the positions another record has left in the trail ring.
  const bool trail = r.parent != -1;
  ZglVector target;
  if (!trail) {
    const UwamonoRecord *t = record_of(e.target);
    if (!t) {
      give_up(r, e);
      return;
    }
    target = pos_of(*t);
  } else {
    if (!followed) return;
    e.trailRead = (s16)geom_wrap(e.trailRead, ENEPC_TRAIL);
    e.trailWrite = (s16)geom_wrap(e.trailWrite, ENEPC_TRAIL);
    e.chaseGoal = target = e.trail[e.trailRead];
    // With a body or no ground ahead the follower waits. It leaves before the ring is touched, so
    // no point is added or consumed in such a frame.
    if (!TM_Check_Before_Eyes(self, 0.1f + e.chaseSpeed)) {
      if (r.actor) {
        ZorvActorSetBlendFrames(r.actor, BLEND_FRAMES);
        r.actor->animTimeStep = 1.0f;
        ZorvActorSetMode(r.actor, 0);
      }
      return;
    }
  }
  ZglVector here = pos_of(r);
  const bool far = Get_Distance(&here, &e.chaseGoal) >= 1.0f;
  // With a chaseSpeed of 0.04 a hunter moves 0.12 per frame when its goal is 1.0 or more away and
  // 0.04 when nearer. A trail follower gets 0.96 and 0.64.
  f32 speed = far ? 3.0f * e.chaseSpeed : e.chaseSpeed;
  if (trail) speed *= far ? 8.0f : 16.0f;

  ZglVector reach, cut, corner;
  Check_Undu(self, &here, &target, e.collisionKind, e.collisionId, &reach, 0);
  const bool crossed = CrossPointUwamono(&here, &reach, r.collisionSize.x, &cut) != 0;
  // Goes straight for the target only when the walk query gets within 0.01 of it on both axes and
  // no crossing is reported. Otherwise it makes for a corner, and if none is found the goal of an
  // earlier frame stays.
  if (fabsf(reach.x - target.x) <= 0.01f && fabsf(reach.z - target.z) <= 0.01f && !crossed)
    e.chaseGoal = target;
  else if (detour(r, e, target, &corner))
    e.chaseGoal = corner;

  e.moveTarget = e.chaseGoal;
  ZglVector goal = e.chaseGoal;
  // Being blocked ends the chase only for records that carry this flag; the others try again on
  // the next frame.
  if (!uwamonoMoveAlongHeading(self, &goal, speed) && (r.flags & GIVES_UP_BLOCKED)) {
    Enemy_ActionReady(self, ENEPC_THREAT);
    Homing_Search(self);
    return;
  }
  here = pos_of(r);
  if (!trail) {
    // A hunt ends when the target is too far away, when the enemy's edge reaches the stop radius
    // round home, or while uwamonoLadderState is nonzero.
    if (Get_Distance(&here, &target) >= e.giveUpDistance ||
        Get_Distance(&here, &e.home) >= e.stopRadius - r.collisionSize.x || uwamonoLadderState != 0) {
      give_up(r, e);
      return;
    }
    // Once a corner is reached, the next one is sought toward routeChasePoint and a second move is
    // made in the same frame, so the enemy does not stall there.
    if (Get_Distance(&here, &e.chaseGoal) < 0.05f && detour(r, e, e.routeChasePoint, &corner)) {
      e.chaseGoal = corner;
      uwamonoMoveAlongHeading(self, &corner, speed);
    }
    // The moves above aimed the yaw at the goal, which may be a corner. This aims it at the target
    // again.
    face(r, target);
    return;
  }
  // The followed record's positions, one per 1/16 of its radius, while the
  // ring has room: at most 127 of the 128 entries hold points ahead.
  const ZglVector there = pos_of(*followed);
  if (Get_Distance(&here, &e.chaseGoal) >= followed->collisionSize.x / 16.0f &&
      geom_wrap(e.trailWrite + 1, ENEPC_TRAIL) != e.trailRead) {
    e.trail[e.trailWrite] = there;
    e.trailWrite = (s16)geom_wrap(e.trailWrite + 1, ENEPC_TRAIL);
  }
  // Drops points that lie within one step, since a fast follower would otherwise overshoot them
  // and turn back. It stops short of the write cursor, so the last recorded point remains the
  // goal.
  while (Get_Distance(&here, &e.chaseGoal) <= speed) {
    const s32 next = geom_wrap(e.trailRead + 1, ENEPC_TRAIL);
    if (next == e.trailWrite) break;
    e.trailRead = (s16)next;
    e.chaseGoal = e.trail[next];
  }
}

void recoil_step(UwamonoRecord &r, EnepcRecord &e) {
  e.stateCounter++;
  // The frame that finds 1 is the one that ends the recoil: a value of 300 ends on the 300th call.
  // Writing 1 from outside therefore ends it on the next step.
  if (e.recoilFrames > 1) {
    --e.recoilFrames;
    return;
  }
  const s32 self = index_of(r);
  e.recoilFrames = 0;
  e.hitFlags &= (u8)~ENEPC_HIT_EXPLOSION;
  e.actorBits &= ~ENEPC_ACT_RECOILING;
  delete_recoil_effect(e);
  Homing_Search(self);
  Enemy_ActionReady(self, ENEPC_THREAT);
}

void unique_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 c = e.stateCounter++;
  if (c < e.stateDuration - 1) return;
  const s32 self = index_of(r);
  // A row of uniqueMotions, chosen by routePoint, is played column by column until a -1 or the
  // last column, and then the route resumes.
  ++e.uniqueColumn;
  const bool row_ok = e.routePoint >= 0 && e.routePoint < ENEPC_ROUTE_POINTS;
  if (row_ok && e.uniqueColumn >= 0 && e.uniqueColumn < ENEPC_UNIQUE_COLUMNS &&
      e.uniqueMotions[e.routePoint][e.uniqueColumn] != -1) {
    Enemy_ActionReady(self, ENEPC_UNIQUE);
    return;
  }
  resume_route(self, e);
}

void blast_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 c = e.stateCounter++;
  if (c < e.stateDuration) return;
  e.actorBits &= ~ENEPC_ACT_BLASTED;
  // The explosion flag set on entry normally still stands here, because ACT_updateEnemy spares it
  // during a blast; the recoil then uses up the frames loaded at the same time.
  Enemy_ActionReady(index_of(r), (e.hitFlags & ENEPC_HIT_EXPLOSION) ? ENEPC_RECOIL : ENEPC_CHASE);
}

void escape_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 self = index_of(r);
  const s32 n = route_count(e);
  const UwamonoRecord *p = player();
  if (n < 1 || !p) {
    // Nowhere to run: it stands.
    uwamonoSetMotion(self, M_STAND, 1.0f);
    return;
  }
  if (leg_start(e)) {
    const ZglVector from = pos_of(*p);
    const s32 cur = geom_wrap(e.routePoint, n);
    const s32 prev = geom_wrap(cur - 1, n), next = geom_wrap(cur + 1, n);
    const f32 d0 = Get_Distance(&e.route[prev], &from), d1 = Get_Distance(&e.route[cur], &from),
              d2 = Get_Distance(&e.route[next], &from);
    s32 take;
    // Compares the player's distance to the previous, current and next points and prefers the
    // farthest. Distances 4, 3, 5 take the next point, 4, 3, 2 the previous one, and 2, 3, 1 stay
    // put.
    if (d2 >= (d0 > d1 ? d0 : d1)) {
      take = next;
    } else if (d1 >= d0) {
      e.routePoint = (s16)cur;
      // Staying is decided afresh each frame, since the zero counter makes the next call a leg
      // start again.
      e.stateCounter = 0;
      uwamonoSetMotion(self, M_STAND, 1.0f);
      return;
    } else {
      take = prev;
    }
    e.previousPoint = (s16)cur;
    e.routePoint = (s16)take;
    e.moveTarget = e.route[take];
  }
  const ZglVector goal = e.moveTarget;
  if (!uwamonoMoveAlongHeading(self, &goal, e.walkSpeed)) {
    uwamonoSetMotion(self, M_STAND, 1.0f);
    // The next call counts this to 2, so it is not a leg start: no new point is chosen and the
    // same target is tried again.
    e.stateCounter = 1;
    e.routePoint = e.previousPoint;
  }
  // The copy argument of 1 puts the body exactly on the point, unlike route_step, which leaves it
  // just short.
  if (uwamonoCopyPointIfNear(self, &goal, 1)) e.stateCounter = 0;
}

void route_chase_step(UwamonoRecord &r, EnepcRecord &e) {
  const s32 n = route_count(e);
  e.stateCounter++;
  if (n < 1) return;
  // The route is a closed curve of 32 steps per point: 4 points give 128 positions, and the one
  // before 0 is 127.
  const s32 total = ROUTE_STEPS * n;
  auto at = [&](s32 u) {
    ZglVector q;
    GetBSplineLoop(geom_wrap(u, total), n, ROUTE_STEPS, e.route, &q);
    return q;
  };
  const s32 u = geom_wrap(e.routeCursor, total);
  const ZglVector p0 = at(u - 1), p1 = at(u), p2 = at(u + 1);
  const f32 d0 = Get_Distance(&p0, &e.routeChasePoint), d1 = Get_Distance(&p1, &e.routeChasePoint),
            d2 = Get_Distance(&p2, &e.routeChasePoint);
  s32 step;
  // Moves one spline step toward whichever neighbour is nearest to routeChasePoint. Standing still
  // wins a tie with the step back, and the step forward wins the remaining ties.
  if (d0 < d1 && d0 < d2)
    step = -1;
  else if (d1 <= d0 && d1 < d2)
    step = 0;
  else
    step = 1;
  const ZglVector here = pos_of(r);
  const ZglVector next = step < 0 ? p0 : step > 0 ? p2 : p1;
  if (step == 0) {
    face(r, e.routeChasePoint);
    --enemyRouteChaseDelayCount;
  } else {
    enemyRouteChaseDelayCount = 16;
    face(r, next);
  }
  e.routeCursor = (s16)geom_wrap(u + step, total);
  // The spline supplies only x and z; the height is kept. This step sets the position directly and
  // does not go through uwamonoMoveAlongHeading.
  set_pos(r, ZglVector{next.x, here.y, next.z, 1.0f});
  // The run motion is held for a while after the enemy stops, so brief halts do not flicker
  // between motions. From 16, the sixteenth still frame brings the count to 0 and the walk takes
  // over.
  const bool running = Get_Distance(&here, &next) >= 0.012f || enemyRouteChaseDelayCount >= 1;
  uwamonoSetMotion(index_of(r), running ? M_RUN : M_WALK, 1.0f);
}

void run_state(UwamonoRecord &r, EnepcRecord &e) {
  switch (e.state) {
    case ENEPC_INIT:
      // Enemy_Init leaves a duration of 0, so the pause_step that follows ends at once and the
      // algorithm's first real state is chosen in the same frame.
      Enemy_Init(index_of(r));
      pause_step(r, e);
      break;
    case ENEPC_PAUSE:
      pause_step(r, e);
      break;
    case ENEPC_THREAT:
      threat_step(r, e);
      break;
    case ENEPC_ROUTE:
      route_step(r, e);
      break;
    case ENEPC_ALERTED:
      alerted_step(r, e);
      break;
    case ENEPC_CHASE:
      chase_step(r, e);
      break;
    case ENEPC_RECOIL:
      recoil_step(r, e);
      break;
    case ENEPC_UNIQUE:
      unique_step(r, e);
      break;
    case ENEPC_BLAST:
      blast_step(r, e);
      break;
    case ENEPC_ESCAPE:
      escape_step(r, e);
      break;
    case ENEPC_ROUTE_CHASE:
      route_chase_step(r, e);
      break;
    default:
      break;  // 7, 12 and beyond: no behaviour
  }
}

// Sight: the player in the fan and within the enemy's height.
void look(UwamonoRecord &r, EnepcRecord &e) {
  const UwamonoRecord *p = player();
  // A sight range of 0 means the enemy is blind, and a running cooldown suspends sight without
  // changing its state.
  if (!p || e.sightRange == 0.0f || (r.flags & UWAMONO_DORMANT) || e.cooldown > 0) return;
  if (!uwamonoRecordsOverlap(p, &r)) return;
  const ZglVector eye = pos_of(r), at = pos_of(*p);
  const s32 self = index_of(r);
  if (Check_InsideFan(self, &eye, yaw_of(r), e.sightRange, &at, e.sightAngle, r.collisionSize.x, e.collisionKind))
    Check_Discovery(self);
}

}  // namespace

void enemy_set_defaults(EnepcRecord *e, s32 object) {
  if (!e) return;
  e->recordIndex = object;
  e->defeatIndex = -1;  // made without a key row: no flag to keep
  e->home = ZglVector{-2.5f, 0.0f, 10.0f, 1.0f};
  e->stopRadius = 3.0f;
  e->walkSpeed = 0.02f;
  e->chaseSpeed = 0.04f;
  e->sightAngle = 1.0471976f;
  e->sightRange = 5.0f;
  e->hearingRange = 0.0f;
  e->pauseFrames = e->threatFrames = 20;
  e->pauseCount = e->threatCount = 4;
  // Algorithm 0 keeps the AI off: ACT_updateEnemy returns before any state, sight or contact work.
  e->algorithm = 0;
  e->flags = 0;
  // A -1 marks the end of a row for unique_step, so a new record has no unique actions.
  for (auto &row : e->uniqueMotions)
    for (s16 &m : row) m = -1;
  memset(e->uniqueDurations, 0, sizeof e->uniqueDurations);
  e->lookAtPriority = 0;
  e->lookAtTarget = -1;
  for (s16 &id : e->battleGroup) id = -1;
  for (s32 &o : e->together) o = -1;
  for (s32 &v : e->voices) v = -1;
  // Each default slot maps to the motion of the same number until other data replaces it.
  for (s32 i = 0; i < ENEPC_DEFAULT_MOTIONS; ++i) e->defaultMotions[i] = i;
  e->collisionKind = UNDU_KIND_GROUND;
  e->collisionId = -1;
}

void enemy_field_log(void) {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (i == uwamonoCurrentIndex || r.state != UWAMONO_CHARACTER || !r.aiState || r.aiState->algorithm == 0) continue;
    const ZglVector p = pos_of(r);
    pc_log("field: enemy %d state %d at (%.3f, %.3f, %.3f) point %d", i, (int)r.aiState->state, p.x, p.y, p.z,
           (int)r.aiState->routePoint);
  }
}

u32 enemy_alert_voice(const EnepcRecord &e) {
  // The first voice decides whether there is any sound. Its being set also guarantees at least one
  // entry for the draw below: voices 5, -1, 9 leave 5 and 9 to choose from.
  if (e.voices[0] == -1) return 0;
  // A voice left unset plays nothing in its place: one of those set.
  s32 set[3], n = 0;
  for (s32 v : e.voices)
    if (v != -1) set[n++] = v;
  return (u32)set[Get_Rnd(0, n - 1)] + VOICE_BANK;
}

// Keeps a cycle between 2 and 7 legs: 1 becomes 2 and 9 becomes 7. The minimum of 2 leaves slot 1
// to draw, since new rounds mark slots from 1 to count - 1.
s32 enemy_cycle_count(s16 stored) { return stored < 2 ? 2 : stored > 7 ? 7 : stored; }

void enemySlotReset(EnepcRecord *e, s32 slot) {
  memset(e, 0, sizeof *e);
  // Zero would be a valid record index, so "no record" has to be written explicitly after the
  // clear.
  e->recordIndex = -1;
  e->slot = slot;
  e->lastTone = -1;
}

extern "C" {

void uwamonoSetMotion(s32 object, s32 motion, f32 speed) {
  UwamonoRecord *r = record_of(object);
  if (!r || !r->actor) return;
  // Numbers below ENEPC_DEFAULT_MOTIONS are slots to be looked up in the record's own table;
  // larger ones pass through as they are.
  if (motion >= 0 && motion < ENEPC_DEFAULT_MOTIONS && r->aiState) motion = r->aiState->defaultMotions[motion];
  ZorvActor *a = r->actor;
  a->animTimeStep = speed;
  // A motion number packs the slot in its hundreds and the mode in the rest: 203 is mode 3 of slot
  // 2.
  const s32 bank = motion / 100, number = motion % 100;
  // Returning here keeps a motion that is already playing from restarting on each frame's call,
  // while the new speed has still been applied.
  if (a->slot == bank && a->mode == number) return;
  ZorvActorSetBlendFrames(a, BLEND_FRAMES);
  ZorvActorSetModeInSlot(a, bank, number);
}

void Enemy_ActionReady(s32 object, s32 state) {
  UwamonoRecord *r = record_of(object);
  if (!r || r->state != UWAMONO_CHARACTER || !r->aiState) return;
  EnepcRecord &e = *r->aiState;
  e.state = (u8)state;
  // States that set no duration below, such as route, recoil and escape, keep the old value; their
  // steps do not read it.
  e.stateCounter = 0;
  if (r->actor) {
    ZorvActorSetBlendFrames(r->actor, BLEND_FRAMES);
    ZorvActorSetBlendLocal(r->actor);
  }
  switch (state) {
    case ENEPC_PAUSE:
      e.stateDuration = e.pauseFrames;
      uwamonoSetMotion(object, M_STAND, 1.0f);
      break;
    case ENEPC_THREAT:
      if (e.threatFrames > 0) {
        e.stateDuration = e.threatFrames;
        uwamonoSetMotion(object, M_THREAT, 1.0f);
      }
      break;
    case ENEPC_ROUTE:
      uwamonoSetMotion(object, M_WALK, 1.0f);
      break;
    case ENEPC_ALERTED: {
      e.stateDuration = ALERTED_FRAMES;
      uwamonoSetMotion(object, M_ALERT, 1.0f);
      // One mark over the enemies that noticed the player, kept until none does.
      const ZglVector at = pos_of(*r);
      if ((e.flags & ENEPC_ENEMY) && gameWork.noticeEffect == 0)
        gameWork.noticeEffect = handle_of(sefCreateEffectCf(ALERT_MARK, &at.x, nullptr));
      if (const u32 voice = enemy_alert_voice(e)) seVoiceStartDefault(voice);
      break;
    }
    case ENEPC_CHASE:
      e.stateDuration = CHASE_FRAMES;
      // Starting a chase cancels any walk home in progress.
      e.actorBits = (e.actorBits | ENEPC_ACT_CHASING) & ~ENEPC_ACT_HOMING;
      uwamonoSetMotion(object, M_RUN, 1.0f);
      break;
    case ENEPC_RECOIL:
      // Stops the animation in its current pose; the next uwamonoSetMotion sets the rate again.
      if (r->actor) r->actor->animTimeStep = 0.0f;
      break;
    case ENEPC_UNIQUE: {
      const bool ok = e.routePoint >= 0 && e.routePoint < ENEPC_ROUTE_POINTS && e.uniqueColumn >= 0 &&
                      e.uniqueColumn < ENEPC_UNIQUE_COLUMNS;
      if (!ok) break;
      e.stateDuration = e.uniqueDurations[e.routePoint][e.uniqueColumn];
      uwamonoSetMotion(object, e.uniqueMotions[e.routePoint][e.uniqueColumn], 1.0f);
      break;
    }
    case ENEPC_BLAST: {
      e.hitFlags |= ENEPC_HIT_EXPLOSION;
      // Adds to what is left, so another blast during a recoil prolongs it: 120 frames remaining
      // become 420.
      e.recoilFrames = (u16)(e.recoilFrames + BLAST_RECOIL);
      e.stateDuration = BLAST_FRAMES;
      e.actorBits &= ~ENEPC_ACT_RECOILING;
      // The blast on the enemy, at the player's size.
      const UwamonoRecord *p = player();
      const f32 size = p ? p->sizeClass : UWAMONO_HUMAN_SIZE;
      const ZglVector at = pos_of(*r);
      const f32 scale[4] = {size, size, size, 1.0f};
      EffectRequest owned = {};
      owned.firstActor = r->actor;
      owned.key = BLAST_EFFECT;
      // The old effect has to go before its handle is overwritten below, or nothing here could
      // delete it any more.
      delete_recoil_effect(e);
      e.recoilEffect = handle_of(sefSpawnOwnedEffect(&owned, &at.x, nullptr, scale));
      if (r->actor) r->actor->animTimeStep = 0.0f;
      break;
    }
    case ENEPC_PAUSE_REQUEST:
      if (e.pauseFrames > 0) {
        e.stateDuration = e.pauseFrames;
        uwamonoSetMotion(object, M_STAND, 1.0f);
        e.state = ENEPC_PAUSE;
      }
      break;
    default:
      break;
  }
}

void Enemy_Init(s32 object) {
  UwamonoRecord *r = record_of(object);
  if (!r || !r->aiState) return;
  EnepcRecord &e = *r->aiState;
  // Starts with the target equal to the present yaw, so that turn() does not swing the body toward
  // an old value.
  if (r->actor) r->actor->targetYaw = r->actor->rotation[1];
  if (r->source >= ENEMY_SOURCE_FIRST && r->source <= ENEMY_SOURCE_LAST)
    e.flags |= ENEPC_ENEMY;
  else
    e.flags &= ~ENEPC_ENEMY;
  memset(e.pauseSlots, 0, sizeof e.pauseSlots);
  memset(e.threatSlots, 0, sizeof e.threatSlots);
  e.cycleCursors[0] = e.cycleCursors[1] = 0;
  // Only positive counts are brought into range; zero or less must stay as it is, because that is
  // what keeps the cycle off.
  if (e.pauseCount > 0) e.pauseCount = (s16)enemy_cycle_count(e.pauseCount);
  if (e.threatCount > 0) e.threatCount = (s16)enemy_cycle_count(e.threatCount);
  if (e.pauseCount > 0) draw_slot(e.pauseSlots, e.pauseCount, e.pauseCount);
  if (e.threatCount > 0) draw_slot(e.threatSlots, e.threatCount, e.threatCount);
  Enemy_ActionReady(object, ENEPC_PAUSE_REQUEST);
  e.stateCounter = 0;
  e.stateDuration = 0;
  if (ZorvActor *a = r->actor) {
    UnduParamInit(&a->ground);
    a->ground.flags = 2;
    a->ground.wallGroup = 2;
    a->ground.radius = r->collisionSize.x;
    ZglVector p = pos_of(*r);
    mapBindAndSnapObject(&p, &a->ground);
    // The snap works on the local p, so its result has to be written back to the record and the
    // actor.
    set_pos(*r, p);
  }
  e.routePoint = 0;
  e.recoilFrames = 0;
}

// Takes one full step of `speed` toward the point, even if the point is nearer, and answers 1 only
// if the whole step was possible. The target yaw changes in either case.
s32 uwamonoMoveAlongHeading(s32 object, const ZglVector *point, f32 speed) {
  UwamonoRecord *r = record_of(object);
  if (!r || !r->aiState || !point) return 0;
  const EnepcRecord &e = *r->aiState;
  const ZglVector was = pos_of(*r);
  const f32 yaw = Get_Angle(&was, point);
  set_target_yaw(*r, yaw);
  const ZglVector to = {was.x + speed * sinf(yaw), was.y, was.z + speed * cosf(yaw), 1.0f};
  ZglVector reach;
  if (!Check_Undu(object, &was, &to, e.collisionKind, e.collisionId, &reach, MOVE_QUERY)) {
    const f32 h = unduGetSlotHeight(r, &reach, 0, e.collisionId, 0);
    if (h != UNDU_NO_GROUND) reach.y = h;
    // A walk cut short still moves the body as far as it got, so an answer of 0 does not mean that
    // the position is unchanged.
    set_pos(*r, reach);
    return 0;
  }
  if (HitCheckMapUnitPosSize(&to, r->collisionSize.x) >= 0) {
    set_pos(*r, was);
    return 0;
  }
  if (uwamonoFindOverlapRecord(object, &to, 1.0f) >= 0) {
    // Another body in the way normally sends the enemy back to where it stood; one that is
    // escaping keeps the ground it gained.
    set_pos(*r, e.state == ENEPC_ESCAPE ? reach : was);
    return 0;
  }
  // On the ground layer the walk already ended on the ground: its height is
  // the one a second query would give.
  if (e.collisionKind != UNDU_KIND_GROUND) {
    const f32 h = unduGetSlotHeight(r, &reach, 0, e.collisionId, 0);
    if (h != UNDU_NO_GROUND) reach.y = h;
  }
  set_pos(*r, reach);
  if (r->actor) ZorvActorSetBlendLocal(r->actor);
  // The motion follows the speed, not the state: 0.12 per frame still walks, while 0.14 runs.
  uwamonoSetMotion(object, speed <= RUN_STEP ? M_WALK : M_RUN, 1.0f);
  return 1;
}

void uwamonoClampToStopRange(s32 object) {
  UwamonoRecord *r = record_of(object);
  if (!r || !r->aiState) return;
  const EnepcRecord &e = *r->aiState;
  // The extra 0.1 puts the enemy inside the limit that chase_step tests. With a stop radius of 3.0
  // and a body of 0.5 it lands at 2.4, short of 2.5.
  const f32 limit = e.stopRadius - r->collisionSize.x - 0.1f;
  const ZglVector p = pos_of(*r);
  if (Get_Distance(&p, &e.home) < limit) return;
  const f32 dir = Get_Angle(&e.home, &p);
  set_pos(*r, ZglVector{e.home.x + limit * sinf(dir), p.y, e.home.z + limit * cosf(dir), 1.0f});
  // The direction runs from home outward, so half a turn more faces the enemy back toward home.
  set_target_yaw(*r, wrap_pi(dir + PI));
}

// Answers 1 when the object is less than 0.1 from the point; only a copy value of 1 also moves it
// there.
s32 uwamonoCopyPointIfNear(s32 object, const ZglVector *point, s32 copy) {
  UwamonoRecord *r = record_of(object);
  if (!r || !point) return 0;
  const ZglVector p = pos_of(*r);
  if (Get_Distance(&p, point) >= ARRIVED) return 0;
  if (copy == 1) set_pos(*r, *point);
  return 1;
}

s32 TM_Check_Before_Eyes(s32 object, f32 distance) {
  UwamonoRecord *r = record_of(object);
  if (!r || !r->aiState) return 0;
  EnepcRecord &e = *r->aiState;
  const ZglVector from = pos_of(*r);
  // Looks along the requested heading, since the visible yaw trails behind it while the body is
  // still turning.
  const f32 yaw = r->actor ? r->actor->targetYaw : r->rotation.y;
  const ZglVector ahead = {from.x + distance * sinf(yaw), from.y, from.z + distance * cosf(yaw), 1.0f};
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &o = uwamonoRecords[i];
    if (i == object || (o.state != UWAMONO_CHARACTER && o.state != UWAMONO_PERSISTENT)) continue;
    if (!uwamonoRecordsOverlap(r, &o)) continue;
    const ZglVector op = pos_of(o);
    if (Get_Distance(&op, &ahead) < r->collisionSize.x + o.collisionSize.x) {
      // The result records why the way is shut: 0 for a body, whose index goes to blocker, and 64
      // for no ground. 99 means the way is open.
      e.sightResult = 0;
      e.blocker = i;
      return 0;
    }
  }
  const f32 h = unduGetSlotHeight(r, &ahead, 0, e.collisionId, MOVE_QUERY);
  e.sightResult = h != UNDU_NO_GROUND ? 99 : 64;
  return e.sightResult == 99;
}

void uwamonoReleaseChildren(s32 object) {
  const UwamonoRecord *r = record_of(object);
  if (!r || r->state == UWAMONO_FREE) return;
  // Copied first: releasing a record frees its AI slot and its list.
  s32 list[ENEPC_TOGETHER];
  bool listed = false;
  for (s32 i = 0; i < ENEPC_TOGETHER; ++i) {
    list[i] = r->aiState ? r->aiState->together[i] : -1;
    listed = listed || list[i] != -1;
  }
  // Without a list the object itself is released. With one, only the listed records are, so the
  // object goes only if it is named there.
  if (!listed) list[0] = object;
  for (s32 o : list) {
    UwamonoRecord *gone = record_of(o);
    if (!gone || gone->state == UWAMONO_FREE) continue;
    // Read before the release below, for the AI slot that holds it is freed with the record.
    const s32 flag = gone->aiState ? gone->aiState->defeatIndex : -1;
    if (flag >= 0 && flag < (s32)GAME_WORK_FLAG_ROWS)
      ((gameWork.flags & GAME_FLAG_ROW_FLAGS_2) ? gameWork.rowFlags2 : gameWork.rowFlags)[flag] = 1;
    uwamonoReleaseRecord(o);
  }
}

void Enemy_After_Battle(s32) {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    UwamonoRecord &r = uwamonoRecords[i];
    if (r.state != UWAMONO_CHARACTER || !r.aiState) continue;
    EnepcRecord &e = *r.aiState;
    if (e.state == ENEPC_RECOIL) {
      // Lets the next recoil_step finish the recoil, so its flags and effect are cleaned up in one
      // place.
      e.recoilFrames = 1;
    } else if (e.state == ENEPC_CHASE || e.state == ENEPC_BLAST) {
      e.routeCursor = 0;
      e.route[0] = pos_of(r);
      Enemy_ActionReady(i, ENEPC_THREAT);
      Homing_Search(i);
    }
  }
}

void ACT_updateEnemy(UwamonoRecord *record) {
  if (!record || (gameWork.flags & GAME_FLAG_PAUSE)) return;
  EnepcRecord *e = record->aiState;
  if (!e) return;
  uwamonoDrawPointPath(record);
  uwamonoDrawStateLinks(record);
  uwamonoDrawPursuitDebug(record);
  // Counts down before the exits below, so the cooldown also runs for dormant and held records,
  // but not while the game is paused.
  if (e->cooldown > 0) --e->cooldown;
  const s32 self = index_of(*record);
  if (self == uwamonoCurrentIndex || (record->flags & UWAMONO_DORMANT)) return;
  if (e->lookAtPriority == ENEPC_LOOK_SCRIPT) Actor_LookAt(self);
  if (record->flags & HELD) {
    if (ZorvActor *a = record->actor) {
      a->ground.mesh = nullptr;  // the default layer's first member
      a->animTimeStep = (record->flags & HELD_STILL) ? 0.0f : 1.0f;
    }
    // A held record runs no state and looks for nobody, yet it can still meet the player, and at a
    // longer reach than a free one.
    if (e->algorithm == 0) return;
    if (touches_player(*record, HELD_REACH)) Check_Encount(self, 0, 0);
    if (record->flags & HELD_TURNS) turn(*record);
    return;
  }
  if (e->algorithm == 0) return;
  // The explosion flag and its effect belong to these two states. Clearing them here covers an
  // enemy that left either state by another way than recoil_step.
  if (e->state != ENEPC_RECOIL && e->state != ENEPC_BLAST) {
    e->hitFlags &= (u8)~ENEPC_HIT_EXPLOSION;
    delete_recoil_effect(*e);
  }
  run_state(*record, *e);
  look(*record, *e);
  if (pxyTickScaleDouble && e->state == ENEPC_CHASE && gameWork.battleGrace != 0) Enemy_After_Battle(-1);
  if (touches_player(*record, TOUCH_REACH)) Check_Encount(self, 0, 0);
  // Comes last so that the easing uses the target yaw chosen by this frame's state.
  turn(*record);
}

}  // extern "C"
