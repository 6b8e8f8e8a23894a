/*
 * Loads the field's enemy files and sets up, in steps, the actors whose slots have enemy records.
 * Enemy_SystemInit must run first: it clears the records, reads the files to WorkEnd and fixes how
 * large a later preset file may be. ACT_createEnemy then fills an actor's parameter block with
 * defaults, scripts may change it, and Enemy_Init copies preset and parameters into the sEnepc
 * record, builds the route and starts the first state. A record shares its index with the actor's
 * slot, so enemy_record is the gate that keeps other slots out.
 */
#include "game1/field/enepc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/thread.h"
#include "game1/field/enepc_internal.h"
#include "game1/field/field_script.h"
#include "game1/field/geometry.h"
#include "game1/stage/resource.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr const char *kFolder = "data\\brenquil\\";
constexpr u32 kSector = 2048;
constexpr s32 kPlayerScriptObject = 100;
constexpr s32 kExtraMotionPack = 2;
constexpr u32 kCreateFlags = 0x40030000u | 0x20u;
constexpr u32 kScriptFlags = 0x1001B;
constexpr f32 kBlendTime = 0.53333336f;

// The sizes are kept because the bare file pointers can't bound a lookup. told_route_cut and
// told_spline_full let their warnings be logged once instead of at each call.
struct EnepcState {
  u32 preset_room;   // bytes of the preset area read at field start
  u32 preset_bytes;  // bytes of the preset file loaded now
  u32 spline_bytes;
  bool told_preset_past, told_route_cut, told_spline_full;
};
EnepcState s;

// Reads a file of the enemy folder to WorkEnd; null (logged) when it is
// not there. WorkEnd moves on by what was read only.
void *read_system_file(const char *name, u32 *bytes) {
  char path[ZGL_CD_NAME_MAX];
  snprintf(path, sizeof path, "%s%s", kFolder, name);
  const s32 size = zglCdGetFileSize(path);
  void *dest = (void *)(uintptr_t)WorkEnd;
  const s32 read = size < 0 ? -1 : zglCdReadFile(path, dest, 0, zgl_cd_selector(1));
  if (read < 0 || size < 0) {
    pc_log("field: %s was not read; the enemies do without it", path);
    if (bytes) *bytes = 0;
    return nullptr;
  }
  // Moves on by whole sectors, so the next file starts on a fresh one: 5000 bytes read take 3
  // sectors, 6144 bytes.
  WorkEnd += ((u32)read + kSector - 1) / kSector * kSector;
  // The exact size goes out, not the rounded one, because enepc_preset_count works out the number
  // of records from it.
  if (bytes) *bytes = (u32)size;
  return dest;
}

const EnemyPreset *preset_record(s32 index) {
  // A negative index is the ordinary "no preset" and stays silent; an index past the file is
  // logged. Both give null, and Enemy_Init then keeps the script's values.
  if (index < 0) return nullptr;
  if (!AdrsEnemy || (u32)index >= enepc_preset_count()) {
    pc_log("field: enemy preset %d is past the %u the preset file holds; the script's values stand", index,
           enepc_preset_count());
    return nullptr;
  }
  return (const EnemyPreset *)AdrsEnemy + index;
}

// -1 marks a free place, which Enemy_Command_Action searches for; a row of zeros would look fully
// taken.
void clear_actions(sEnepc &e) {
  for (auto &row : e.action_code)
    for (s16 &c : row) c = -1;
  memset(e.action_param, 0, sizeof e.action_param);
}

// The script's route: forth and back for types 4 and 9, cut to the room.
void copy_route(sEnepc &e, const EnemyParams &p) {
  // Three floats make a point and a remainder is dropped, so 14 floats give 4 points. A null route
  // or a length of zero gives none.
  s32 n = p.route && p.route_floats > 0 ? p.route_floats / 3 : 0;
  if (n > ENEPC_SPLINE_MAX) {
    pc_log("field: a route of %d points is cut to %d", n, ENEPC_SPLINE_MAX);
    n = ENEPC_SPLINE_MAX;
  }
  for (s32 i = 0; i < n; ++i) e.route[i] = {p.route[3 * i], p.route[3 * i + 1], p.route[3 * i + 2], 1.0f};
  // Appends the inner points in reverse, leaving out both ends so that neither stands twice in a
  // row once the route wraps. Points 0 1 2 3 become 0 1 2 3 2 1.
  if (e.behaviour == 4 || e.behaviour == 9) {
    s32 count = n;
    for (s32 i = n - 2; i >= 1; --i) {
      if (count == ENEPC_SPLINE_MAX) {
        if (!s.told_route_cut) pc_log("field: a route doubled past %d points is cut there", ENEPC_SPLINE_MAX);
        s.told_route_cut = true;
        break;
      }
      e.route[count++] = e.route[i];
    }
    // A single point has no way back, so for these two types it counts as no route at all.
    n = n <= 1 ? 0 : count;
  }
  e.route_count = (s16)n;
}

// Fewer than four floats hold no whole point. Each point is x, y, z and a parent number stored as
// a float, hence the cast; 11 floats give 2 points.
void take_homing(sActor *a, const EnemyParams &p) {
  if (!p.homing || p.homing_floats <= 3) return;
  s32 n = p.homing_floats / 4;
  if (n > ENEPC_HOMING_MAX) {
    pc_log("field: %d homing points, the record holds %d; the others are refused", n, ENEPC_HOMING_MAX);
    n = ENEPC_HOMING_MAX;
  }
  for (s32 i = 0; i < n; ++i) {
    const f32 *q = p.homing + 4 * i;
    Homing_Add(a->slot, q[0], q[1], q[2], (s32)q[3]);
  }
}

// Clears the marks and sets one at a random place, or leaves them all clear for a period of 0. The
// modulo keeps the index inside the array.
void set_marks(u8 *marks, u16 period) {
  memset(marks, 0, ENEPC_MARKS);
  if (period) marks[Get_Rnd(0, period) % ENEPC_MARKS] = 1;
}

}  // namespace

extern "C" {
void *AdrsEnemyPreset;
void *AdrsEnemy;
void *AdrsEnemySpline;
void *AdrsEnemyExclamation, *AdrsEnemyQuestion, *AdrsEnemySphere, *AdrsEnemySquare;

void Enemy_SystemInit(void) {
  // Brings the records back to their defaults before any file is read, so nothing carries over
  // from an earlier field.
  for (sEnepc &e : enepc) e = sEnepc{};
  AdrsEnemyPreset = read_system_file("enemy.dat", &s.preset_bytes);
  // The room is the rounded size, as WorkEnd moved on by whole sectors: a 5000-byte file leaves
  // 6144 bytes for later presets. Without the file the room is 0, and Enemy_LoadPreset then
  // refuses every file that isn't empty.
  s.preset_room = AdrsEnemyPreset ? (s.preset_bytes + kSector - 1) / kSector * kSector : 0;
  AdrsEnemy = AdrsEnemyPreset ? (u8 *)AdrsEnemyPreset + ENEMY_PRESET_HEAD : nullptr;
  AdrsEnemySpline = read_system_file("spline.dat", &s.spline_bytes);
  AdrsEnemyExclamation = read_system_file("bikkuri.lex", nullptr);
  AdrsEnemyQuestion = read_system_file("hatena.lex", nullptr);
  AdrsEnemySphere = read_system_file("maru.lex", nullptr);
  AdrsEnemySquare = read_system_file("sikaku.lex", nullptr);
  geom_set_spline_file(AdrsEnemySpline, s.spline_bytes);
  GameLoopState.battleRequest = 0;
}

void Enemy_LoadPreset(void *area, const char *name) {
  char path[ZGL_CD_NAME_MAX];
  if (!name || snprintf(path, sizeof path, "%s%s.dat", kFolder, name) >= (int)sizeof path) {
    pc_log("field: an enemy preset name does not fit; the presets stay");
    return;
  }
  field_note_call("Enemy_LoadPreset(%s)", name);
  const s32 size = zglCdGetFileSize(path);
  // The size is checked before the read because spline.dat was read right behind the preset area;
  // a larger file would run over it.
  if (!area || size < 0 || (u32)size > s.preset_room) {
    pc_log("field: %s is not loaded (%d bytes, the preset area holds %u); the presets stay", path, size,
           area ? s.preset_room : 0);
    return;
  }
  if (zglCdReadFile(path, area, 0, zgl_cd_selector(1)) < 0) {
    pc_log("field: %s was not read; no preset is taken from it", path);
    // A failed read may have left the area partly overwritten. With the size at 0 the record count
    // is 0 too, so preset_record refuses every index.
    s.preset_bytes = 0;
    return;
  }
  AdrsEnemyPreset = area;
  s.preset_bytes = (u32)size;
}

// Takes the given slot, or the first free one for -1, and returns null when none is free, the slot
// has no record or ACT_create fails. It sets defaults only: the parameters reach the record in
// Enemy_Init, so scripts can change them in between.
sActor *ACT_createEnemy(s32 slot, s32 kind) {
  if (slot == -1) {
    // The player's actor is never free, even before its model gave it an id.
    const sActor *p = GameLoopState.player;
    for (slot = 0; slot < ENEPC_COUNT && (actor[slot].id || &actor[slot] == p); ++slot) {
    }
    if (slot == ENEPC_COUNT) return nullptr;
  } else if (slot < 0 || slot >= ENEPC_COUNT) {
    pc_log("field: an enemy in actor slot %d is refused: only slots 0-%d have enemy records", slot,
           ENEPC_COUNT - 1);
    return nullptr;
  }
  sActor *a = ACT_create(slot, kind);
  if (!a) return nullptr;
  EnemyParams &p = enemy_params(a);
  // Clears what the work area held before. This also makes the route and homing pointers null,
  // which Enemy_Init reads as none given.
  memset(&p, 0, sizeof p);
  // The queue lies behind the parameters, outside the memset above. A leftover count would make
  // Start_Enemy_Command run old entries.
  enemy_commands(a).count = 0;
  p.wander_distance = 15.0f;
  p.giveup_distance = 10.0f;
  p.walk_speed = 0.15f;
  p.chase_speed = 0.07f;
  p.view_angle = 90.0f;
  p.view_distance = 4.0f;
  p.pause_duration = 30;
  p.pause_period = 4;
  p.threat_duration = 20;
  p.threat_period = 4;
  p.tentacle_reach = 4.0f;
  p.behaviour = 1;
  p.preset = -1;
  p.radius = 0.35f;
  p.extra_motion = -1;
  p.eye_height = 1.0f;
  p.script_object = -1;
  p.hearing_distance = 10.0f;
  p.alpha = 1000;
  const u16 motions[7] = {0, 1, 3, 9, 0, 0, 0};
  memcpy(p.default_motion, motions, sizeof motions);
  for (s16 &b : p.battle_ids) b = -1;
  for (s16 &c : p.companions) c = -1;

  a->flags |= kCreateFlags;
  a->update = ACT_updateEnemy;
  a->look_kind = 0;
  a->look_words[0] = ~0u;
  const u32 id = (u16)kind;
  field_words(a).script_flags = id >= 0x4000 && id <= 0x4805 ? 0 : kScriptFlags;
  UnduParamInit(&a->ground);
  FieldActorArea &f = field_area(a);
  f.foot_counter = -1;
  f.foot_index = 0;
  memset(f.foot_ring, 0, sizeof f.foot_ring);
  a->radius = p.radius;

  sEnepc &e = enepc[slot];
  // Resets the whole record, so route_count and homing_count are 0 and the first Enemy_Init takes
  // both lists from the parameters.
  e = sEnepc{};
  e.flags = enemy_kind(id) ? 1 : 0;
  e.tentacle_duration = 30;
  e.tentacle_start = 5;
  e.tentacle_end = 25;
  e.scale = e.scale_start = e.scale_target = 1.0f;
  // -1 in a step field means that no timed change is running; 0 would mean one that has just
  // started. move_step and turn_step below follow the same rule.
  e.scale_step = -1;
  for (auto &l : e.homing_links)
    for (s16 &n : l) n = -1;
  for (s16 &h : e.homing_parent) h = -1;
  e.target_slot = GameLoopState.player ? GameLoopState.player->slot : 0;
  e.move_step = e.turn_step = -1;
  clear_actions(e);
  e.last_alpha = 1000;
  e.script_object = -1;

  geom_set_spline_file(AdrsEnemySpline, s.spline_bytes);
  // Worked out again at each creation, since Enemy_LoadPreset changes AdrsEnemyPreset without
  // touching AdrsEnemy.
  AdrsEnemy = AdrsEnemyPreset ? (u8 *)AdrsEnemyPreset + ENEMY_PRESET_HEAD : nullptr;
  return a;
}

// Can run again on a living enemy, as Enemy_Command_Code does to change its preset. What must
// survive that, the route and the homing points, is taken only while the record has none.
void Enemy_Init(sActor *a) {
  sEnepc *ep = enemy_record(a);
  if (!ep) return;
  sEnepc &e = *ep;
  EnemyParams &p = enemy_params(a);
  // A preset overwrites the parameters themselves, not just the record, so what a script wrote
  // into these fields is lost.
  if (const EnemyPreset *r = preset_record(p.preset)) {
    EnemyPreset q;
    memcpy(&q, r, sizeof q);
    p.wander_distance = q.wander_distance;
    p.giveup_distance = q.giveup_distance;
    p.walk_speed = q.walk_speed;
    p.chase_speed = q.chase_speed;
    p.view_angle = q.view_angle;
    p.view_distance = q.view_distance;
    p.hearing_distance = q.hearing_distance;
    p.radius = q.radius;
    p.eye_height = q.eye_height;
    p.pause_duration = q.pause_duration;
    p.pause_period = q.pause_period;
    p.threat_duration = q.threat_duration;
    p.threat_period = q.threat_period;
    p.behaviour = q.behaviour;
    p.tentacle_reach = q.tentacle_reach;
    e.turn_duration = (s16)q.turn_duration;
    e.chase_limit = (s16)q.chase_limit;
    e.tentacle_duration = (s16)q.tentacle_duration;
    e.tentacle_start = (s16)q.tentacle_start;
    e.tentacle_end = (s16)q.tentacle_end;
    e.reaction = q.reaction;
    e.motion_rate = q.motion_rate;
  } else {
    e.tentacle_duration = 30;
    e.tentacle_start = 5;
    e.tentacle_end = 25;
  }
  e.behaviour = (u8)p.behaviour;
  e.tentacle_reach = p.tentacle_reach;
  e.eye_height = p.eye_height;
  a->radius = p.radius;
  // Capped before set_marks below uses them, and written back so that the parameters hold the
  // capped period as well.
  p.pause_period = ene_period(p.pause_period);
  p.threat_period = ene_period(p.threat_period);

  e.territory = (s16)p.territory;
  e.script_object = p.script_object;
  ene_target_angle(a) = a->rotation[1];

  // A route already taken is kept, together with the actions scripts attached to its points. A
  // fresh copy clears those actions, as they belong to point numbers.
  if (e.route_count == 0) {
    copy_route(e, p);
    clear_actions(e);
  }
  // Must come after copy_route, which looks for 4 and 9 to double the route. From here on they run
  // as 3 and 8, the way back now being part of the points.
  if (e.behaviour == 4) e.behaviour = 3;
  if (e.behaviour == 9) e.behaviour = 8;
  if (e.homing_count == 0) take_homing(a, p);

  switch (e.behaviour) {
    case 3:
    case 8:
    case 12:
    case 13: Set_Spline_By_Route(a, 0); break;
    default: Set_Spline_By_Random(a); break;
  }

  set_marks(e.pause_marks, p.pause_period);
  set_marks(e.threat_marks, p.threat_period);
  e.pause_counter = e.threat_counter = 0;

  e.mesh = enemy_kind(a->id) ? ENE_MESH_ENEMY : ENE_MESH_NPC;
  // The slot number comes from a script or the default of -1, so its range is tested before the
  // table is read; a resource without an address is skipped.
  if (p.extra_motion >= 0 && p.extra_motion < GAME_RESOURCE_SLOTS && GameResource[p.extra_motion].address)
    ACT_initExMotion(a, kExtraMotionPack, (void *)(uintptr_t)(u32)GameResource[p.extra_motion].address);

  Enemy_ActionReady(a, ENE_INIT_PAUSE);
  e.state_duration = 0;

  // The script's method runs once record, spline and state are ready, and before the ground check
  // below, so a position it sets is the one that gets checked.
  field_call_method_i("Final_init", a == GameLoopState.player ? kPlayerScriptObject : e.script_object);

  UnduParamInit(&a->ground);
  a->ground.flags = (u16)((a->ground.flags & ~UNDU_EDGE_MASK) | UNDU_EDGE_SLIDE);
  // The check works on a copy, so whatever it does to the point leaves the actor where it stands.
  ZglVector at = a->position;
  UnduCheck(&at, nullptr, &a->ground);
  a->ground.flags |= UNDU_SCAN_ONCE;
  e.last_good = a->position;
}

// Appends to the spline, not to the route; a later Set_Spline_By_Route or Set_Spline_By_Random
// overwrites these points.
void TM_Script_Spline_Add(s32 slot, f32 x, f32 y, f32 z) {
  if (slot < 0 || slot >= ENEPC_COUNT) return;
  sEnepc &e = enepc[slot];
  if (e.spline_count >= ENEPC_SPLINE_MAX) {
    if (!s.told_spline_full) pc_log("field: an enemy's route spline is full at %d points", ENEPC_SPLINE_MAX);
    s.told_spline_full = true;
    return;
  }
  e.spline[e.spline_count++] = {x, y, z, 1.0f};
}

void Set_Spline_By_Route(sActor *a, s32 start) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  const s32 n = std::clamp<s32>(e->route_count, 0, ENEPC_SPLINE_MAX);
  for (s32 i = 0; i < n; ++i) e->spline[i] = {e->route[i].x, e->route[i].y, e->route[i].z, 1.0f};
  e->spline_count = (s16)n;
  // Adding n keeps the number handed to geom_wrap from going negative for a start down to -n. With
  // 6 points, start -1 gives 5 * 128 = 640 in a range of 768. An empty route would make the range
  // 0, so it is left out.
  e->spline_position = n ? (s16)geom_wrap((start + n) * ENEPC_STEPS_PER_POINT, n * ENEPC_STEPS_PER_POINT) : 0;
  e->spline_mode = 2;
}

void Set_Spline_By_Random(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  const ZglVector p = {a->position.x, a->position.y, a->position.z, 1.0f};
  // Four equal points make a spline that stays on the actor's present position.
  for (int i = 0; i < 4; ++i) e->spline[i] = p;
  e->spline_count = 4;
  e->spline_mode = 1;
  e->spline_position = 0;
}

// Returns the first record with this script number, or -1. It doesn't look at the actor, so a
// caller that needs a living one must test that itself, as Enemy_Command_LookAt does.
s32 Get_ActorNumber(s32 script_object) {
  for (s32 i = 0; i < ENEPC_COUNT; ++i)
    if (enepc[i].script_object == script_object) return i;
  return -1;
}

u32 Get_JAVAReaction(sActor *a) {
  const sEnepc *e = enemy_record(a);
  return e ? e->reaction : 0;
}

u16 Get_DefaultMotion(sActor *a, s32 n) {
  if (!a || n < 0 || n >= 7) return 0;
  return enemy_params(a).default_motion[n];
}

void Set_Motion(sActor *a, u32 motion, u32 flags) {
  if (!a) return;
  const bool player = a == GameLoopState.player;
  const sEnepc *e = enemy_record(a);
  const bool own_rate = e && (e->reaction & ENE_REACT_MOTION_RATE);
  if (!player) flags |= 0x20;
  if (own_rate) flags |= 0x10000000;
  ACT_setMotion2(a, motion, flags);
  // Both fields are written after ACT_setMotion2, so that the values here are the ones that stand.
  if (own_rate) a->anim.step = e->motion_rate;
  if (!player) a->anim.blend_time = kBlendTime;
}

void Set_EnemyMark(sActor *a, s32 mark) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  e->mark = (s16)mark;
  e->mark_timer = 0;
}

// The marks are drawn by no one on the field.
void Disp_EnemyMark(void) {}
}  // extern "C"

EnemyParams &enemy_params(sActor *a) { return *(EnemyParams *)a->work; }
static_assert(sizeof(EnemyParams) <= sizeof(((sActor *)nullptr)->work));

EnemyCommands &enemy_commands(sActor *a) { return *(EnemyCommands *)(a->work + ENEPC_COMMAND_AT); }
static_assert(sizeof(EnemyParams) <= ENEPC_COMMAND_AT);
static_assert(ENEPC_COMMAND_AT + sizeof(EnemyCommands) <= sizeof(((sActor *)nullptr)->work));

// The one place that ties actors to records. Null means no actor or a slot beyond the records, and
// callers return early on it.
sEnepc *enemy_record(const sActor *a) { return a && a->slot < ENEPC_COUNT ? &enepc[a->slot] : nullptr; }

bool enemy_kind(u32 id) { return id >= 0x4000 && id <= 0x4F22; }

u16 ene_period(u16 p) { return p > ENEPC_MARKS ? (u16)ENEPC_MARKS : p; }

u32 enepc_preset_room(void) { return s.preset_room; }

u32 enepc_preset_count(void) {
  // The size is tested first because the subtraction is unsigned and would wrap for a file shorter
  // than its head. An 804-byte file holds (804 - 4) / 80 = 10 records; a partial one at the end
  // isn't counted.
  return s.preset_bytes > ENEMY_PRESET_HEAD ? (s.preset_bytes - ENEMY_PRESET_HEAD) / sizeof(EnemyPreset) : 0;
}

// out must already hold a terminated string. snprintf returns the length it wanted, so after a cut
// text used reaches room and the loop ends.
void enepc_describe(char *out, size_t room) {
  size_t used = strlen(out);
  for (s32 i = 0; i < ENEPC_COUNT && used < room; ++i) {
    const sActor &a = actor[i];
    if ((s16)a.id <= 0 || a.update != ACT_updateEnemy) continue;
    const int n = snprintf(out + used, room - used, ", enemy %d state %u at (%.3f, %.3f, %.3f)", i, enepc[i].state,
                           a.position.x, a.position.y, a.position.z);
    if (n < 0) return;
    used += (size_t)n;
  }
}
