// Ladders the map marks on its ground: walking onto a ladder's strip, or
// onto an arrival cell that faces one, starts a climb; the climber moves
// rung by rung and leaves sideways, at the bottom or through the map
// script's "HashigoTop" and "HashigoBottom".
#pragma once
#include "game1/engine/math.h"

struct sActor;

constexpr int LADDER_RUNGS = 127;
constexpr int LADDER_MIDDLE_RUNG = 63;

// The climber's ladder state (the slot record's ladder state).
enum : u8 {
  LADDER_OFF = 0,
  LADDER_READY = 1,      // 12 frames of the idle motion
  LADDER_MOVING_ON = 3,  // 13 steps onto the ladder
  LADDER_HOLD = 4,
  LADDER_STEP_UP = 5,    // one rung, 15 frames
  LADDER_STEP_DOWN = 6,
  LADDER_GETTING_OFF = 7,  // 13 steps
  LADDER_SCRIPT_END = 8,   // the map script took the climber away
};

extern "C" {
// Rung heights around the arrival height (rung 63) and the rung stood on.
extern f32 LadderStep[LADDER_RUNGS];
extern s16 NowLadderStep;

// One frame of ladder handling: 1 while the actor is on a ladder or
// getting on or off (it owns the actor then), else 0.
s32 Ladder_Main(sActor *actor);
// Starts a climb when the ground under the actor asks for one: 1 started.
s32 Ready_Ladder(sActor *actor);
void Fly_to_Ladder(sActor *actor);
void On_Ladder(sActor *actor);
void Get_Off_Ladder(sActor *actor);
// Ladder n (0-15) of a strip's attribute word 0, or -1.
s32 Get_Ladder(u32 word);
// Arrival kind k (0-3) of an arrival cell's attribute word 0, or -1.
s32 Get_Arrival(u32 word);
// From `from`, steps of (dx, dz) to the last point of the ladder strip.
void Get_LadderID_Limit(const ZglVector *from, ZglVector *out, f32 dx, f32 dz);
// From `position`, steps of (dx, dz) to the first arrival cell: 1 found
// within 256 steps (out is there), else 0.
s32 Get_ArrivalID_First(const ZglVector *position, ZglVector *out, f32 dx, f32 dz);
// The script's ladder n (1-16): its side (0-3), its height in hundredths
// of a metre and whether it may be left at the bottom.
void Map_Command_Ladder(s32 n, s32 side, s32 value, s32 bottom_exit);
}

// Forgets the ground under the climber (the field's start, a new map).
void ladder_reset(void);
// The ladder state of the actor's slot (0 for slots without a record).
u8 ladder_state(const sActor *actor);

// What the climber record holds, for the tests and the field log.
struct LadderClimb {
  ZglVector start, end;
  s16 move_counter, move_length;
  f32 extent_min, extent_max;
  f32 rung_from, rung_to;
  s16 rung_counter, exit_counter;
  u8 number, from_bottom;
  f32 angle;
};
const LadderClimb *ladder_climb_for_tests(const sActor *actor);
