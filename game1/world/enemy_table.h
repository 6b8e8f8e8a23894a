// The field's enemy and NPC table: one record per actor slot 0-15, the
// behaviour state an enemy's update runs on, its route and homing points,
// its statuses, its script control and its look-at; the actors, the
// effects and the scripts read it beside the field.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"

constexpr int ENEPC_COUNT = 16;
constexpr int ENEPC_SPLINE_MAX = 256;
constexpr int ENEPC_HOMING_MAX = 64;
constexpr int ENEPC_HOMING_LINKS = 4;
constexpr int ENEPC_MARKS = 8;
constexpr int ENEPC_ACTIONS = 4;

struct sEnepc {
  u8 flags;    // bit 0: an enemy kind (left out of the player's contact tests)
  u8 off;      // 1: left out of the field's enemy checks
  u8 command;  // script commands queued for the update
  u8 hide_unit;  // the map object a hidden enemy waits for
  // tentacle
  f32 tentacle_reach;
  s16 tentacle_duration, tentacle_start, tentacle_end;
  // misc
  s16 territory;
  f32 eye_height;
  // move
  f32 step_x, step_z;
  ZglVector damage_source;  // the attacker's position
  f32 push_x, push_z;       // decays by 0.9 a step
  f32 vertical_speed;
  ZglVector last_good;  // the last position with ground under it
  // route
  s16 spline_position;  // 128 a point
  s16 spline_mode;
  u8 behaviour;
  u8 state;
  s16 state_timer;
  s16 state_duration;
  u8 move_result;
  u8 reserved1;
  s16 turn_duration;
  s16 chase_limit;
  s16 chase_count;
  // statuses
  s16 stiff_count, electric_count, seal_count;
  u8 status;
  u8 encounter_kind;
  u8 encounter_bits;
  u8 reserved2;
  // pause and threat
  u8 pause_marks[ENEPC_MARKS];
  u8 threat_marks[ENEPC_MARKS];
  s16 pause_counter, threat_counter;
  // ground
  s32 mesh;  // 0x304 enemies, 0x300 NPCs
  // mark
  s16 mark, mark_timer;
  // route spline
  ZglVector spline[ENEPC_SPLINE_MAX];
  s16 spline_count;
  // script route
  s16 route_count;
  ZglVector route[ENEPC_SPLINE_MAX];
  // route actions
  s16 action_code[ENEPC_SPLINE_MAX][ENEPC_ACTIONS];  // -1 none
  s16 action_param[ENEPC_SPLINE_MAX][ENEPC_ACTIONS];
  s16 action_cursor;
  // homing
  s16 homing_count;
  ZglVector homing[ENEPC_HOMING_MAX];
  s16 homing_links[ENEPC_HOMING_MAX][ENEPC_HOMING_LINKS];
  s16 homing_link_count[ENEPC_HOMING_MAX];
  s16 homing_parent[ENEPC_HOMING_MAX];
  s16 homing_target;
  // script control
  u8 control;  // 0 none, 1 script action with gravity, 2 script action, 3 actor sequence
  u8 turn_lock;
  u8 freeze;
  u8 reserved3;
  f32 freeze_rate;
  // target
  s16 target_slot;  // 0 the player
  s16 reserved4;
  ZglVector target;  // w: the area id
  ZglVector waypoint;
  ZglVector discovery;
  // talk
  s32 talk_motion;
  u8 talk_flag;  // the field's talk flag when the actor was talked to last
  u8 reserved5[3];
  // script
  s32 script_object;
  // scale
  f32 scale, scale_start, scale_target;
  s16 scale_step, scale_length;  // step -1: no scale animation
  // reaction
  u32 reaction;
  // script moves (also the ladder climb)
  ZglVector move_from, move_to;
  s16 move_step, move_length;
  f32 turn_from, turn_to;
  s16 turn_step, turn_length;
  // ladder
  u8 ladder_state;  // 0 off a ladder
  u8 reserved6[3];
  // look-at
  u32 look[5];  // cleared when the actor's motion is initialised
  const ZglVector *look_min;
  const ZglVector *look_max;
  const ZglVector *look_at;  // the point looked at, null = none
  // effects
  void *effect;  // the running state effect
  // draw
  s16 last_alpha;
  s16 light_flag;
  s16 cooldown;  // perception
  s16 locator;   // the last locator the actor was in, plus one (0 none)
  // motion
  f32 motion_rate;
  // look-at: where look_at points while a look-at runs
  ZglVector look_point;
};
static_assert(sizeof(sEnepc) % 16 == 0);
static_assert(offsetof(sEnepc, spline) % 16 == 0);

extern "C" {
extern sEnepc enepc[ENEPC_COUNT];
}
