// Unit movement and turning. A moving unit keeps its state in its work
// block: the destination in pos, the turn's target heading in rot.y, the
// remaining and initial flight frames in vel.x and vel.z, the first hop of
// a three-hop jump in vel.y, the turn point and heading step in acc, the
// saved point in target. The body's own velocity, acceleration and path
// live in its battle state. Position numbers in commands come from think
// scripts: one outside the table moves nothing.
#include "game1/battle/unit_move.h"

#include <cmath>
#include <cstdio>

#include "game1/battle/battle_sound.h"
#include "game1/battle/calc_spline.h"
#include "game1/battle/scenario.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/world/battle_data.h"
#include "platform/console/log.h"

namespace {

constexpr f32 PI = 3.14159265f;
constexpr f32 TWO_PI = 6.2831853f;
// One motion step at 30 frames a second. Motion speeds and blend times here are given in seconds,
// so frame counts are multiplied by it.
constexpr f32 FRAME = 1.0f / 30.0f;
constexpr s32 DUST = 101;
constexpr s32 SE_MOVE = 1;  // the units' movement sound kind

// The slide values of the start motions are the game's data; this build
// has none, so every row slides nothing.
constexpr UnitAdjRow row(s32 id) { return {id, {nullptr, nullptr, nullptr, nullptr}}; }

// Motion numbers of the moves.
enum : s32 {
  // Jumps and hops play M_LAND while still rising, M_APEX from the top and M_LANDED on touching
  // down. Leaps, hovers and floats keep M_FLY in the air and play M_LAND at the end. The M_BACK
  // set does the same for returns.
  M_START = 13,
  M_FLY = 14,
  M_LAND = 15,
  M_APEX = 16,
  M_LANDED = 17,
  M_BACK_START = 18,
  M_BACK_FLY = 19,
  M_BACK_LAND = 20,
  M_BACK_APEX = 21,
  M_BACK_LANDED = 22,
};

sActor *body_of(sObjWork *u) { return unit_body(u); }
UnitPara *para_of(const sObjWork *u) { return u ? unit_para(u) : nullptr; }
s32 *cmd_of(sObjWork *u) { return objCmdPtrGet(u); }

// Heading 0 points along +z and a quarter turn along +x, which is why dx comes first. Negative
// angles are wrapped: dx = -1, dz = 0 gives -PI/2, returned as 3PI/2. Callers that care about a
// zero offset test for it first, since it has no direction.
f32 heading_to(f32 dx, f32 dz) {
  f32 h = atan2f(dx, dz);
  if (h < 0.0f) h += TWO_PI;
  return h;
}

// A unit without parameters counts as class 0, so the slide helpers below still get a usable
// distance.
s32 body_class(const sObjWork *u) {
  const UnitPara *p = para_of(u);
  return p ? p->bodyClass : 0;
}
// Ground covered in one go when the run's start motion ends; the timed part of the run begins
// after it.
f32 run_slide(const sObjWork *u) {
  const s32 c = body_class(u);
  return c == 0 ? 0.8f : c == 1 ? 1.0f : 1.5f;
}
// Used twice by a jump: the body is carried this far at take-off, and the flight is aimed this far
// short of the destination.
f32 jump_slide(const sObjWork *u) { return body_class(u) <= 1 ? 0.8f : 1.0f; }

// A position table point on the ground; false for a number outside the table.
bool pos_point(s32 pos, f32 *x, f32 *z) {
  BatPos at;
  // On failure x and z are left untouched, so a caller's preset values stand as its fallback.
  if (!data_pos_point(pos, &at)) return false;
  *x = at.x;
  *z = at.z;
  return true;
}

bool valid_pos(s32 pos, const char *what) {
  if (dataPosTblGet(pos)) return true;
  pc_log("battle: %s to position %d, which the position table lacks; the unit stays", what, pos);
  return false;
}

void set_motion_speed(sObjWork *u, f32 step) {
  if (sActor *b = body_of(u)) b->anim.step = step;
}

// The motion speed that plays the flight in (10 / distance) / 30 s a frame.
void flight_speed(sObjWork *u) {
  // A distance of 20 gives half the normal step and a distance of 5 twice it, so longer flights
  // play the motion slower. A zero distance keeps the current speed and avoids the division.
  const f32 len = unitCmdLenGet(u);
  if (len > 0.0f) set_motion_speed(u, 10.0f / len * FRAME);
}

// The body carried `slide` toward the destination, or onto it when nearer.
void slide_body(sObjWork *u, f32 slide) {
  sActor *b = body_of(u);
  if (!b) return;
  const f32 len = unitCmdLenGet(u);
  // This case also catches a length of 0, so the division below never sees it.
  if (len <= slide) {
    b->position.x = u->pos.x;
    b->position.z = u->pos.z;
    return;
  }
  const f32 k = slide / len;
  b->position.x += (u->pos.x - b->position.x) * k;
  b->position.z += (u->pos.z - b->position.z) * k;
}

void body_to_dest_xz(sObjWork *u) {
  if (sActor *b = body_of(u)) {
    b->position.x = u->pos.x;
    b->position.z = u->pos.z;
  }
}

void dust_every_third(sObjWork *u) {
  // Counts on the command's frame counter, so dust comes on frames 0, 3, 6 and so on for as long
  // as the command runs.
  if (unit_cmd_frame(u) % 3 == 0) decoEffCall(u, DUST);
}

// The point `t` of the way from a to b.
ZglVector lerp(const ZglVector &a, const ZglVector &b, f32 t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0f};
}

// Move types whose heading unitCmdDirAdj turns by half a circle, so that the body travels with its
// back to the destination.
bool return_type(s32 type) { return type == 2 || type == 4 || type == 6 || type == 10 || type == 14; }

// One step of the body along its path: 1 at the end.
s32 path_step(sObjWork *u) {
  sActor *b = body_of(u);
  // Without a body the path counts as finished; a 0 here would keep the move waiting for good.
  if (!b) return 1;
  ZglVector at = b->position;
  // The spline works on a copy, and just x, y and z go back, so the body's w keeps its value.
  const s32 end = calcSpline(&bat_actor(b)->curve, &at, CALC_CURVE_HERMITE);
  b->position.x = at.x;
  b->position.y = at.y;
  b->position.z = at.z;
  return end;
}

// A move toward a unit ends facing it, one to a position at its new home.
s32 variant(sObjWork *u, s32 done, s32 source) { return done ? unitCmdMoveNext(u, source) : 0; }

const UnitAdjRow *adj_row(const sObjWork *u) {
  const UnitPara *p = para_of(u);
  if (!p) return nullptr;
  // Units of the vave and copy kinds look themselves up in the enemy table even when they do not
  // carry the enemy flag.
  const bool en = (u->flags & UNIT_F_ENEMY) || unit_vave_kind(p->id) || unit_copy_kind(p->id);
  const UnitAdjRow *t = en ? adjTblEn : adjTblPl;
  // The row with id 0 ends the search, and the first match wins. A unit that is not listed gets
  // the table's first row, so the result is null just when the unit has no parameters.
  for (const UnitAdjRow *r = t; r->id; ++r)
    if (r->id == p->id) return r;
  return t;
}

}  // namespace

extern "C" {

// The closing row(0) stops adj_row's search, so new rows must go before it.
const UnitAdjRow adjTblPl[8] = {row(1), row(2), row(3), row(5), row(6), row(7), row(10), row(0)};
const UnitAdjRow adjTblEn[42] = {
    row(17),  row(18),  row(19),  row(22),  row(26),  row(67),  row(34),  row(50),  row(59),  row(37),  row(38),
    row(39),  row(43),  row(46),  row(48),  row(50),  row(51),  row(58),  row(82),  row(83),  row(92),  row(93),
    row(95),  row(97),  row(98),  row(104), row(151), row(154), row(159), row(160), row(161), row(185), row(157),
    row(162), row(163), row(164), row(166), row(167), row(169), row(170), row(179), row(0),
};

// Sets the destination in pos from source 0 (the target unit), 1 (the position number in the
// command) or another value (raw coordinates in command words 1 and 3). The height is set to 0,
// the ground. Moves that shorten pos on the way call this again to get the full destination back.
void unitCmdDstSet(sObjWork *unit, s32 offset, s32 source) {
  sActor *b = body_of(unit);
  const s32 *cmd = cmd_of(unit);
  // Without a point the unit stays where it is.
  f32 x = b ? b->position.x : 0.0f, z = b ? b->position.z : 0.0f;
  // The target's place comes from its position number, not from where its body is at the moment.
  // The gap is taken off before mirroring, so it stays on the inner side for both signs: a table x
  // of 6 with a gap of 2 gives 4, or -4 when the target's number is negative.
  if (source == 0) {
    sObjWork *t = unit_target(unit);
    const UnitPara *tp = para_of(t);
    const BatPos *at = tp ? dataPosTblGet(tp->pos) : nullptr;
    if (at) {
      x = at->x;
      z = at->z;
      if (offset) x -= unitColiGet(unit, t);
      if (tp->pos < 0) x = -x;
    }
  } else if (source == 1) {
    if (cmd) pos_point(cmd[1], &x, &z);
  } else if (cmd) {
    x = (f32)cmd[1];
    z = (f32)cmd[3];
  }
  unit->pos.x = x;
  unit->pos.y = 0.0f;
  unit->pos.z = z;
}

void unitCmdDirSet(sObjWork *unit) {
  sActor *b = body_of(unit);
  if (!b) return;
  const f32 dx = unit->pos.x - b->position.x, dz = unit->pos.z - b->position.z;
  // On the destination there is no direction to face, so the old heading stays.
  if (dx == 0.0f && dz == 0.0f) return;
  b->rotation[1] = heading_to(dx, dz);
}

// Keeps the body facing properly during a flight by aiming one unit beside the destination in x.
// Far away this hardly matters; close in, the heading settles along the x axis instead of swinging
// about. Arriving with a positive home number, a forward move ends at dx = -1, heading 3PI/2. A
// backward return type ends at dx = 1, PI/2, and the added PI makes that 3PI/2 too.
void unitCmdDirAdj(sObjWork *unit, s32 type, s32 backward) {
  sActor *b = body_of(unit);
  const UnitPara *p = para_of(unit);
  if (!b || !p) return;
  f32 s = backward ? 1.0f : -1.0f;
  if (p->pos < 0) s = -s;
  const f32 dx = unit->pos.x + s - b->position.x, dz = unit->pos.z - b->position.z;
  if (dx == 0.0f && dz == 0.0f) return;
  f32 h = heading_to(dx, dz);
  // The sum is not wrapped, so the stored heading can exceed TWO_PI.
  if (return_type(type)) h += PI;
  b->rotation[1] = h;
}

// Distance over the ground from body to destination, height left out. It is 0 without a body, so
// callers check for 0 before dividing by it.
f32 unitCmdLenGet(sObjWork *unit) {
  const sActor *b = body_of(unit);
  if (!b) return 0.0f;
  const f32 dx = unit->pos.x - b->position.x, dz = unit->pos.z - b->position.z;
  return sqrtf(dx * dx + dz * dz);
}

// Pulls the destination in to `now` along the line from the body, where `length` is the present
// distance. With length 12 and now 4, pos ends a third of the way along; now = 0 puts it on the
// body. The old destination is overwritten, so the caller must have saved it or be able to rebuild
// it.
void unitCmdDivSet(sObjWork *unit, f32 length, f32 now) {
  const sActor *b = body_of(unit);
  if (!b || length <= 0.0f) return;
  const f32 k = now / length;
  unit->pos.x = b->position.x + (unit->pos.x - b->position.x) * k;
  unit->pos.z = b->position.z + (unit->pos.z - b->position.z) * k;
}

void unitCmdTurnSubInit(sObjWork *unit, s32 away) {
  unit_sub_step(unit) = 0;
  const sActor *b = body_of(unit);
  f32 x = unit->pos.x, z = unit->pos.z;
  // Mirrors the destination through the body: with the body at x = 2 and the destination at 5, the
  // turn point is -1. Turning to face it puts the unit's back to where it is going.
  if (away == 1 && b) {
    x = 2.0f * b->position.x - x;
    z = 2.0f * b->position.z - z;
  }
  unit->acc.x = x;
  unit->acc.z = z;
}

// The first call works out the target and the step and returns 0 without turning; later calls add
// the step until the target is reached. Calling again after that is harmless: the heading
// oversteps and is put back on the target, so the moves can call this each frame and ignore the
// result.
s32 unitCmdTurnSub(sObjWork *unit, s32 moving) {
  sActor *b = body_of(unit);
  const UnitPara *p = para_of(unit);
  if (!b || !p) return 1;
  f32 &heading = b->rotation[1];
  f32 &target = unit->rot.y, &step = unit->acc.y;
  if (unit_sub_step(unit) == 0) {
    const f32 dx = unit->acc.x - b->position.x, dz = unit->acc.z - b->position.z;
    // When the turn point is the body's own place, the unit turns to its home angle.
    target = dx == 0.0f && dz == 0.0f ? p->homeAngle : heading_to(dx, dz);
    if (target < 0.0f) target += TWO_PI;
    f32 d = target - heading;
    if (d == 0.0f) return 1;
    // Frames the turn takes: 5 for classes 0 and 1 and copy kinds, otherwise 10 while moving and
    // 16 while standing.
    const s32 m = p->bodyClass <= 1 || unit_copy_kind(p->id) ? 5 : moving ? 10 : 16;
    // Takes the shorter way round. From heading 0.5 to target 6.0 the difference is 5.5, which
    // becomes about -0.78, and the target moves to about -0.28. Both must shift together, or the
    // test for passing the target would compare angles a full circle apart.
    if (d < -PI) {
      d += TWO_PI;
      target += TWO_PI;
    } else if (d > PI) {
      d -= TWO_PI;
      target -= TWO_PI;
    }
    step = d / (f32)m;
    // A turn on the spot blends over its whole length, 16 frames being about 0.53 s. Copy kinds
    // skip the blend. A moving unit skips all of this, because its start motion is already
    // playing.
    if (!moving) {
      if (!unit_copy_kind(p->id)) {
        unitSetInterp(unit);
        unitSetInterpTime(unit, (f32)m * FRAME);
      }
      if (p->bodyClass >= 2 && fabsf(d) > UNIT_ARRIVED) unitMotSet(unit, UNIT_MOT_TURN);
    }
    unit_sub_step(unit) = 1;
    return 0;
  }
  heading += step;
  const bool passed = (step > 0.0f && heading >= target) || (step < 0.0f && heading <= target);
  // Stepping past the target counts as arrival, since rounding could carry the heading over it
  // without ever coming within the tolerance.
  if (!passed && fabsf(heading - target) > UNIT_ARRIVED) return 0;
  heading = target;
  if (!moving) unitSetInterpTime(unit, UNIT_INTERP);
  return 1;
}

// Prepares the flight from the body's present place to pos, so any slide or shortening of the
// destination must come before it. Hovers and floats get a five-point path for path_step; the
// other types get a velocity for unitCmdMoveCalc.
void unitCmdVASet(sObjWork *unit, s32 type) {
  sActor *b = body_of(unit);
  if (!b) return;
  sBatActor *ba = bat_actor(b);
  const f32 n = unitCmdLenGet(unit) / UNIT_FLIGHT_SPEED;
  // The blend takes a quarter of the flight: 20 frames give 5 frames, about 0.17 s.
  b->anim.blend_time = floorf(n) * 0.25f * FRAME;
  // vel.x is counted down by unitCmdMoveCalc, while vel.z keeps the starting count so that a hop
  // can find its midpoint.
  unit->vel.x = unit->vel.z = n;
  ZglVector *pt = ba->path;
  const ZglVector from = b->position;
  if (type == UNIT_MV_HOVER_TO || type == UNIT_MV_HOVER_BACK) {
    const ZglVector to = unit->pos;
    pt[0] = from;
    pt[1] = lerp(from, to, 0.125f);
    pt[2] = lerp(from, to, 0.5f);
    pt[3] = lerp(from, to, 0.875f);
    pt[4] = to;
    calcSplineInit(&ba->curve, pt, UNIT_PATH_POINTS, (s32)floorf(n));
    return;
  }
  if (type == UNIT_MV_FLOAT_TO || type == UNIT_MV_FLOAT_BACK) {
    // The approach stays at the height the body has now, and unitCmdFloat sets it on the ground
    // afterwards. The return instead heads for the height in pos.
    if (type == UNIT_MV_FLOAT_TO) unit->pos.y = from.y;
    const ZglVector to = unit->pos;
    // The path sags below the straight line, deepest at the middle.
    static const f32 kAt[3] = {0.25f, 0.5f, 0.75f}, kSink[3] = {0.125f, 0.25f, 0.125f};
    pt[0] = from;
    for (s32 i = 0; i < 3; ++i) {
      pt[i + 1] = lerp(from, to, kAt[i]);
      pt[i + 1].y -= kSink[i];
    }
    pt[4] = to;
    calcSplineInit(&ba->curve, pt, UNIT_PATH_POINTS, (s32)floorf(n));
    return;
  }
  // A move of no length has no velocity: nothing divides by it.
  const f32 k = n > 0.0f ? 1.0f / n : 0.0f;
  ba->vel = {(unit->pos.x - from.x) * k, 0.0f, (unit->pos.z - from.z) * k, 0.0f};
  ba->acc = {0.0f, 0.0f, 0.0f, 0.0f};
  if (type == UNIT_MV_JUMP_TO || type == UNIT_MV_JUMP_BACK) {
    // Half the flight's worth of gravity sends the body up so that it peaks midway. For 20 frames
    // the speed starts at 10 times gravity and reaches 0 on the tenth step. Hops and leaps get no
    // vertical speed and stay level.
    ba->vel.y = n * UNIT_GRAVITY * 0.5f;
    ba->acc.y = -UNIT_GRAVITY;
  }
}

// Moves the body one frame and returns 1 once all three axes are at the destination on the same
// call. An axis that arrives is put exactly on its value and held there while the others catch up.
s32 unitCmdMoveCalc(sObjWork *unit, s32 free_x, s32 free_y, s32 free_z) {
  sActor *b = body_of(unit);
  if (!b) return 1;
  sBatActor *ba = bat_actor(b);
  f32 *pos[3] = {&b->position.x, &b->position.y, &b->position.z};
  f32 *vel[3] = {&ba->vel.x, &ba->vel.y, &ba->vel.z};
  const f32 acc[3] = {ba->acc.x, ba->acc.y, ba->acc.z};
  const f32 dst[3] = {unit->pos.x, unit->pos.y, unit->pos.z};
  const s32 free_axis[3] = {free_x, free_y, free_z};
  // A free axis may not arrive while a whole frame of flight is left. A jump starts at its landing
  // height, so without this the y axis would count as arrived on the first call and be pulled back
  // to the ground.
  const bool flying = unit->vel.x >= 1.0f;
  s32 arrived = 0;
  for (s32 i = 0; i < 3; ++i) {
    const bool was_there = *pos[i] == dst[i];
    *vel[i] += acc[i];
    *pos[i] += *vel[i];
    if (free_axis[i] == 1 && flying) continue;
    const f32 v = *vel[i], p = *pos[i];
    if (was_there || (v > 0.0f && p > dst[i]) || (v < 0.0f && p < dst[i]) || fabsf(p - dst[i]) <= UNIT_ARRIVED) {
      *pos[i] = dst[i];
      ++arrived;
    }
  }
  unit->vel.x -= 1.0f;
  return arrived == 3;
}

// Moves the body along with the start and landing motions, by the amount the motion covers on its
// current frame.
void unitCmdPosAdj(sObjWork *unit) {
  sActor *b = body_of(unit);
  const UnitAdjRow *r = adj_row(unit);
  if (!b || !r) return;
  const s32 m = unitMotGet(unit);
  const s32 which = m == M_START ? 0 : m == M_LAND || m == M_LANDED ? 1 : m == M_BACK_START ? 2
                    : m == M_BACK_LAND || m == M_BACK_LANDED ? 3 : -1;
  const f32 *arr = which >= 0 ? r->arr[which] : nullptr;
  if (!arr) return;
  const s32 f = bat_actor(b)->frame;
  if (f < 0) return;
  // The table holds running totals, so a frame's share is the difference from the frame before:
  // totals of 0.1 and 0.3 would give 0.2 on frame 1. The array carries no length and must cover
  // each frame of its motion.
  const f32 step = f == 0 ? arr[0] : arr[f] - arr[f - 1];
  const f32 len = unitCmdLenGet(unit);
  if (len <= 0.0f || step <= 0.0f) return;
  // Capped at the distance left, so the slide cannot overshoot.
  const f32 k = (step < len ? step : len) / len;
  b->position.x += (unit->pos.x - b->position.x) * k;
  b->position.z += (unit->pos.z - b->position.z) * k;
}

// Ends a move and drops its command. A move to a position makes that number the unit's home, which
// later aiming at this unit relies on. A move to a unit leaves the home number alone and turns to
// face the target.
s32 unitCmdMoveNext(sObjWork *unit, s32 source) {
  sActor *b = body_of(unit);
  UnitPara *p = para_of(unit);
  const s32 *cmd = cmd_of(unit);
  if (b && p) {
    b->rotation[1] = p->homeAngle;
    if (source == 1) {
      if (cmd && dataPosTblGet(cmd[1])) p->pos = (s16)cmd[1];
      unitMotStandSet(unit);
    } else if (source == 0) {
      // Offset 0 aims at the target's own point rather than the stopping place beside it, where
      // the unit now stands and which would give no direction.
      unitCmdDstSet(unit, 0, 0);
      unitCmdDirSet(unit);
    }
  }
  // Runs even without a body or parameters, so the command cannot stay on the stack. It comes last
  // because the position number is read from the command above.
  unitCmdNext(unit);
  return 0;
}

s32 unitCmdRun(sObjWork *unit, s32 type, s32 backward) {
  const bool to = type == UNIT_MV_RUN_TO;
  u32 &ms = unit_move_step(unit);
  switch (ms) {
    case 0:
      unitMotSet(unit, to ? M_START : M_BACK_START);
      unit->target = unit->pos;
      sndSeTransPlay(unit, SE_MOVE, to ? 1 : 3);
      unitCmdTurnSubInit(unit, to ? 0 : 1);
      ms = 1;
      [[fallthrough]];
    case 1:
      unitCmdTurnSub(unit, 1);
      dust_every_third(unit);
      // The end of the start motion decides when the run begins, not the end of the turn.
      if (!unit_mot_ended(unit)) return 0;
      unitMotSet(unit, to ? M_FLY : M_BACK_FLY);
      // The slide comes before unitCmdVASet, which measures what is left: 10 away with a slide of
      // 0.8 leaves 9.2 to run.
      slide_body(unit, run_slide(unit));
      unit->pos = unit->target;
      unitCmdVASet(unit, type);
      ms = 2;
      return 0;
    default:
      unitCmdDirAdj(unit, type, backward);
      dust_every_third(unit);
      if (!unitCmdMoveCalc(unit, 0, 0, 0)) return 0;
      sndSeTransPlay(unit, SE_MOVE, to ? 2 : 4);
      unitMotStandSet(unit);
      ms = 0;
      return 1;
  }
}

// Shared by jumps, hops and leaps. The destination is saved in target because pos is shortened for
// the flight, and it is put back on landing. With no_adjust the heading is not corrected in the
// air or on landing.
s32 unitCmdJump(sObjWork *unit, s32 type, s32 backward, s32 no_adjust) {
  const bool to = type == UNIT_MV_JUMP_TO || type == UNIT_MV_HOP_TO || type == UNIT_MV_LEAP_TO;
  const bool leap = type == UNIT_MV_LEAP_TO || type == UNIT_MV_LEAP_BACK;
  sActor *b = body_of(unit);
  if (!b) return 1;
  sBatActor *ba = bat_actor(b);
  u32 &ms = unit_move_step(unit);
  switch (ms) {
    case 0:
      // A unit in its weak pose first stands up, and the jump waits until frame 9 of the standing
      // motion.
      if (unitMotGet(unit) == UNIT_MOT_WEAK) {
        unitMotSet(unit, UNIT_MOT_STAND);
        ms = 1;
        return 0;
      }
      ms = 2;
      // Goes on with step 2 in the same frame, so a unit that is not weak loses no time.
      return unitCmdJump(unit, type, backward, no_adjust);
    case 1:
      if (ba->frame >= 9) ms = 2;
      return 0;
    case 2:
      unitMotSet(unit, to ? M_START : M_BACK_START);
      unit->target = unit->pos;
      decoEffCall(unit, DUST);
      sndSeTransPlay(unit, SE_MOVE, to ? 1 : 3);
      unitCmdTurnSubInit(unit, to ? 0 : 1);
      ms = 3;
      [[fallthrough]];
    case 3:
      unitCmdTurnSub(unit, 1);
      unitCmdPosAdj(unit);
      if (!unit_mot_ended(unit)) return 0;
      unitMotSet(unit, to ? M_FLY : M_BACK_FLY);
      if (leap) flight_speed(unit);
      slide_body(unit, jump_slide(unit));
      ms = 4;
      return 0;
    case 4: {
      unit->pos = unit->target;
      const f32 len = unitCmdLenGet(unit), slide = jump_slide(unit);
      // The flight stops one slide short of the destination and the landing covers the rest. With
      // 10 left and a slide of 0.8 it flies 9.2; when the slide is longer than the way left, the
      // flight has no length.
      unitCmdDivSet(unit, len, slide > len ? 0.0f : len - slide);
      unitCmdVASet(unit, type);
      unitCmdMoveCalc(unit, 0, 1, 0);
      if (type == UNIT_MV_JUMP_TO || type == UNIT_MV_HOP_TO) {
        unitSetInterp(unit);
        unitMotSet(unit, M_LAND);
      } else if (type == UNIT_MV_JUMP_BACK || type == UNIT_MV_HOP_BACK) {
        unitSetInterp(unit);
        unitMotSet(unit, M_BACK_LAND);
      }
      ms = 5;
      return 0;
    }
    case 5: {
      if (!no_adjust) unitCmdDirAdj(unit, type, backward);
      // Read before the move, so that the change of sign at the top of the arc shows up below.
      const f32 vy = ba->vel.y;
      if (unitCmdMoveCalc(unit, 0, 1, 0)) {
        const s32 land = type == UNIT_MV_JUMP_TO || type == UNIT_MV_HOP_TO ? M_LANDED
                         : type == UNIT_MV_LEAP_TO                          ? M_LAND
                         : type == UNIT_MV_LEAP_BACK                        ? M_BACK_LAND
                                                                            : M_BACK_LANDED;
        unitMotSet(unit, land);
        // Puts back the normal speed, which a leap changed with flight_speed.
        set_motion_speed(unit, FRAME);
        unit->pos = unit->target;
        decoEffCall(unit, DUST);
        sndSeTransPlay(unit, SE_MOVE, to ? 2 : 4);
        ms = 6;
        return 0;
      }
      bool apex = false;
      if (type == UNIT_MV_JUMP_TO || type == UNIT_MV_JUMP_BACK)
        apex = (vy > 0.0f) != (ba->vel.y > 0.0f);
      else if (type == UNIT_MV_HOP_TO || type == UNIT_MV_HOP_BACK)
        apex = (s32)unit->vel.x == (s32)unit->vel.z / 2;
      if (apex) {
        unitSetInterp(unit);
        unitMotSet(unit, to ? M_APEX : M_BACK_APEX);
      }
      return 0;
    }
    default:
      if (!no_adjust) unitCmdDirAdj(unit, type, backward);
      unitCmdPosAdj(unit);
      if (!unit_mot_ended(unit)) return 0;
      // Settles the body exactly on the saved destination, whatever distance the landing slides
      // covered.
      b->position.x = unit->target.x;
      b->position.y = unit->target.y;
      b->position.z = unit->target.z;
      unitSetInterpTime(unit, UNIT_INTERP);
      ms = 0;
      return 1;
  }
}

// Follows the spline to the full destination, so unlike a run or jump it needs no saved copy of
// pos.
s32 unitCmdHover(sObjWork *unit, s32 type, s32 backward) {
  const bool to = type == UNIT_MV_HOVER_TO;
  u32 &ms = unit_move_step(unit);
  switch (ms) {
    case 0:
      unitMotSet(unit, to ? M_START : M_BACK_START);
      sndSeTransPlay(unit, SE_MOVE, to ? 1 : 3);
      decoEffCall(unit, DUST);
      unitCmdTurnSubInit(unit, to ? 0 : 1);
      ms = 1;
      [[fallthrough]];
    case 1:
      unitCmdTurnSub(unit, 1);
      if (!unit_mot_ended(unit)) return 0;
      unitMotSet(unit, to ? M_FLY : M_BACK_FLY);
      unitCmdVASet(unit, type);
      ms = 2;
      return 0;
    case 2: {
      unitCmdDirAdj(unit, type, backward);
      if (!path_step(unit)) return 0;
      ms = 3;
      const s32 land = to ? M_LAND : M_BACK_LAND;
      if (unitMotGet(unit) != land) {
        unitSetInterp(unit);
        unitMotSet(unit, land);
      }
      return 0;
    }
    default:
      unitCmdDirAdj(unit, type, backward);
      if (!unit_mot_ended(unit)) return 0;
      body_to_dest_xz(unit);
      unitSetInterpTime(unit, UNIT_INTERP);
      decoEffCall(unit, DUST);
      ms = 0;
      return 1;
  }
}

s32 unitCmdFloat(sObjWork *unit, s32 type, s32 backward) {
  const bool to = type == UNIT_MV_FLOAT_TO;
  sActor *b = body_of(unit);
  if (!b) return 1;
  u32 &ms = unit_move_step(unit);
  switch (ms) {
    case 0:
      unitMotSet(unit, to ? M_START : M_BACK_START);
      unitCmdTurnSubInit(unit, to ? 0 : 1);
      ms = 1;
      [[fallthrough]];
    case 1:
      unitCmdTurnSub(unit, 1);
      if (!unit_mot_ended(unit)) return 0;
      // Takes the start motion's root offset into the body's position before the flight motion
      // replaces it. The height drop and the offset must both precede unitCmdVASet, which starts
      // the path at the body.
      b->position.x += b->root_trans.x;
      b->position.z += b->root_trans.z;
      b->position.y -= to ? 1.3f : 0.8f;
      unitMotSet(unit, to ? M_FLY : M_BACK_FLY);
      flight_speed(unit);
      unitCmdVASet(unit, type);
      ms = 2;
      return 0;
    case 2:
      // A returning float keeps the heading it had at take-off.
      if (to) unitCmdDirAdj(unit, type, backward);
      if (path_step(unit)) ms = 3;
      return 0;
    case 3:
      unitMotSet(unit, to ? M_LAND : M_BACK_LAND);
      set_motion_speed(unit, FRAME);
      // The approach path ends at the lowered flight height, so the body is set on the ground
      // here.
      b->position.y = 0.0f;
      b->position.x += b->root_trans.x;
      b->position.z += b->root_trans.z;
      ms = 4;
      return 0;
    default:
      if (!unit_mot_ended(unit)) return 0;
      body_to_dest_xz(unit);
      unitSetInterpTime(unit, UNIT_INTERP);
      ms = 0;
      return 1;
  }
}

s32 unitCmdWarp(sObjWork *unit) {
  u32 &ms = unit_move_step(unit);
  switch (ms) {
    case 0:
      unitMotStandSet(unit);
      // The fade and the turn share this step, so a value left by an earlier turn must be cleared
      // before the fade starts.
      unit_sub_step(unit) = 0;
      ms = 1;
      return 0;
    case 1:
      // The body is moved after the fade-out has finished, so the change of place is not seen.
      if (unitTelOut(unit)) ms = 2;
      return 0;
    case 2:
      if (sActor *b = body_of(unit)) {
        b->position.x = unit->pos.x;
        b->position.y = unit->pos.y;
        b->position.z = unit->pos.z;
      }
      ms = 3;
      return 0;
    default:
      if (!unitTelIn(unit)) return 0;
      ms = 0;
      return 1;
  }
}

// Picks the approach for the unit's move type and writes its id over the command's own. This frame
// runs the new handler directly, and later frames go straight to it through the table, so the
// destination is set up once.
s32 unitCmdMoveCha(sObjWork *unit, s32 *cmd) {
  const UnitPara *p = para_of(unit);
  if (!p) return unitCmdNext(unit), 0;
  unitCmdDstSet(unit, 1, 0);
  unit_move_step(unit) = 0;
  s32 to;
  switch (p->MVTYPE) {
    case 0:
      to = unitCmdLenGet(unit) > UNIT_LONG_MOVE ? UNIT_CMD_MOVECHA_NORM : UNIT_CMD_MOVECHA_JUMP;
      break;
    case 1: to = UNIT_CMD_MOVECHA_JUMP; break;
    case 2:
    case 6: to = UNIT_CMD_MOVECHA_RUN; break;
    case 3: to = UNIT_CMD_MOVECHA_HOVER; break;
    case 4: to = UNIT_CMD_MOVECHA_WARP; break;
    case 5: to = UNIT_CMD_MOVECHA_JUMP2; break;
    case 7: to = UNIT_CMD_MOVECHA_HOVER2; break;
    case 8: to = UNIT_CMD_MOVECHA_FLOAT; break;
    case 9: to = UNIT_CMD_MOVECHA_HOVER3; break;
    default:
      printf("** unitCmdMoveCha: err -> %d\n", p->MVTYPE);
      return 0;
  }
  cmd[0] = to;
  return unitCmdTbl[to].func(unit, cmd);
}

s32 unitCmdMovePos(sObjWork *unit, s32 *cmd) {
  const UnitPara *p = para_of(unit);
  if (!p || !valid_pos(cmd[1], "MOVEPOS")) return unitCmdNext(unit), 0;
  unitCmdDstSet(unit, 0, 1);
  unit_move_step(unit) = 0;
  s32 to;
  switch (p->MVTYPE) {
    case 0:
      to = unitCmdLenGet(unit) > UNIT_LONG_MOVE ? UNIT_CMD_MOVEPOS_NORM : UNIT_CMD_MOVEPOS_JUMP;
      break;
    case 2: to = UNIT_CMD_MOVEPOS_RUN; break;
    case 3: to = UNIT_CMD_MOVEPOS_HOVER; break;
    case 4: to = UNIT_CMD_MOVEPOS_WARP; break;
    case 5: to = UNIT_CMD_MOVEPOS_JUMP2; break;
    case 7: to = UNIT_CMD_MOVEPOS_HOVER2; break;
    case 8: to = UNIT_CMD_MOVEPOS_FLOAT; break;
    case 9: to = UNIT_CMD_MOVEPOS_HOVER3; break;
    // Types 1 and 6 land here without a message: type 6 runs in but jumps back.
    default:
      if (p->MVTYPE > 9) printf("** unitCmdMovePos: err -> %d\n", p->MVTYPE);
      to = UNIT_CMD_MOVEPOS_JUMP;
      break;
  }
  cmd[0] = to;
  return unitCmdTbl[to].func(unit, cmd);
}

s32 unitCmdMoveChaRun(sObjWork *unit, s32 *) { return variant(unit, unitCmdRun(unit, UNIT_MV_RUN_TO, 0), 0); }
s32 unitCmdMovePosRun(sObjWork *unit, s32 *) { return variant(unit, unitCmdRun(unit, UNIT_MV_RUN_BACK, 1), 1); }
s32 unitCmdMoveChaJump(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdJump(unit, UNIT_MV_JUMP_TO, 0, 0), 0);
}
s32 unitCmdMovePosJump(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdJump(unit, UNIT_MV_JUMP_BACK, 1, 0), 1);
}
s32 unitCmdMoveChaHover(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdHover(unit, UNIT_MV_HOVER_TO, 0), 0);
}
s32 unitCmdMovePosHover(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdHover(unit, UNIT_MV_HOVER_BACK, 1), 1);
}
s32 unitCmdMoveChaWarp(sObjWork *unit, s32 *) { return variant(unit, unitCmdWarp(unit), 0); }
s32 unitCmdMovePosWarp(sObjWork *unit, s32 *) { return variant(unit, unitCmdWarp(unit), 1); }
s32 unitCmdMoveChaHover2(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdJump(unit, UNIT_MV_HOP_TO, 0, 0), 0);
}
s32 unitCmdMovePosHover2(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdJump(unit, UNIT_MV_HOP_BACK, 1, 0), 1);
}
s32 unitCmdMoveChaFloat(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdFloat(unit, UNIT_MV_FLOAT_TO, 0), 0);
}
s32 unitCmdMovePosFloat(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdFloat(unit, UNIT_MV_FLOAT_BACK, 1), 1);
}
s32 unitCmdMoveChaHover3(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdJump(unit, UNIT_MV_LEAP_TO, 0, 0), 0);
}
s32 unitCmdMovePosHover3(sObjWork *unit, s32 *) {
  return variant(unit, unitCmdJump(unit, UNIT_MV_LEAP_BACK, 1, 0), 1);
}

// Three hops, each a third of the first distance, re-aimed at the target
// after each; the last goes the whole way left.
s32 unitCmdMoveChaJump2(sObjWork *unit, s32 *) {
  s32 &hop = unit_cmd_step(unit);
  if (hop == 0) {
    const f32 len = unitCmdLenGet(unit);
    unit->vel.y = len / 3.0f;
    unitCmdDivSet(unit, len, unit->vel.y);
    unit_move_step(unit) = 0;
    hop = 1;
  }
  const f32 third = unit->vel.y;
  if (!unitCmdJump(unit, UNIT_MV_JUMP_TO, 0, 0)) return 0;
  if (++hop > 3) return unitCmdMoveNext(unit, 0);
  unitCmdDstSet(unit, 1, 0);
  const f32 len = unitCmdLenGet(unit);
  // When the target is now nearer than one hop, the hop goes straight to it.
  if (hop < 3 && third < len) unitCmdDivSet(unit, len, third);
  unit->vel.y = third;
  unit_move_step(unit) = 0;
  return 0;
}

// A run that stops the long-move distance short, then a jump to the target.
s32 unitCmdMoveChaNorm(sObjWork *unit, s32 *) {
  s32 &step = unit_cmd_step(unit);
  if (step == 0) {
    const f32 len = unitCmdLenGet(unit);
    unitCmdDivSet(unit, len, len > UNIT_LONG_MOVE ? len - UNIT_LONG_MOVE : 0.0f);
    unit_move_step(unit) = 0;
    step = 1;
  }
  if (step == 1) {
    if (!unitCmdRun(unit, UNIT_MV_RUN_TO, 0)) return 0;
    // The run's destination was shortened, so the full one is set again before the jump, which
    // starts on the next frame.
    unitCmdDstSet(unit, 1, 0);
    unit_move_step(unit) = 0;
    step = 2;
    return 0;
  }
  return variant(unit, unitCmdJump(unit, UNIT_MV_JUMP_TO, 0, 0), 0);
}

// A jump of at most the long-move distance toward the position, then a run
// the rest of the way.
s32 unitCmdMovePosNorm(sObjWork *unit, s32 *) {
  s32 &step = unit_cmd_step(unit);
  if (step == 0) {
    const f32 len = unitCmdLenGet(unit);
    if (len > UNIT_LONG_MOVE) unitCmdDivSet(unit, len, UNIT_LONG_MOVE);
    unit_move_step(unit) = 0;
    step = 1;
  }
  if (step == 1) {
    if (!unitCmdJump(unit, UNIT_MV_JUMP_BACK, 1, 0)) return 0;
    // The jump may have used a shortened destination; the run needs the position itself.
    unitCmdDstSet(unit, 0, 1);
    unit_move_step(unit) = 0;
    step = 2;
    return 0;
  }
  return variant(unit, unitCmdRun(unit, UNIT_MV_RUN_BACK, 1), 1);
}

s32 unitCmdMove(sObjWork *unit, s32 *cmd) {
  s32 &step = unit_cmd_step(unit);
  const UnitPara *p = para_of(unit);
  if (step == 0) {
    if (!p || !valid_pos(cmd[1], "MOVE")) return unitCmdNext(unit), 0;
    unitCmdDstSet(unit, 0, 1);
    unit_move_step(unit) = 0;
    // These units fade out and in again, keeping their heading until they arrive. The others face
    // the destination at once and jump forward to it, which is why the jump is told not to adjust
    // the heading.
    const bool warp = ((unit->flags & UNIT_F_ENEMY) && p->MVTYPE == 4) ||
                      (!(unit->flags & UNIT_F_ENEMY) && unit_vave_kind(p->id));
    if (!warp) unitCmdDirSet(unit);
    step = warp ? 1 : 2;
  }
  if (step == 1) return variant(unit, unitCmdWarp(unit), 1);
  return variant(unit, unitCmdJump(unit, UNIT_MV_JUMP_TO, 0, 1), 1);
}

// Turns on the spot toward the target unit, a position, or the middle of a side's units. A turn
// with nothing valid to face is dropped without moving the heading.
s32 unitCmdTurn(sObjWork *unit, s32 *cmd) {
  s32 &step = unit_cmd_step(unit);
  if (step == 0) {
    f32 x = 0.0f, z = 0.0f;
    if (cmd[0] == UNIT_CMD_TURNCHA) {
      const sObjWork *t = unit_target(unit);
      const sActor *tb = t && t != unit ? unit_body(t) : nullptr;
      if (!tb) return unitCmdNext(unit), 0;
      x = tb->position.x;
      z = tb->position.z;
    } else if (cmd[0] == UNIT_CMD_TURNPOS) {
      if (!valid_pos(cmd[1], "TURNPOS")) return unitCmdNext(unit), 0;
      pos_point(cmd[1], &x, &z);
    } else {
      sObjWork **side;
      // Averages the places of the units in table 0 for an enemy and table 1 otherwise, skipping
      // those without a body: x values of 2 and 6 give 4. With none left the point stays at the
      // origin.
      const s32 n = unitTblGet((unit->flags & UNIT_F_ENEMY) ? 0 : 1, &side);
      s32 k = 0;
      for (s32 i = 0; i < n; ++i) {
        const sActor *b = side[i] ? unit_body(side[i]) : nullptr;
        if (!b) continue;
        x += b->position.x;
        z += b->position.z;
        ++k;
      }
      if (k) x /= (f32)k, z /= (f32)k;
    }
    unit->acc.x = x;
    unit->acc.z = z;
    // Must be 0 so that unitCmdTurnSub works out a new target instead of going on with an old
    // turn.
    unit_sub_step(unit) = 0;
    step = 1;
  }
  if (unitCmdTurnSub(unit, 0)) unitCmdNext(unit);
  return 0;
}

}  // extern "C"
