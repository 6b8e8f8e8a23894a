// Script-driven enemy commands: the queue the scripts fill, run once a
// frame by the enemy's update, the timed moves and turns they start, and
// what a talk does to the character.
#include <algorithm>
#include <cmath>

#include "common/field/geometry.h"
#include "game1/actors/actor.h"
#include "game1/field/actor_look.h"
#include "game1/field/enepc.h"
#include "game1/field/enepc_internal.h"
#include "game1/field/geometry.h"
#include "game1/field/ladder.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kFrame = 1.0f / 30.0f;
// Stands in freeze_rate when no animation step was saved, so that leaving the mode doesn't
// overwrite the current one.
constexpr f32 kNothingSaved = -1000.0f;
constexpr u32 kMotionScript = 0x8000;  // the motion number's script bit
constexpr u32 kMotionBlend = 1, kMotionLoop = 8, kNextFlags = 9;
constexpr s32 kPlayerId = 100;  // a script's name for the player
constexpr u32 kReactScripted = 0x10000;  // a scripted move or turn runs
constexpr u32 kNoFall = 0x40000000u | 0x80000000u;
constexpr s32 kTalkMotion = 3;

enum : u8 { kFree = 0, kActionGravity = 1, kFrozen = 2, kSequence = 3 };

struct CommandState {
  bool told_count, told_mode;
};
CommandState cs;

// n = 0 sets, 1 clears, 2 toggles.
template <typename T>
void set_toggle(T &v, s32 n) {
  if (n == 0) v = 1;
  else if (n == 1) v = 0;
  else if (n == 2) v = v ? 0 : 1;
}

sActor *player() { return GameLoopState.player; }

}  // namespace

extern "C" {

void Start_Enemy_Command(sActor *a) {
  if (!enemy_record(a)) return;
  EnemyCommands &q = enemy_commands(a);
  s32 n = q.count;
  // Emptied before anything runs, so each batch runs once and a count set by a script during a
  // command isn't wiped afterwards. A negative count is dropped here as well.
  q.count = 0;
  if (n <= 0) return;
  if (n > ENEPC_COMMANDS) {
    if (!cs.told_count)
      pc_log("field: enemy %d has %d commands queued; the first %d run", a->slot, n, ENEPC_COMMANDS);
    cs.told_count = true;
    n = ENEPC_COMMANDS;
  }
  for (s32 i = 0; i < n; ++i) {
    // Arguments are stored by column: arg[0] holds the first argument of all the commands, arg[1]
    // the second.
    const s32 a1 = q.arg[0][i], a2 = q.arg[1][i], a3 = q.arg[2][i], a4 = q.arg[3][i], a5 = q.arg[4][i];
    switch (q.code[i]) {
      case 0: Enemy_Command_Motion(a, a1, 0, -1, -1, 0, 100); break;
      case 1: Enemy_Command_Motion(a, a1, 1, -1, -1, 0, 100); break;
      case 2: Enemy_Command_Motion(a, a1, 0, a2, a3, a4, a5); break;
      case 3: Enemy_Command_Motion(a, a1, 1, a2, a3, a4, a5); break;
      case 4: Enemy_Command_Freeze(a, a1); break;
      case 5: Enemy_Command_Turn(a, a1); break;
      case 6: Enemy_Command_Type(a, a1); break;
      case 7: Enemy_Command_Code(a, a1); break;
      case 8: Enemy_Command_Target(a, a1); break;
      case 9: Enemy_Command_LookAt(a, a1); break;
      case 10: Enemy_Command_Scale(a, a1, a2); break;
      case 11: Enemy_Command_Action(a, a1, a2, a3); break;
      case 12: Enemy_Command_Light(a, a1); break;
      case 13: Enemy_Command_Stop_FreeFall(a, a1); break;
      case 14: Enemy_Command_Encount(a, a1); break;
      // Scripts give x, z and then the frames, while the function takes the frames first; the
      // turns below are reordered likewise.
      case 15: Enemy_Command_Sac_Move(a, a3, a1, a2); break;
      case 16:
      case 17:
      // The code itself carries the axis: 16, 17 and 18 give 0, 1 and 2.
      case 18: Enemy_Command_Sac_Turn(a, a3, a1, a2, q.code[i] - 16); break;
      case 19: Map_Command_Ladder(a1, a2, a3, a4); break;
      default: break;
    }
  }
}

// start and end are in frames at 30 a second, -1 leaving the motion's own; speed is a percentage.
// Start 45 becomes 1.5 seconds, and speed 50 a step of 1/60.
void Enemy_Command_Motion(sActor *a, s32 motion, s32 loop, s32 start, s32 end, s32 no_blend, s32 speed) {
  if (!a) return;
  u32 flags = loop ? kMotionLoop : 0;
  if (!no_blend) flags |= kMotionBlend;
  ACT_setMotion2(a, (u32)motion | kMotionScript, flags);
  if (!loop) {
    // A motion that doesn't loop needs a successor: motion 0 is queued, with flags that blend and
    // loop it.
    a->anim.queued = 0;
    a->anim.queued_flags = kNextFlags;
  }
  // Set after ACT_setMotion2, so the script's rate and range apply to the motion just started.
  a->anim.step = (f32)speed / 100.0f * kFrame;
  if (start != -1) a->anim.start = a->anim.time = (f32)start / 30.0f;
  if (end != -1) a->anim.end = (f32)end / 30.0f;
}

// Switches between free running and the three kinds of script control, saving the animation step
// on the way in and restoring it on the way out. Asking for the current mode does nothing, so a
// second freeze can't save the 0 step of the first.
void Enemy_Command_Freeze(sActor *a, s32 mode) {
  sEnepc *e = enemy_record(a);
  if (!e || mode == e->control) return;
  if (mode < kFree || mode > kSequence) {
    if (!cs.told_mode) pc_log("field: freeze mode %d is none of 0-3; enemy %d is left as it is", mode, a->slot);
    cs.told_mode = true;
    return;
  }
  // One kind of script control is left through free control only.
  if (e->control != kFree && mode != kFree) return;
  switch (mode) {
    case kFrozen:
      e->freeze_rate = a->anim.step;
      a->anim.step = 0.0f;
      break;
    case kSequence:
      e->freeze_rate = a->anim.step;
      a->anim.step = kFrame;
      break;
    // This mode leaves the animation running, so there is no step to give back later.
    case kActionGravity: e->freeze_rate = kNothingSaved; break;
    default:
      if (e->freeze_rate != kNothingSaved) a->anim.step = e->freeze_rate;
      break;
  }
  e->control = e->freeze = e->command = (u8)mode;
}

void Enemy_Command_Turn(sActor *a, s32 n) {
  if (sEnepc *e = enemy_record(a)) set_toggle(e->turn_lock, n);
}

void Enemy_Command_Light(sActor *a, s32 n) {
  if (sEnepc *e = enemy_record(a)) set_toggle(e->light_flag, n);
}

void Enemy_Command_Type(sActor *a, s32 type) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  e->behaviour = (u8)type;
  Enemy_Pause(a);
}

// Runs the whole of Enemy_Init again: the state restarts and the script's Final_init is called
// once more, while an existing route stays.
void Enemy_Command_Code(sActor *a, s32 preset) {
  if (!enemy_record(a)) return;
  enemy_params(a).preset = preset;
  Enemy_Init(a);
}

// An unknown number, or a missing player, leaves the old target in place.
void Enemy_Command_Target(sActor *a, s32 n) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  if (n == kPlayerId) {
    if (player()) e->target_slot = player()->slot;
    return;
  }
  const s32 slot = Get_ActorNumber(n);
  if (slot >= 0) e->target_slot = (s16)slot;
}

void Enemy_Command_LookAt(sActor *a, s32 n) {
  if (!enemy_record(a)) return;
  if (n == -1) {
    Actor_LookAt_Release(a, 2);
    return;
  }
  sActor *who = nullptr;
  if (n == kPlayerId) {
    who = player();
  } else {
    const s32 slot = Get_ActorNumber(n);
    // A record can still carry the script number while its actor slot is empty, so the id is
    // tested too.
    if (slot >= 0 && actor[slot].id) who = &actor[slot];
  }
  if (!who) return;
  if (Actor_LookAt_Set(a, 2, &who->position)) actor_look_set_target(a, who->slot);
}

// With frames, only the start and the goal are recorded and a->scale isn't touched here. Without,
// the scale is set at once and the -1 step ends a change still running. 150 percent gives 1.5.
void Enemy_Command_Scale(sActor *a, s32 percent, s32 frames) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  const f32 to = (f32)percent / 100.0f;
  if (frames > 0) {
    e->scale_start = e->scale;
    e->scale_target = to;
    e->scale_step = 0;
    e->scale_length = (s16)frames;
    return;
  }
  e->scale = e->scale_start = e->scale_target = to;
  e->scale_step = -1;
  a->scale = {to, to, to, 1.0f};
  ACT_setMotion(a, a->anim.motion);
}

// Points are numbered as in the record's route, after any doubling. There must be a route already,
// so this works only once Enemy_Init has copied one. When the point's places are all taken the
// action is dropped.
void Enemy_Command_Action(sActor *a, s32 point, s32 code, s32 parameter) {
  sEnepc *e = enemy_record(a);
  if (!e || point < 0 || point >= e->route_count || point >= ENEPC_SPLINE_MAX) return;
  for (s32 k = 0; k < ENEPC_ACTIONS; ++k) {
    if (e->action_code[point][k] != -1) continue;
    e->action_code[point][k] = (s16)code;
    e->action_param[point][k] = (s16)parameter;
    EnemyParams &p = enemy_params(a);
    // Once a point has an action of its own, the periodic pauses and threats are switched off for
    // this enemy.
    p.pause_period = p.threat_period = 0;
    return;
  }
}

// 0 stops the fall and 1 allows it again; other values do nothing, so there is no toggle here as
// there is for turn and light.
void Enemy_Command_Stop_FreeFall(sActor *a, s32 n) {
  if (!enemy_record(a)) return;
  if (n == 0) a->flags |= kNoFall;
  else if (n == 1) a->flags &= ~kNoFall;
}

void Enemy_Command_Encount(sActor *a, s32 kind) { Check_Encount(a, 1, kind); }

void Enemy_Command_Sac_Move(sActor *a, s32 frames, s32 x, s32 z) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  if (frames > 0) {
    e->move_from = a->position;
    // The goal takes the present height, so a timed move runs level. Script_Action writes the
    // height too, and holds it for the whole move.
    e->move_to = {(f32)x, a->position.y, (f32)z, 1.0f};
    e->move_step = 0;
    e->move_length = (s16)frames;
    e->reaction |= kReactScripted;
    return;
  }
  a->position.x = (f32)x;
  a->position.z = (f32)z;
  e->move_step = -1;
}

// The angle is in degrees, and the sign of direction picks the way round, even if it is the longer
// one.
void Enemy_Command_Sac_Turn(sActor *a, s32 frames, s32 angle, s32 direction, s32 axis) {
  sEnepc *e = enemy_record(a);
  if (!e || axis < 0 || axis > 2) return;
  const f32 now = a->rotation[axis];
  f32 to = (f32)angle * kPi / 180.0f;
  // Shifts the goal by a full circle when it lies on the wrong side. From 90 degrees to 0 with
  // direction 1, the goal becomes 360 and the turn covers 270 degrees upwards.
  if (direction <= 0 && to > now) to -= 2.0f * kPi;
  if (direction > 0 && to < now) to += 2.0f * kPi;
  if (frames > 0) {
    e->turn_from = now;
    e->turn_to = to;
    e->turn_step = 0;
    e->turn_length = (s16)frames;
    e->reaction |= kReactScripted;
    return;
  }
  a->rotation[axis] = to;
  e->turn_step = -1;
  ene_target_angle(a) = to;
}

// The step advances before the point is taken, so the last frame of a
// move or turn stands on its end.
void Script_Action(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e || !(e->reaction & kReactScripted)) return;
  if (e->move_step != -1) {
    const s32 step = ++e->move_step;
    ZglVector at;
    // The step is capped at the length, so the point can't pass the goal.
    Get_MiddlePoint(&e->move_from, &e->move_to, std::min<s32>(step, e->move_length), e->move_length, &at);
    a->position.x = at.x;
    a->position.y = at.y;
    a->position.z = at.z;
    if (step >= e->move_length) {
      e->move_step = -1;
      // Starts the spline afresh from the point reached and the present heading, as the points in
      // it date from before the move.
      BSpline_Init(e->spline, &a->position, a->rotation[1]);
    }
  }
  if (e->turn_step != -1) {
    const s32 step = ++e->turn_step;
    // A length that is reached gives exactly 1, so the turn ends on turn_to without rounding. From
    // 0 to 90 degrees in 30 frames, step 15 gives 45.
    const f32 t = step >= e->turn_length ? 1.0f : (f32)step / (f32)e->turn_length;
    const f32 angle = e->turn_from + (e->turn_to - e->turn_from) * t;
    a->rotation[1] = angle;
    // The target angle moves along with the rotation, so the two agree at each step.
    ene_target_angle(a) = angle;
    if (step >= e->turn_length) e->turn_step = -1;
  }
}

// Each of the three effects hangs on its own script flag. After_Talk reads the flags again, so
// they must not change in between, or it would undo something that was never done.
void Before_Talk(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  const u32 f = field_words(a).script_flags;
  if (f & FIELD_SCRIPT_TALK_MOTION) {
    // Saved before the talk motion replaces it; After_Talk starts it again with blend and loop.
    e->talk_motion = a->anim.motion;
    ACT_setMotion2(a, Get_DefaultMotion(a, kTalkMotion), kMotionBlend);
    a->anim.queued = 0;
    a->anim.queued_flags = kNextFlags;
  }
  if (f & FIELD_SCRIPT_LOOK) Enemy_Command_LookAt(a, kPlayerId);
  if (f & FIELD_SCRIPT_FREEZE) Enemy_Command_Freeze(a, kActionGravity);
}

void After_Talk(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  const u32 f = field_words(a).script_flags;
  if (f & FIELD_SCRIPT_TALK_MOTION) ACT_setMotion2(a, (u32)e->talk_motion, kNextFlags);
  if (f & FIELD_SCRIPT_LOOK) Enemy_Command_LookAt(a, -1);
  if (f & FIELD_SCRIPT_FREEZE) Enemy_Command_Freeze(a, kFree);
}

// Returns the flag's bit in place, not 0 or 1; the record gets the 0 or 1. A null actor still gets
// the bit back.
u32 actTalkAfter(sActor *a) {
  After_Talk(a);
  const u32 bit = GameLoopState.flags & GAME_FLAG_TALK_FLAG;
  if (a && a->slot < ENEPC_COUNT) enepc[a->slot].talk_flag = bit ? 1 : 0;
  return bit;
}

u32 getScriptFlag(sActor *a) { return a ? field_words(a).script_flags : 0; }

}  // extern "C"
