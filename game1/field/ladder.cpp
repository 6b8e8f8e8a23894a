/*
 * Takes an actor up, along and off ladders, with Ladder_Main choosing the step from the actor's
 * ladder state. Ready_Ladder looks for a ladder or arrival code in the ground attributes and works
 * out where the climb starts, Fly_to_Ladder moves the actor there, On_Ladder steps it from rung to
 * rung, and Get_Off_Ladder moves it back to the ground. Climb records are kept per actor slot, but
 * the rung table and the current rung are shared, so the table fits only the climber that last got
 * on. A ladder's side and height come from Map_Command_Ladder, which has to run before the climb.
 */
#include "game1/field/ladder.h"

#include <cmath>

#include "game1/actors/actor.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/field_script.h"
#include "game1/field/geometry.h"
#include "game1/stage/undu.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr f32 PI_F = 3.14159265f;
constexpr u32 LADDER_CODE = 0x100000, ARRIVAL_CODE = 0x200000, CODE_STEP = 0x10000;
constexpr f32 RUNG = 0.7f;
constexpr f32 RUNG_REACH = 0.35f;  // the rung reached for lies below height + this
constexpr f32 PAST_STRIP = 0.4f;
// With 1024 steps of this size a limit search reaches about 1.02 units.
constexpr f32 STRIP_STEP = 0.001f;
constexpr f32 EXIT_PROBE = 0.8f, EXIT_BEYOND = 0.15f, BOTTOM_BACK = 0.91f;
constexpr s16 MOVE_FRAMES = 13, READY_FRAMES = 12, RUNG_FRAMES = 15, EXIT_FRAMES = 20;
constexpr s16 NO_STEP_ABOVE = 17;  // exit counter values during which no rung step starts
constexpr s32 LIMIT_STEPS = 1024, ARRIVAL_STEPS = 256;
constexpr f32 STICK_SCALE = 0.0006f;
constexpr s32 STICK_DEAD = 31;
constexpr s32 SE_RUNG = 0x20011;
constexpr f32 TURN_DIVISOR = 6.0f;
// Marks rungs not yet filled in; the debug text skips them.
constexpr f32 UNWRITTEN = -1000.0f;
constexpr f32 UNDER_WALK_LIMIT = 1.0f;  // farther in a frame than anyone walks
constexpr u32 MOTION_IDLE = 0, MOTION_CLIMB = 20, MOTION_UP = 16, MOTION_FROM_BOTTOM = 28;
constexpr u32 MOTION_ON_LOWER = 19, MOTION_ON_UPPER = 21, MOTION_OFF_BOTTOM = 31;
constexpr u32 MOTION_SIDE_A = 17, MOTION_SIDE_B = 18;

// By side: 0 north, 1 east, 2 south, 3 west.
const f32 FACING[4] = {PI_F, PI_F / 2, 0.0f, -PI_F / 2};
// By arrival code: where the ladder lies as seen from its arrival cell.
const f32 ARRIVAL_PROBE[4][2] = {{0, -0.8f}, {0.8f, 0}, {0, 0.8f}, {-0.8f, 0}};
// By side: the direction that leads across the strip toward the ladder.
const f32 STRIP_WALK[4][2] = {{0, -STRIP_STEP}, {STRIP_STEP, 0}, {0, STRIP_STEP}, {-STRIP_STEP, 0}};
const f32 AdjTable_X[4] = {0.0f, 0.41f, 0.0f, -0.41f};
const f32 AdjTable_Z[4] = {-0.41f, 0.0f, 0.41f, 0.0f};

struct LadderState {
  LadderClimb climb[ENEPC_COUNT];
  bool rungs_set;
  // The ground under the climber before a climb, asked every frame: it
  // walks on from the last triangle instead of scanning the mesh.
  sUnduParam under;
  // Where the last look ended, and so where the next one starts.
  ZglVector under_at;
  u32 under_generation;
  // Whether the mesh under the climber holds a ladder or an arrival code
  // at all, found once per mesh and block: on one without, the look under
  // the feet can give nothing to climb.
  struct {
    const UnduMesh *mesh;
    u32 generation;
    bool codes;
  } climbable;
};
LadderState s;

// The modulo only keeps the index in range; Ladder_Main turns away slots without a record.
LadderClimb &climb_of(const sActor *a) { return s.climb[a->slot % ENEPC_COUNT]; }
u8 &state_of(const sActor *a) { return enepc[a->slot % ENEPC_COUNT].ladder_state; }

void rungs_unwritten() {
  for (f32 &r : LadderStep) r = UNWRITTEN;
  s.rungs_set = true;
}

// Mesh 0 is the player's current ground mesh.
f32 ground_at(const ZglVector &p) { return Get_Height(&p, 0, 0); }
u32 attr_at(const ZglVector &p) { return Get_Attr(&p, 0, 0); }

bool climb_code(u32 w) { return Get_Ladder(w) >= 0 || Get_Arrival(w) >= 0; }

bool climbable(const UnduMesh *m) {
  auto &c = s.climbable;
  const u32 generation = undu_generation();
  // The generation is compared as well as the pointer, because a new block may put another mesh at
  // the same address.
  if (c.mesh != m || c.generation != generation) c = {m, generation, undu_mesh_any_attr(m, climb_code)};
  return c.codes;
}

// The attribute word under the climber; 0 on a mesh without a climbing code.
u32 attr_under(const sActor *a) {
  sUnduParam &q = s.under;
  if (const UnduMesh *m = undu_query_mesh(a->ground.mesh); m && !climbable(m)) {
    q.flags = 0;  // the next look scans afresh
    return 0;
  }
  const f32 dx = a->position.x - s.under_at.x, dz = a->position.z - s.under_at.z;
  // Placed elsewhere (a map change, a script): a fresh scan.
  if (q.mesh != a->ground.mesh || !q.flags || s.under_generation != undu_generation() ||
      dx * dx + dz * dz > UNDER_WALK_LIMIT * UNDER_WALK_LIMIT) {
    UnduParamInit(&q);
    q.mesh = a->ground.mesh;
    // Makes the move below zero, so the fresh scan looks only at the spot itself.
    s.under_at = a->position;
    s.under_generation = undu_generation();
  }
  q.flags = UNDU_BELOW_ONLY | UNDU_EDGE_FOLLOW;
  ZglVector at = s.under_at;
  // The move is flat; the height is taken from the current position instead.
  const ZglVector move = {a->position.x - at.x, 0.0f, a->position.z - at.z, 0.0f};
  at.y = a->position.y;
  UnduCheck(&at, &move, &q);
  s.under_at = a->position;
  return q.attr[0];
}

// The point 0.41 back from the ladder, where the climber's ground is.
ZglVector behind(const sActor *a, u32 side) {
  return ZglVector{a->position.x - AdjTable_X[side], a->position.y, a->position.z - AdjTable_Z[side], 1.0f};
}

// The mask keeps the side within the four-entry tables it indexes.
u32 side_of(u8 n) { return GameLoopState.ladderSide[n % GAME_LADDERS] & 3; }

bool map_reset() { return GameLoopState.flags & GAME_FLAG_MAP_RESET; }

// Puts the climber's height in the middle and spaces the others 0.7 apart: at height 2.0 the
// neighbours are 2.7 and 1.3. Entry 0 is not written, which is why On_Ladder stops stepping down
// at 1.
void build_rungs(f32 height) {
  NowLadderStep = LADDER_MIDDLE_RUNG;
  LadderStep[LADDER_MIDDLE_RUNG] = height;
  for (int i = 1; i < LADDER_MIDDLE_RUNG; ++i) {
    LadderStep[LADDER_MIDDLE_RUNG + i] = height + RUNG * (f32)i;
    LadderStep[LADDER_MIDDLE_RUNG - i] = height - RUNG * (f32)i;
  }
}

// The climber's vertical and lateral wish: the stick beyond its dead zone,
// else the direction buttons (the last pressed of UP, DOWN, LEFT, RIGHT).
void ladder_input(u32 side, f32 *v, f32 *a) {
  *v = *a = 0.0f;
  if (GameLoopState.flags & GAME_FLAG_PLAYER_LOCK) return;
  const sPadData &pad = PadData[0];
  const s32 x = pad.stick[ZGL_PAD_LX], y = pad.stick[ZGL_PAD_LY];
  // A deflection of 31 still counts as none; 100 gives 0.06.
  const f32 sx = (x < -STICK_DEAD || x > STICK_DEAD) ? (f32)x * STICK_SCALE : 0.0f;
  const f32 sy = (y < -STICK_DEAD || y > STICK_DEAD) ? (f32)y * STICK_SCALE : 0.0f;
  // Any stick movement beyond the dead zone overrides the buttons.
  if (sx != 0.0f || sy != 0.0f) {
    // Which way climbs depends on the side: up on the stick for side 0, right for side 1 and left
    // for the others.
    switch (side) {
      case 0: *v = -sy, *a = sx; break;
      case 1: *v = sx, *a = sy; break;
      default: *v = -sx, *a = sy; break;
    }
    return;
  }
  // Per side: v and a of UP, DOWN, LEFT, RIGHT; south ladders have none.
  struct Press {
    f32 v, a;
  };
  static const Press PRESS[4][4] = {
      {{0.05f, 0}, {-0.05f, 0}, {0, -0.025f}, {0, 0.025f}},
      {{0, -0.05f}, {0, 0.05f}, {-0.025f, 0}, {0.025f, 0}},
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {{0, -0.05f}, {0, 0.05f}, {0.025f, 0}, {-0.025f, 0}},
  };
  static const u16 BUTTONS[4] = {ZGL_PAD_UP, ZGL_PAD_DOWN, ZGL_PAD_LEFT, ZGL_PAD_RIGHT};
  const u16 held = pad.word1.held;
  for (int b = 0; b < 4; ++b)
    if (held & BUTTONS[b]) *v = PRESS[side][b].v, *a = PRESS[side][b].a;
}

void debug_text(const sActor *a, const LadderClimb &c, u32 side, f32 v, f32 lateral, f32 g, f32 top) {
  zglFontDebugPrintf(4, 2, "NUM = %3d,%3d,%8f", c.number, side, GameLoopState.ladderHeight[c.number]);
  zglFontDebugPrintf(4, 10, "XYZ = %4f,%4f,%4f", side == 0 ? lateral : 0.0f, v, side == 0 ? 0.0f : lateral);
  zglFontDebugPrintf(4, 18, "HEI = %4f<%4f<%4f", g, a->position.y, top);
  zglFontDebugPrintf(4, 26, "LIM = %4f<%4f<%4f", c.extent_min, a->position.x, c.extent_max);
  for (int i = 0; i < LADDER_RUNGS; ++i)
    if (LadderStep[i] != UNWRITTEN)
      zglFontDebugPrintf(176, 120 - (i - LADDER_MIDDLE_RUNG) * 8, "%3d:%8f", i, LadderStep[i]);
}

// The start of a move onto the ground beside or below the ladder.
void getting_off(sActor *a, LadderClimb &c, f32 end_y) {
  c.start = a->position;
  c.end.y = end_y;
  c.end.w = 1.0f;
  c.move_length = MOVE_FRAMES;
  c.move_counter = 0;
  state_of(a) = LADDER_GETTING_OFF;
  zglSoundEffectStopDirect(SE_RUNG);
  a->anim.step = 1.0f / 30.0f;
}

// A sideways exit onto an arrival cell 0.8 beside the ladder, at a height
// the climber can step onto: true when the move off has begun.
bool side_exit(sActor *a, LadderClimb &c, u32 side, f32 lateral) {
  const f32 dir = lateral < 0.0f ? -1.0f : 1.0f;
  const bool along_x = side == 0;
  // Starts from the ground 0.41 behind the climber, since the climber itself is placed past the
  // ladder strip.
  ZglVector probe = behind(a, side);
  (along_x ? probe.x : probe.z) += EXIT_PROBE * dir;
  if (Get_Arrival(attr_at(probe)) < 0) return false;
  const f32 hp = ground_at(probe), y = a->position.y;
  // On the sides other than 0, a negative lateral wish may also step up by as much as 0.5.
  const f32 low = (side != 0 && lateral < 0.0f) ? hp - 0.5f : hp;
  // With the cell at 2.0, heights from 2.0 (or 1.5 with the allowance) up to just under 3.0 can
  // leave.
  if (!(y >= low && y < hp + 1.0f)) return false;
  // The landing point is the probed cell moved 0.15 further out, so the climber ends well inside
  // it.
  c.end = probe;
  (along_x ? c.end.x : c.end.z) += EXIT_BEYOND * dir;
  enepc[a->slot % ENEPC_COUNT].look_at = nullptr;
  if (side == 0) {
    ACT_setMotion2(a, lateral < 0.0f ? MOTION_SIDE_B : MOTION_SIDE_A, 0);
  } else if (side == 1) {
    ACT_setMotion2(a, lateral < 0.0f ? MOTION_SIDE_B : MOTION_SIDE_A, 8);
  } else {
    ACT_setMotion2(a, lateral < 0.0f ? MOTION_SIDE_A : MOTION_SIDE_B, 8);
  }
  getting_off(a, c, hp);
  return true;
}

}  // namespace

extern "C" {

f32 LadderStep[LADDER_RUNGS];
s16 NowLadderStep;

// Only exact multiples count: 0x120000 is ladder 2, while 0x120001 gives -1.
s32 Get_Ladder(u32 w) {
  if (w < LADDER_CODE || w >= LADDER_CODE + GAME_LADDERS * CODE_STEP || (w & (CODE_STEP - 1))) return -1;
  return (s32)((w - LADDER_CODE) / CODE_STEP);
}

// The result, 0 to 3, indexes ARRIVAL_PROBE.
s32 Get_Arrival(u32 w) {
  if (w < ARRIVAL_CODE || w >= ARRIVAL_CODE + 4 * CODE_STEP || (w & (CODE_STEP - 1))) return -1;
  return (s32)((w - ARRIVAL_CODE) / CODE_STEP);
}

// Walks until it has been on a ladder cell and then left it, and steps back once, so out is the
// last point on the strip. The start may lie before the strip. If no far edge turns up within the
// step limit, out gets the starting x and z back.
void Get_LadderID_Limit(const ZglVector *from, ZglVector *out, f32 dx, f32 dz) {
  *out = *from;
  bool seen = false;
  for (s32 i = 0; i < LIMIT_STEPS; ++i) {
    out->x += dx;
    out->z += dz;
    const bool on = Get_Ladder(Get_Attr_NU(out, 0, 0)) >= 0;
    if (on) {
      seen = true;
    } else if (seen) {
      out->x -= dx;
      out->z -= dz;
      return;
    }
  }
  out->x = from->x;
  out->z = from->z;
}

// The starting point itself is tested first. On 0, out has been moved past the last point tested.
s32 Get_ArrivalID_First(const ZglVector *position, ZglVector *out, f32 dx, f32 dz) {
  *out = *position;
  for (s32 i = 0; i < ARRIVAL_STEPS; ++i) {
    if (Get_Arrival(attr_at(*out)) >= 0) return 1;
    out->x += dx;
    out->z += dz;
  }
  return 0;
}

// Ladder numbers are 1-based here but 0-based in the arrays and in the ground codes.
void Map_Command_Ladder(s32 n, s32 side, s32 value, s32 bottom_exit) {
  if (n < 1 || n > GAME_LADDERS || side < 0 || side > 3) {
    pc_log("field: Map_Command_Ladder: ladder %d side %d refused (ladders 1-%d, sides 0-3)", n, side, GAME_LADDERS);
    return;
  }
  sGameLoopState &g = GameLoopState;
  g.ladderSide[n - 1] = (u8)side;
  // The value is in hundredths: 350 stores a height of 3.5, measured from the ground behind the
  // climber.
  g.ladderHeight[n - 1] = (f32)value / 100.0f;
  g.ladderBottomExit[n - 1] = (u8)bottom_exit;
}

// Returns 0 with no state changed when there is nothing to climb here, or 1 once a climb has
// begun.
s32 Ready_Ladder(sActor *a) {
  if (!s.rungs_set) rungs_unwritten();
  LadderClimb &c = climb_of(a);
  const u32 w = attr_under(a);
  s32 n = Get_Ladder(w);
  // Standing on the ladder's own cell means getting on from the bottom.
  if (n >= 0) {
    c.start = c.end = a->position;
    c.from_bottom = 1;
  } else {
    // On an arrival cell the ladder must lie 0.8 away in the direction the code gives, otherwise
    // no climb starts.
    const s32 k = Get_Arrival(w);
    if (k < 0) return 0;
    ZglVector p = a->position;
    p.x += ARRIVAL_PROBE[k][0];
    p.z += ARRIVAL_PROBE[k][1];
    n = Get_Ladder(attr_at(p));
    if (n < 0) return 0;
    c.start = a->position;
    c.end = p;
    c.from_bottom = 0;
  }
  c.move_length = MOVE_FRAMES;
  const u32 side = side_of((u8)n);
  c.angle = FACING[side];
  // Only the goal is set; Ladder_Main turns the actor toward it bit by bit.
  field_area(a).target_angle = c.angle;
  state_of(a) = LADDER_READY;
  ACT_setMotion2(a, MOTION_IDLE, 9);
  ZglVector q = c.end, e;
  q.y = ground_at(c.end);
  Get_LadderID_Limit(&q, &e, STRIP_WALK[side][0], STRIP_WALK[side][1]);
  c.end = e;
  // The height to grab is chosen among levels 0.7 apart, counted from the ground at the strip's
  // end.
  c.end.y = Get_Multi_Max_Under(ground_at(e), RUNG, a->position.y + RUNG_REACH);
  c.move_counter = 0;
  c.number = (u8)n;
  // Centred on the strip, 0.4 past its far end; south ladders stay put.
  ZglVector lo, hi;
  if (side == 0) {
    // Searches both ways from the strip's far end, so the midpoint of the two limits is the
    // ladder's centre line.
    Get_LadderID_Limit(&e, &lo, -STRIP_STEP, 0.0f);
    Get_LadderID_Limit(&e, &hi, STRIP_STEP, 0.0f);
    c.extent_min = lo.x, c.extent_max = hi.x;
    c.end.x = (lo.x + hi.x) * 0.5f;
    c.end.z -= PAST_STRIP;
  } else if (side == 1 || side == 3) {
    Get_LadderID_Limit(&e, &lo, 0.0f, -STRIP_STEP);
    Get_LadderID_Limit(&e, &hi, 0.0f, STRIP_STEP);
    c.extent_min = lo.z, c.extent_max = hi.z;
    c.end.z = (lo.z + hi.z) * 0.5f;
    c.end.x += side == 1 ? PAST_STRIP : -PAST_STRIP;
  }
  a->anim.step = 1.0f / 30.0f;
  // Counts the first waiting frame within this same call.
  Fly_to_Ladder(a);
  return 1;
}

void Fly_to_Ladder(sActor *a) {
  LadderClimb &c = climb_of(a);
  u8 &state = state_of(a);
  if (state == LADDER_READY) {
    // Twelve calls pass here, including the one from Ready_Ladder, giving the actor time to turn
    // before the move starts.
    if (c.move_counter < READY_FRAMES) {
      ++c.move_counter;
      return;
    }
    // The counter is used again, now for progress along the move.
    c.move_counter = 0;
    field_area(a).target_angle = c.angle;
    const u32 side = side_of(c.number);
    u32 m = MOTION_ON_UPPER;
    // The motion depends on where the climber comes from: the bottom, or an arrival cell lower or
    // higher than the end point. Side 0 decides this by x, sides 1 and 3 by height.
    if (c.from_bottom)
      m = MOTION_FROM_BOTTOM;
    else if (side == 0)
      m = c.start.x > c.end.x ? MOTION_ON_LOWER : MOTION_ON_UPPER;
    else if (side != 2)
      m = c.end.y > c.start.y ? MOTION_ON_LOWER : MOTION_ON_UPPER;
    ACT_setMotion2(a, m, 8);
    state = LADDER_MOVING_ON;
    return;
  }
  // Evaluated for counts 0 to 13, so the last call lands exactly on the end point.
  Get_MiddlePoint_Parabora(&c.start, &c.end, c.move_counter, c.move_length, 0.0f, &a->position);
  if (c.move_counter < c.move_length) {
    ++c.move_counter;
    return;
  }
  c.move_counter = -1;
  state = LADDER_HOLD;
  c.exit_counter = EXIT_FRAMES;
  ACT_setMotion2(a, MOTION_CLIMB, 8);
  a->anim.step = 1.0f / 30.0f;
  const f32 g = ground_at(behind(a, side_of(c.number)));
  // Someone coming from the bottom, or who would end below the ground, is put on the ground.
  if (g > a->position.y || c.from_bottom) a->position.y = g;
  // Has to follow the correction above, because the rungs are measured from the final height.
  build_rungs(a->position.y);
}

void On_Ladder(sActor *a) {
  LadderClimb &c = climb_of(a);
  u8 &state = state_of(a);
  sEnepc &rec = enepc[a->slot % ENEPC_COUNT];
  const sGameLoopState &gs = GameLoopState;
  const u8 n = c.number % GAME_LADDERS;
  const u32 side = side_of(n);
  const ZglVector back = behind(a, side);
  const f32 g = ground_at(back);
  a->ground.height = g;
  // The stored height counts from the ground behind the ladder, not from the map's origin.
  const f32 top = gs.ladderHeight[n] + g;
  f32 v, lateral;
  ladder_input(side, &v, &lateral);
  debug_text(a, c, side, v, lateral, g, top);

  if (state == LADDER_STEP_UP || state == LADDER_STEP_DOWN) {
    const bool up = state == LADDER_STEP_UP;
    if (++c.rung_counter > RUNG_FRAMES - 1) state = LADDER_HOLD;
    // The difference to the interpolated height, not a speed: going from 2.0 to 2.7, count 5 aims
    // at about 2.23 and count 15 at 2.7 exactly, so no error builds up over many rungs.
    v = c.rung_from + (c.rung_to - c.rung_from) * (f32)c.rung_counter / (f32)RUNG_FRAMES - a->position.y;
    rec.look_point = ZglVector{back.x, a->position.y + (up ? 2.0f : -2.0f), back.z, 1.0f};
    rec.look_at = &rec.look_point;
  } else {
    c.rung_counter = 0;
    rec.look_at = nullptr;
    if (v == 0.0f) zglSoundEffectStopDirect(SE_RUNG);
    // The counter starts at 20, so the first three calls after getting on start no rung step.
    if (c.exit_counter > NO_STEP_ABOVE) v = 0.0f;
    if (v < 0.0f) {
      // Without a bottom exit, a step down that would reach the ground is not started.
      if (g >= a->position.y - RUNG && !gs.ladderBottomExit[n]) return;
      // The rung table ends at 1: a step past it is not started.
      if (NowLadderStep - 1 < 1) return;
      zglSoundEffectNormalDirect(SE_RUNG);
      c.rung_from = a->position.y;
      state = LADDER_STEP_DOWN;
      c.rung_to = LadderStep[--NowLadderStep];
      ACT_setMotion(a, MOTION_CLIMB);
      // The step begins moving on the next call; this one only sets it up.
      v = 0.0f;
    } else if (v > 0.0f) {
      // Less than a rung below the top the script takes over: with the top at 5.0, a climber at
      // 4.5 calls it instead of stepping. Unless the script resets the map, the state stays as it
      // is and the call repeats while up is held.
      if (a->position.y + RUNG >= top) {
        field_call_method_i("HashigoTop", n);
        if (map_reset()) state = LADDER_SCRIPT_END;
        return;
      }
      if (NowLadderStep + 1 > LADDER_RUNGS - 2) return;
      zglSoundEffectNormalDirect(SE_RUNG);
      c.rung_from = a->position.y;
      state = LADDER_STEP_UP;
      c.rung_to = LadderStep[++NowLadderStep];
      ACT_setMotion(a, MOTION_UP);
      v = 0.0f;
    }
  }
  // Calls that returned above do not count down.
  if (c.exit_counter > 0) --c.exit_counter;
  const f32 h = a->position.y + v;
  if (h > top) {
    a->position.y = top;
    return;
  }
  // The climbing motion follows the rung step.
  a->anim.step = 0.0f;
  // The motion time follows the rung counter, with automatic stepping off, so hands and feet keep
  // to the rungs.
  a->anim.time = (a->anim.end - a->anim.start) * (f32)c.rung_counter / (f32)RUNG_FRAMES;
  if (g > h && gs.ladderBottomExit[n] == 1) {
    field_call_method_i("HashigoBottom", n);
    // The script may have started a map change, in which case the move off must not begin.
    if (map_reset()) {
      state = LADDER_SCRIPT_END;
      return;
    }
    a->position.y = g;
    // Copied after the height correction, then moved 0.91 away from the ladder, so the move off is
    // level.
    c.end = a->position;
    if (side == 0) c.end.z += BOTTOM_BACK;
    else if (side == 1) c.end.x -= BOTTOM_BACK;
    else if (side == 3) c.end.x += BOTTOM_BACK;
    ACT_setMotion2(a, MOTION_OFF_BOTTOM, 8);
    getting_off(a, c, g);
    return;
  }
  a->position.y = h;
  if (side == 2) a->position.z += lateral;
  // Leaving sideways is held back until the exit counter has run out, so a direction still held
  // from getting on does not take the climber straight off again.
  if (c.exit_counter != 0 || lateral == 0.0f) return;
  side_exit(a, c, side, lateral);
}

void Get_Off_Ladder(sActor *a) {
  LadderClimb &c = climb_of(a);
  // Counted before use, so 13 calls reach the end point exactly.
  ++c.move_counter;
  Get_MiddlePoint(&c.start, &c.end, c.move_counter, c.move_length, &a->position);
  a->position.w = 1.0f;
  if (c.move_counter >= c.move_length) {
    c.move_counter = -1;
    state_of(a) = LADDER_OFF;
    ACT_setMotion2(a, MOTION_IDLE, 8);
    // The move set the position without following the ground, so the player's ground query is
    // asked to scan again.
    if (sActor *p = GameLoopState.player) p->ground.flags |= UNDU_SCAN_ONCE;
    GameLoopState.cameraFlags |= 0x20;
  }
  a->anim.step = 1.0f / 30.0f;
}

// Returns 0 when the actor is not climbing and 1 when the ladder code has handled it for this
// call.
s32 Ladder_Main(sActor *a) {
  // Only the slots with a record can climb.
  if (!a || a->slot >= ENEPC_COUNT) return 0;
  const u8 before = state_of(a);
  s32 owned = -1;
  // Runs in every state, even on a call that finds no ladder.
  a->rotation[1] = Get_Cursol_by_Reduce_Speed_Angle_Loop(a->rotation[1], field_area(a).target_angle, TURN_DIVISOR);
  switch (before) {
    case LADDER_READY:
    case LADDER_MOVING_ON: Fly_to_Ladder(a); break;
    case LADDER_HOLD:
    case LADDER_STEP_UP:
    case LADDER_STEP_DOWN: On_Ladder(a); break;
    case LADDER_GETTING_OFF: Get_Off_Ladder(a); break;
    // Also reached after LADDER_OFF and LADDER_SCRIPT_END, so a new climb can begin from either.
    default: owned = Ready_Ladder(a);
  }
  // The periodic field line is too seldom for the short states.
  if (state_of(a) != before && field_log_on())
    pc_log("field: ladder %u state %u at (%.3f, %.3f, %.3f)", (unsigned)climb_of(a).number, (unsigned)state_of(a),
           a->position.x, a->position.y, a->position.z);
  // A call that looked for a ladder ends here; the matrix and motion are updated only while a
  // climb is already under way.
  if (owned >= 0) return owned;
  field_actor_matrix(a);
  ACT_updateMotion(a);
  return 1;
}

}  // extern "C"

// Cleared flags make the next look under the feet scan afresh instead of walking on from the old
// triangle.
void ladder_reset(void) { s.under.flags = 0; }

// An actor that is null or has no record reads as state 0.
u8 ladder_state(const sActor *a) { return a && a->slot < ENEPC_COUNT ? enepc[a->slot].ladder_state : 0; }

const LadderClimb *ladder_climb_for_tests(const sActor *a) { return a ? &climb_of(a) : nullptr; }
