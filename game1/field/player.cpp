/*
 * Runs the party leader's field frame, loads his files and resets his field state.
 * GameCfPlayerMove turns the pad into a target angle and speed through player_step, sets the
 * motion, keeps the move out of other actors and lets the ground query settle the position;
 * turning, look-at, light and shadow follow. The ground attributes found in one frame steer the
 * next one's speed, conveyor and footsteps. Scans use a mask of occupied slots, taken again after
 * a step that can change the actor table.
 */
#include "game1/field/player.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/field/geometry.h"
#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/actors/sequence.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/flags.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/field/actor_look.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/game_camera.h"
#include "game1/field/geometry.h"
#include "game1/field/ladder.h"
#include "game1/field/lights.h"
#include "game1/field/locator.h"
#include "game1/field/perception.h"
#include "game1/field/radar.h"
#include "game1/field/scene.h"
#include "game1/field/shoot.h"
#include "game1/field/uwamono.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "game1/stage/resource_internal.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/script_flags.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {
// Full scan at the next query, below only, wall class bit 0, band mode.
constexpr u16 PLAYER_GROUND_FLAGS = 0x1910;
constexpr size_t SEQUENCE_WORDS_CLEARED = 11 * sizeof(u32);

// Ground attribute word 0: speed by bits 28-29, conveyor by bits 24-27,
// slow ground bit 4.
const f32 GROUND_SPEED[4] = {1.0f, 2.0f, 0.5f, 3.0f};
constexpr u32 GROUND_SLOW = 0x10;
// The four attribute bits are +z, +x, -z and -x from the lowest up. Bits 9 (+z and -x) select row
// 7, {-1, 1}; opposed pairs such as 5 or 10 select row 0, no push.
const f32 CONVEYOR_DIR[9][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, -1}, {1, -1}, {-1, 0}, {-1, 1}, {-1, -1}};
// Bits 24-27 to a row of CONVEYOR_DIR; combinations not listed stand still.
const u8 CONVEYOR_INDEX[16] = {0, 1, 2, 3, 4, 0, 5, 0, 6, 7, 0, 0, 8, 0, 0, 0};
constexpr f32 ACTOR_TOUCH_HEIGHT = 1.9f;
constexpr f32 PI_F = 3.14159265f;

// The stick's direction (one of 16) and length, worked out again only when
// it moved: a held stick gives the same ones frame after frame.
struct StickPolar {
  s32 x = 0, y = 0;
  f32 direction = 0.0f, length = 0.0f;  // of (0, 0)
};
// The target facing's sine and cosine, worked out again only when it
// turned: it stays while the stick is held.
struct Heading {
  // The angle is compared by its bit pattern. 0 is also the pattern of angle 0.0, so `known` is
  // needed to tell an empty cache from a cached 0.0.
  u32 bits = 0;
  bool known = false;
  f32 sin = 0.0f, cos = 0.0f;
};
struct PlayerState {
  StickPolar stick;
  Heading heading;
};
PlayerState ps;
}  // namespace

extern "C" {

ZglVector EnemyTarget;
// Each threshold exists as float and integer: player_step compares the floats, player_motion the
// integers. Change them through GameCfPlayerMoveParamSet, which keeps the pairs in step.
f32 WALK_THRESHOLD_F = 32.0f, RUN_THRESHOLD_F = 96.0f, VECTOR_RATE = 0.0008f;
s32 WALK_THRESHOLD_I = 32, RUN_THRESHOLD_I = 96;

const s8 EfTab_Loop[GROUND_EFFECTS] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const s16 EfTab_Intr[GROUND_EFFECTS] = {5, 5, 13, 13, 5, 15, 5, 5, 5, 10, 5, 0, 0, 0, 0};
const s32 EfTab_Code[GROUND_EFFECTS] = {1492, 1493, 1494, 1555, 1416, 1554, 1627, 1724, 1746, 1658, 1726, 0, 0, 0, 0};

const f32 EfTab_Scal[GROUND_EFFECTS] = {4.0f, 4.0f, 8.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 0, 0, 0, 0};

void GameCfPlayerMoveInit(void) { GameCfPlayerMoveParamSet(32.0f, 96.0f, 0.0008f); }

void GameCfPlayerMoveParamSet(f32 walk, f32 run, f32 rate) {
  WALK_THRESHOLD_F = walk;
  WALK_THRESHOLD_I = (s32)walk;
  RUN_THRESHOLD_F = run;
  RUN_THRESHOLD_I = (s32)run;
  VECTOR_RATE = rate;
}

// Bit 15 must be set and bits 8-11 must be at least 1. For example 0x8300 gives (0x8300 - 0x8100)
// >> 8 = 2, while 0x8000 and 0x0300 give -1.
s32 Get_EffectCode(u32 attr) {
  const u32 bits = attr & 0x8F00;
  if (bits < 0x8100) return -1;
  const u32 code = (bits - 0x8100) >> 8;
  return code < GROUND_EFFECTS ? (s32)code : -1;
}

}  // extern "C"

// foot_counter counts calls since the last effect. With interval 5, a counter reset to -1 reaches
// 5 on the sixth call; creation sets it to 0, so the following effects come every fifth call. An
// interval of -1 never counts up and fires only while the counter is still -1, that is once after
// a reset.
EffectScheduler *ground_effect_step(sActor *a, s32 code, bool clear_ring) {
  FieldActorArea &f = field_area(a);
  constexpr u32 ring = sizeof f.foot_ring / sizeof f.foot_ring[0];
  if (code < 0 || code >= GROUND_EFFECTS) {
    if (clear_ring) {
      for (u32 &h : f.foot_ring) {
        if (h) sefDeleteEffectCf((void *)(uintptr_t)h);
        h = 0;
      }
    }
    f.foot_counter = -1;
    return nullptr;
  }
  bool due = false;
  if (EfTab_Intr[code] != -1) due = ++f.foot_counter >= EfTab_Intr[code];
  if (!due) due = f.foot_counter == -1;
  // Codes 11-14 have effect number 0: they count but create nothing.
  if (!due || !EfTab_Code[code]) return nullptr;
  EffectScheduler *e = (EffectScheduler *)sefCreateEffectCf(EfTab_Code[code], &a->position, nullptr);
  f.foot_ring[f.foot_index % ring] = (u32)(uintptr_t)e;
  // On failure neither the counter nor the index has moved on, so the next call tries again with
  // the same ring place.
  if (!e) return nullptr;
  e->actor = a;
  f.foot_counter = 0;
  f.foot_index = (u8)((f.foot_index + 1) % ring);
  return e;
}

f32 player_ground_speed(u32 attr) { return GROUND_SPEED[(attr >> 28) & 3]; }

PlayerConveyor player_ground_conveyor(u32 attr) {
  const u8 d = CONVEYOR_INDEX[(attr >> 24) & 0xF];
  return PlayerConveyor{CONVEYOR_DIR[d][0], CONVEYOR_DIR[d][1]};
}

bool player_ground_slow(u32 attr) { return attr & GROUND_SLOW; }

void player_describe(const sActor *a, char *out, size_t room) {
  // The text is ended before the null check, so a caller with room gets a valid, possibly empty
  // string.
  if (!room) return;
  out[0] = '\0';
  if (!a) return;
  sActor *p = const_cast<sActor *>(a);
  snprintf(out, room, ", speed %.4f, motion %u, ground 0x%08x, ladder %u", field_area(p).speed,
           (unsigned)(a->anim.motion & 0xFF), a->ground.attr[0], (unsigned)ladder_state(a));
}

namespace {
const StickPolar &polar(s32 x, s32 y) {
  StickPolar &p = ps.stick;
  if (x == p.x && y == p.y) return p;
  const f32 a = atan2f((f32)x, (f32)y);
  // Adding half a step before floorf rounds to the nearest multiple of pi/8. For x = 127, y = 0
  // the angle is pi/2, (pi/2 + pi/16) / (pi/8) = 4.5, floored to 4, which gives pi/2 again. Angle
  // 0 is the stick pulled down (+y).
  p = StickPolar{x, y, floorf((a + PI_F / 16.0f) / (PI_F / 8.0f)) * (PI_F / 8.0f), sqrtf((f32)(x * x + y * y))};
  return p;
}
}  // namespace

// Below the walk threshold the old target is returned, so he keeps his heading when the stick is
// let go. In camera mode 2 only pushing up (negative y) gives a positive deflection: pulling back
// or sideways alone neither walks nor turns him.
PlayerStep player_step(f32 facing, f32 target, s32 x, s32 y, bool camera2, f32 yaw, bool slow, bool walk, f32 mul) {
  f32 t, aim;
  if (camera2) {
    aim = facing - (f32)x * 0.001f;
    t = (f32)-y;
  } else {
    const StickPolar &p = polar(x, y);
    aim = p.direction + yaw;
    t = p.length;
  }
  // A full diagonal (127, 127) has length about 180; the cap at 128 keeps it from outrunning the
  // straight directions by more than a trace. With the initial rate the top speed is 128 * 0.0008
  // = 0.1024 times mul.
  f32 g = t < 128.0f ? t : 128.0f;
  if (g < WALK_THRESHOLD_F) return PlayerStep{target, 0, 0.0f};
  // Just under the run threshold: 95.9 becomes deflection 95, which player_motion still treats as
  // a walk.
  if (slow && g > RUN_THRESHOLD_F - 0.1f) g = RUN_THRESHOLD_F - 0.1f;
  // The walk button sets a fixed pace rather than a limit: 95.9 / 1.5 is about 63.9, so a light
  // push of 40 is raised to it and a full push lowered. It comes last and so replaces the slow
  // ground's value too.
  if (walk) g = (RUN_THRESHOLD_F - 0.1f) / 1.5f;
  return PlayerStep{aim, (s32)g, g * VECTOR_RATE * mul};
}

extern "C" {

s32 HitCheckActor(sActor *self) { return hit_check_actor(self, SLOTS_ALL); }

}  // extern "C"

// Actors are upright cylinders here: heights may differ by up to 1.9, and the radii are compared
// with the horizontal distance. Exact contact counts as a hit, and an actor with a radius below
// 0.01 blocks nobody.
s32 hit_check_actor(sActor *self, u64 slots) {
  if (!self) return -1;
  return slot_mask_find(slots, [self](s32 i) {
    const sActor &o = actor[i];
    // Hidden actors and those riding a parent (the leader's own face) are
    // no obstacle.
    if (&o == self || !CheckActorExist(&o)) return false;
    if (o.radius < 0.01f) return false;
    if (fabsf(o.position.y - self->position.y) > ACTOR_TOUCH_HEIGHT) return false;
    const f32 dx = o.position.x - self->position.x, dz = o.position.z - self->position.z;
    return self->radius + o.radius >= sqrtf(dx * dx + dz * dz);
  });
}

namespace {
constexpr u32 PLAYER_MOVING = 0x20;
constexpr u32 PLAYER_TRANSLUCENT = 0x800;
constexpr f32 PLAYER_GRAVITY = -0.05f;
constexpr f32 PLAYER_TURN_DIVISOR = 4.0f;
constexpr f32 PLAYER_STEP_CLEARANCE = 0.01f;
constexpr s32 SE_BURN = 0x10009, SE_ELEC = 0x10008;
constexpr s16 BLINK_GLOW_ABOVE = 18;
constexpr u32 BLINK_BLEND = 0x48;
constexpr u32 MOTION_IDLE = 0, MOTION_WALK = 1, MOTION_RUN = 3, MOTION_KEEP = 27, MOTION_FLAGS = 9;

const Heading &heading(f32 angle) {
  Heading &h = ps.heading;
  if (!h.known || h.bits != pc_f32_bits(angle)) h = Heading{pc_f32_bits(angle), true, zglSin(angle), zglCos(angle)};
  return h;
}

// Only ends things: the two looping alarm sounds and the discovery mark stop once no enemy in the
// mask gives their alarm. It needs the full mask of occupied slots.
void player_status_sounds(sGameLoopState &g, u64 slots) {
  const u32 alarms = enemy_alarms(slots);
  if (!(alarms & ENEMY_ALARM_BURN) && zglSoundEffectCheckID(SE_BURN)) zglSoundEffectStopDirect(SE_BURN);
  if (!(alarms & ENEMY_ALARM_ELEC) && zglSoundEffectCheckID(SE_ELEC)) zglSoundEffectStopDirect(SE_ELEC);
  if (!(alarms & ENEMY_ALARM_FOUND)) {
    if (g.discoveryMark) sefDeleteEffectCf((void *)(uintptr_t)(u32)g.discoveryMark);
    g.discoveryMark = 0;
  }
}

// After a battle the player glows, then blinks every other frame.
void player_blink(sActor *a) {
  s16 &n = field_area(a).blink;
  if (!n) return;
  // The count drops before the test. From 20 it gives 19 and 18, both glowing, then 17 plain, 16
  // glowing, and so on; reaching 0 clears the flag for good.
  if (--n <= 0) {
    a->flags &= ~PLAYER_TRANSLUCENT;
  } else if (!(n & 1) || n > BLINK_GLOW_ABOVE) {
    a->flags |= PLAYER_TRANSLUCENT;
    a->draw_flags |= 3;
    a->alpha[0] = BLINK_BLEND;
    a->alpha[1] = 0;
    a->filter[0] = 0.5f;
  } else {
    a->flags &= ~PLAYER_TRANSLUCENT;
  }
}

// A camera number outside the table gives yaw 0, so the stick then steers along the world axes.
f32 player_camera_yaw(const sGameLoopState &g) {
  const s32 d = g.cameraWork[1];
  return d >= 0 && d < CF_CAMERA_DEFINES ? CfCameraDefine[d].yaw : 0.0f;
}

// The left stick, overridden by the direction buttons; kept while an
// area-entered script runs.
void player_stick(sActor *a, const sGameLoopState &g, s32 *x, s32 *y) {
  const sPadData &pad = PadData[0];
  s32 sx = pad.stick_dz[ZGL_PAD_LX], sy = pad.stick_dz[ZGL_PAD_LY];
  const u16 held = pad.word1.held;
  // A button replaces only its own axis with full deflection, so the stick can still supply the
  // other one. Left wins over right, and up over down.
  if (held & ZGL_PAD_LEFT) sx = -127;
  else if (held & ZGL_PAD_RIGHT) sx = 127;
  if (held & ZGL_PAD_UP) sy = -127;
  else if (held & ZGL_PAD_DOWN) sy = 127;
  s8 *last = field_area(a).last_stick;
  // The stored values replace the buttons as well as the stick, so he walks on as in the last
  // frame that read the pad.
  if (g.flags & GAME_FLAG_ENTER_RUN) {
    sx = last[0];
    sy = last[1];
  } else {
    last[0] = (s8)sx;
    last[1] = (s8)sy;
  }
  *x = sx;
  *y = sy;
}

// True when enemies heard him run (they may have changed the table).
bool player_motion(sActor *a, s32 deflection, f32 speed, f32 mul, u64 slots) {
  const s32 d = deflection < 0 ? -deflection : deflection;
  if (d < WALK_THRESHOLD_I) {
    // Motion 27 is left to run while he stands; walking or running replaces it.
    if ((a->anim.motion & 0xFF) != MOTION_KEEP) ACT_setMotion2(a, MOTION_IDLE, MOTION_FLAGS);
    a->anim.step = 1.0f / 30.0f;
  } else if (d < RUN_THRESHOLD_I) {
    ACT_setMotion2(a, MOTION_WALK, MOTION_FLAGS);
    // Dividing by mul takes the ground's multiplier back out of the animation rate. Off a
    // conveyor, deflection 64 on double-speed ground gives speed 0.1024 and step 0.1024 * 0.5 / 2
    // = 0.0256, the same as on plain ground.
    a->anim.step = speed * 0.5f / mul;
  } else {
    ACT_setMotion2(a, MOTION_RUN, MOTION_FLAGS);
    a->anim.step = speed * 0.23333335f / mul;
    // Only running makes noise; the walk branch never asks the enemies' ears.
    return enemy_find_by_ear(a, slots) > 0;
  }
  return false;
}

void player_footsteps(sActor *a, u32 attr) {
  const s32 code = Get_EffectCode(attr);
  // Standing, only a loop ground is considered.
  if (fabsf(field_area(a).speed) <= 0.01f && !(code >= 0 && EfTab_Loop[code] == 1)) return;
  ground_effect_step(a, code, false);
}

// Out of the other actors: onto the contact circle, or no move at all.
void player_push_out(sActor *a, u64 slots, u64 units) {
  // Tries the whole horizontal step first and corrects it only if an actor is touched. The height
  // is left alone: frame_move.y is only summed here and applied by player_ground.
  a->frame_move.x += a->push.x;
  a->frame_move.z += a->push.z;
  a->frame_move.y += a->push.y;
  const ZglVector kept = a->position;
  a->position.x += a->frame_move.x;
  a->position.z += a->frame_move.z;
  hit_check_map_unit_with_nyuru(a, units);
  const s32 hit = hit_check_actor(a, slots);
  if (hit < 0) return;
  const sActor &o = actor[hit];
  // The angle must be taken from the attempted position, before the next line puts him back; it
  // decides where on the other actor's circle he ends up, which lets him slide round it.
  const f32 ang = Get_Angle(&a->position, &o.position);
  a->position = kept;
  // Touching counts as a hit, so without the clearance the new place could still collide with the
  // same actor and the check below would cancel the move.
  const f32 r = a->radius + o.radius + PLAYER_STEP_CLEARANCE;
  ZglVector p = kept;
  p.x = o.position.x - zglSin(ang) * r;
  p.z = o.position.z - zglCos(ang) * r;
  a->position = p;
  // The corrected place may lie in a second actor or a map unit; then he stays where he began.
  if (hit_check_actor(a, slots) >= 0 || hit_check_map_unit(a, units) >= 0) a->position = kept;
}

// The ground query slides the move along walls and puts the player on the floor.
void player_ground(sActor *a, u64 units) {
  const ZglVector kept = a->previous_position;
  ZglVector move = {a->position.x - kept.x, a->frame_move.y, a->position.z - kept.z, 0.0f};
  a->frame_move.x = move.x;
  a->frame_move.z = move.z;
  // The ground query takes a start and a move, so the result of player_push_out is turned back
  // into a displacement and x and z return to the frame's start.
  a->position.x = kept.x;
  a->position.z = kept.z;
  a->ground.flags = (u16)((a->ground.flags & ~UNDU_EDGE_MASK) | UNDU_EDGE_SLIDE);
  const f32 floor = UnduCheck(&a->position, &move, &a->ground);
  const f32 ny = a->position.y + a->frame_move.y;
  // He lands only if the floor is above the height he would fall to; otherwise, or with no ground
  // found, he goes on falling.
  if (floor != UNDU_NO_GROUND && floor > ny) {
    a->position.y = floor;
    a->frame_move.y = 0.0f;
  } else {
    a->position.y = ny;
  }
  // Inside a map unit after all: no move this frame, height included.
  if (hit_check_map_unit(a, units) >= 0) a->position = kept;
}

// The leader's six files in the fixed player area, each within the room up
// to the next (the pack up to the area's end), with the magic its first
// three bytes must hold.
enum LeaderFile { LEADER_MODEL, LEADER_TEXTURE, LEADER_JOINTS, LEADER_FACE, LEADER_FACE_JOINTS, LEADER_PACK };
const char LEADER_MAGIC[GAME_LEADER_FILES][4] = {"lex", "ZTX", "JNT", "lex", "JNT", "FPK"};
constexpr u32 LEADER_ALT_ID = 9;  // the leader's other model while flag 25 is set
constexpr s32 LEADER_BANK = 2;

u8 *leader_area(LeaderFile f) { return (u8 *)(uintptr_t)GAME_LEADER_AREAS[f]; }
u32 leader_room(LeaderFile f) {
  // The last file has no successor, so its room ends with the whole area.
  const u32 end = f + 1 < GAME_LEADER_FILES ? GAME_LEADER_AREAS[f + 1] : GAME_LEADER_AREAS[0] + GAME_LEADER_AREA_BYTES;
  return end - GAME_LEADER_AREAS[f];
}

bool leader_in_place() {
  for (int f = 0; f < GAME_LEADER_FILES; ++f)
    if (memcmp(leader_area((LeaderFile)f), LEADER_MAGIC[f], 3) != 0) return false;
  return true;
}

// The model's base name; an id the tables do not hold gives its kind's dummy.
void leader_name(char *name, u32 id) {
  RES_GetMdlFileName(name, id);
  if (!name[0]) RES_GetMdlFileName(name, id & ~0xFFFu);
}

// One file into its area, never past it; a file that is missing, too large
// or lacks its magic leaves the area without one, so the leader counts as
// not loaded.
void read_leader(LeaderFile f, const char *base, const char *ext) {
  char path[MODEL_NAME_BYTES + 8];
  const int n = snprintf(path, sizeof path, "%s%s", base, ext);
  u8 *dest = leader_area(f);
  if (!base[0] || n <= 0 || (size_t)n >= sizeof path) {
    pc_log("field: the leader has no %s file", ext);
  } else {
    // The magic is checked again after the read, since a file of the right name may hold something
    // else.
    if (res_read_disc(path, dest, leader_room(f)) > 0 && !memcmp(dest, LEADER_MAGIC[f], 3)) return;
    pc_log("field: the leader's %s was not loaded", path);
  }
  memset(dest, 0, 4);
}
}  // namespace

extern "C" {

// The order matters: status sounds and blink come before the ladder so that they go on while he
// climbs, and position and facing are settled before the matrix, look-at and shadow use them.
void GameCfPlayerMove(void) {
  sGameLoopState &g = GameLoopState;
  sActor *a = g.player;
  if (!a) return;
  FieldActorArea &f = field_area(a);
  // One pass over the actor table for the frame's scans; taken again after
  // a step that may fill or empty a slot.
  u64 slots = actor_slots_in_use();
  player_status_sounds(g, slots);
  // The scans after these pass over the player himself anyway.
  const u64 self = a >= actor && a < actor + ACT_COUNT ? ~(1ull << (a - actor)) : SLOTS_ALL;
  slots &= self;
  player_blink(a);
  // A result of 1 ends the frame here: no stick, ground query, look-at or EnemyTarget update
  // follows.
  if (Ladder_Main(a) == 1) {
    a->flags &= ~PLAYER_MOVING;
    return;
  }
  a->flags |= PLAYER_MOVING;
  a->push = ZglVector{0.0f, PLAYER_GRAVITY, 0.0f, 0.0f};
  a->previous_position = a->position;
  // Only x and z are cleared. The y part carries over, so a fall gains speed by 0.05 a frame
  // (-0.05, -0.10, -0.15) until player_ground lands him and sets it to 0.
  a->frame_move.x = a->frame_move.z = 0.0f;

  // This is the ground found by the previous frame's query; this frame's query runs only later, in
  // player_ground.
  const u32 attr = a->ground.attr[0];
  const f32 ground_mul = player_ground_speed(attr);
  const PlayerConveyor conv = player_ground_conveyor(attr);
  const bool conveyor = conv.x != 0.0f || conv.z != 0.0f;
  s32 deflection = 0;
  f32 speed = 0.0f, motion_mul = 1.0f;
  const bool aiming = g.flags & GAME_FLAG_AIMING;
  // When locked, deflection and speed stay 0: he gets the idle motion but still falls and
  // collides.
  const bool locked = (g.flags & GAME_FLAG_PLAYER_LOCK) || SCRIPT_getCfTime() <= 2;
  if (!locked) {
    s32 x, y;
    player_stick(a, g, &x, &y);
    // On a conveyor the ground's multiplier scales the belt instead of his own walk, so
    // player_step gets 1.
    const PlayerStep st = player_step(a->rotation[1], f.target_angle, x, y, g.cameraMode == 2, player_camera_yaw(g),
                                      player_ground_slow(attr), PadData[0].word1.held & ZGL_PAD_R2,
                                      conveyor ? 1.0f : ground_mul);
    deflection = st.deflection;
    speed = st.speed;
    f.target_angle = st.target;
    f.speed = speed;
    const Heading &h = heading(f.target_angle);
    a->frame_move.x += h.sin * speed;
    a->frame_move.z += h.cos * speed;
    if (conveyor) {
      // The belt moves as fast as a full deflection: 128 * 0.0008 = 0.1024 a frame on each pushed
      // axis, times the multiplier. It is added even when he stands.
      const f32 push = 128.0f * VECTOR_RATE * ground_mul;
      a->frame_move.x += push * conv.x;
      a->frame_move.z += push * conv.z;
    }
    if (!aiming) motion_mul = ground_mul;
  } else {
    f.speed = 0.0f;
  }
  // Aiming skips the whole call, so the motion stays as it is and no enemy hears him.
  if (!aiming && player_motion(a, deflection, speed, motion_mul, slots)) slots = actor_slots_in_use() & self;
  player_footsteps(a, attr);
  const u64 units = map_units_collidable();
  player_push_out(a, slots, units);
  player_ground(a, units);
  a->rotation[1] = Get_Cursol_by_Reduce_Speed_Angle_Loop(a->rotation[1], f.target_angle, PLAYER_TURN_DIVISOR);
  field_actor_matrix(a);
  if (g.shootFlags & 1) {
    ShootMapUnit();
    slots = actor_slots_in_use() & self;
  }
  look_at_player(a, slots);
  ACT_updateMotion(a);
  GameIdLightSet(a, nullptr);
  set_shadow(a, slots);
  Get_EnemyIDPos(&a->position, &EnemyTarget);
  if (!(g.flags & GAME_FLAG_PLAYER_LOCK)) Check_Locater(a);
}

void PlayerLookAtAim(void) {
  sGameLoopState &g = GameLoopState;
  // An aimState of MAP_UNIT_COUNT or more means no map unit is aimed at.
  if (!g.player || g.aimState >= MAP_UNIT_COUNT) return;
  ZglVector at = MapUnit[g.aimState].position;
  at.y += 1.0f;
  Actor_LookAt_Set(g.player, 0, &at);
}

void LookAt_Player(sActor *a) { look_at_player(a, SLOTS_ALL); }
}

// The first case that applies wins: look mode 2, then the player lock, then an aimed map unit,
// then the nearest actor. Aiming uses look-at channel 0 and the nearest actor channel 1, so the
// last case releases 0 before it sets or releases 1.
void look_at_player(sActor *a, u64 slots) {
  if (!a) return;
  const sGameLoopState &g = GameLoopState;
  const s32 near = most_near_actor(a, slots);
  if (actor_look_mode(a) == 2) {
    Actor_LookAt(a);
  } else if (g.flags & GAME_FLAG_PLAYER_LOCK) {
    Actor_LookAt_Release(a, 0);
  } else if (g.aimState < MAP_UNIT_COUNT) {
    PlayerLookAtAim();
  } else {
    Actor_LookAt_Release(a, 0);
    if (near < 0 || (actor[near].flags & ACT_F_HIDDEN)) {
      Actor_LookAt_Release(a, 1);
    } else {
      actor_look_set_target(a, (s16)near);
      Actor_LookAt_Set(a, 1, &actor[near].position);
      Actor_LookAt(a);
    }
  }
}

extern "C" {

u16 GameCfPlayerLoadResource_preCID;
u8 GameCfPlayerLoadResource_preCurry;

// The resource slots and the sound bank are handled on each call; only the file reads can be
// skipped. The party record picks the leader, and for id 1 the flags pick the other model and the
// motion pack.
void GameCfPlayerLoadResource(s32 force) {
  u32 cid = PartyDataGet()->leader_id;
  u8 curry = 0;
  if (cid == 1) {
    if (zglFlagsGet(25, 1) && !zglFlagsGet(26, 1)) cid = LEADER_ALT_ID;
    if (zglFlagsGet(115, 1) && !zglFlagsGet(123, 1)) curry = 1;
  }
  if (!GameResource[1].address)
    GameResourceAlloc((s32)GAME_LEADER_AREA_BYTES);
  else if (GameResource[0].size != (s32)GAME_LEADER_AREA_BYTES)
    pc_ps2_break("asm1");
  if (!GameResource[2].address) GameResourceAlloc(0);

  char name[MODEL_NAME_BYTES];
  const bool bank = RES_GetLeaderSeName(name) >= 0;
  zglSoundSendEffect(nullptr, nullptr, LEADER_BANK);
  if (bank) zglSoundLoadEffect(name, (void *)(uintptr_t)GameResourceGetFreeAddr(), LEADER_BANK);

  if (!pc_window_mapped(GAME_LEADER_AREAS[0], GAME_LEADER_AREA_BYTES)) {
    pc_log("field: the leader's area at 0x%x is not mapped: nothing read",
           GAME_LEADER_AREAS[0]);
    return;
  }
  // All four conditions are needed: the ids alone would miss files that were overwritten or failed
  // to load, and the magics alone would miss a change of leader.
  if (!force && leader_in_place() && cid == GameCfPlayerLoadResource_preCID &&
      curry == GameCfPlayerLoadResource_preCurry)
    return;
  GameCfPlayerLoadResource_preCID = (u16)cid;
  GameCfPlayerLoadResource_preCurry = curry;
  leader_name(name, cid);
  read_leader(LEADER_MODEL, name, ".lex");
  read_leader(LEADER_TEXTURE, name, ".ztx");
  read_leader(LEADER_JOINTS, name, ".jnt");
  // The face has its own model id, offset by MODEL_FACE, but no texture file of its own.
  leader_name(name, cid + MODEL_FACE);
  read_leader(LEADER_FACE, name, ".lex");
  read_leader(LEADER_FACE_JOINTS, name, ".jnt");
  // The curry choice changes only the motion pack; model and face stay those of cid.
  const char *base = curry ? "telma_curry" : RES_GetMotBaseName(cid);
  if (base && base[0])
    snprintf(name, sizeof name, "data\\motion\\%s", base);
  else
    name[0] = '\0';
  read_leader(LEADER_PACK, name, ".fpk");

  // The files sit at fixed addresses, so an existing player actor must be set up anew on them;
  // without one only the files are loaded.
  if (sActor *p = GameLoopState.player) {
    ACT_setMotion2(p, 0, 8);
    ACT_setModelWrapper(p);
    ACT_setHumanHand(p, 0);
  }
}

void Player_System_Init(sActor *a) {
  if (!a) return;
  sGameLoopState &g = GameLoopState;
  a->signal = 0;
  a->script_object = 0;
  field_words(a) = FieldActorWords{FIELD_SCRIPT_DEFAULT, 0};
  a->scale = ZglVector{1.0f, 1.0f, 1.0f, 1.0f};
  // The slot is tested against each table's own size, since the enemy table below has a different
  // count constant.
  if (a->slot < ACT_COUNT) memset(&actSequence[a->slot], 0, SEQUENCE_WORDS_CLEARED);
  UnduParamInit(&a->ground);
  a->ground.flags = PLAYER_GROUND_FLAGS;
  if (g.discoveryMark) sefDeleteEffectCf((void *)(uintptr_t)(u32)g.discoveryMark);
  g.discoveryMark = 0;
  FieldActorArea &f = field_area(a);
  f.blink = 0;
  memset(f.foot_ring, 0, sizeof f.foot_ring);
  // -1 is the fresh state that ground_effect_step expects.
  f.foot_counter = -1;
  f.foot_index = 0;
  if (a->slot < ENEPC_COUNT) enepc[a->slot].ladder_state = 0;
  ladder_reset();
  for (s32 i = 0; i < GAME_LADDERS; ++i) {
    g.ladderSide[i] = 0;
    g.ladderHeight[i] = 0.0f;
    g.ladderBottomExit[i] = 1;
  }
  Actor_LookAt_Init(a);
}
}
