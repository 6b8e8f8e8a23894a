// Map units: the 64 movable pieces of a field map (props, lifts, parts of
// the map model, map objects), each with a sequence record that scripted
// moves, turns, motions and scalings fill, updated and drawn once a field
// frame through the functions stored in them.
#pragma once
#include <cstddef>

#include "game1/actors/actor.h"
#include "game1/actors/anim.h"
#include "game1/engine/math.h"

constexpr int MAP_UNIT_COUNT = 64;
constexpr u32 MAP_UNIT_BLOCK_BYTES = 128;

// Flags.
constexpr u32 UNIT_F_BUSY = 0x2;  // a sequence a script waits for runs
constexpr u32 UNIT_F_HIDDEN = 0x4;
constexpr u32 UNIT_F_SUSPENDED = 0x10;
constexpr u32 UNIT_F_MAP_SHADOW = 0x20;
constexpr u32 UNIT_F_CLIP = 0x40;
constexpr u32 UNIT_F_GROUND = 0x100;

struct sMapUnit;
typedef void (*UnitFn)(sMapUnit *unit);

// An elevator's words inside the unit's parameter block; scripts fill row 0.
struct UnitElevator {
  u8 part;  // the map model's part that moves
  u8 slot;  // entry of the field state's elevator heights
  u16 reserved;
  f32 speed;
  f32 height;
  f32 target;
  f32 step;
  ZglMatrix *part_matrix;
  f32 *script_height;  // the script object's "py"
  u8 state;            // 0 new, 1 at rest, 2 moving
  u8 reserved1[3];
};
static_assert(sizeof(UnitElevator) <= MAP_UNIT_BLOCK_BYTES);

// A map object's parameters inside the unit's block; scripts write them
// by byte offset, so the layout is fixed.
struct UwaParam {
  s16 type;  // 1 door, 2 breakable, 3 trap, 4 item box, 5 item symbol, 6-10 symbols, 20 drill
  s16 kind;  // breakable kind, item box serial, trap kind, shop number
  u8 signal;      // 0 idle, 1 activated, 2 broken
  s8 link_unit;   // a map object hidden until this one changes, -1 none
  u8 door_slide;
  u8 door_type;
  s16 door_time;
  u8 sound_along_x;
  u8 reserved11;
  f32 size[3];    // width, height, depth; used when the width is above 0
  f32 margin[3];
  f32 range;
  f32 door_distance;
  s8 link_enemy;  // a field enemy hidden until this one changes, -1 none
  s8 shape;       // 0 none, 1 circle, 2 box, -1 the kind's
  s8 falls;       // -1 no
  u8 ground_mode;
  s16 callback_arg;  // of the scene's "itemget" and "broken", -1 none
  s8 break_sound;    // -1 the kind's
  u8 reserved51;
  s32 sound;
  s32 sound2;
  s32 linger;  // frames a broken object stays
  s32 effect;  // break effect, -1 the kind's
  s32 aimable;
  s32 sound_handle;  // positional sound, -1 none
  u8 work[52];
};
static_assert(sizeof(UwaParam) == MAP_UNIT_BLOCK_BYTES);
static_assert(offsetof(UwaParam, size) == 12);
static_assert(offsetof(UwaParam, range) == 36);
static_assert(offsetof(UwaParam, link_enemy) == 44);
static_assert(offsetof(UwaParam, callback_arg) == 48);
static_assert(offsetof(UwaParam, break_sound) == 50);
static_assert(offsetof(UwaParam, sound) == 52);
static_assert(offsetof(UwaParam, sound_handle) == 72);
static_assert(offsetof(UwaParam, work) == 76);

// The drill's words inside its parameter block: the map object's type,
// kind, signal and falls byte where every map object has them, the rest its
// own.
struct DrillParam {
  s16 type;
  s16 kind;
  u8 signal;
  s8 link_unit;
  u8 containers;      // how many to place
  u8 place_at_start;  // non-zero: placed when the drill is set up
  s16 view;           // camera view 0-2
  u8 clear_request;   // clear the containers (reset by the drill)
  u8 reset_request;   // new rare items and containers (reset by the drill)
  f32 speed[3];         // x, drop, z per frame
  f32 return_speed[3];  // x, rise, z per frame
  f32 range;            // of its strikes
  s32 camera_word;      // the active camera's type while the drill runs
  s8 runs_allowed;      // -1 no limit
  s8 shape;
  s8 falls;  // set: the camera's yaw is not kept within a quarter turn
  u8 ground_mode;
  s16 callback_arg;
  u8 mode;    // 0 normal, 1 end requested, 2 stopped
  u8 struck;  // containers struck in this drop
  s32 rail[2];  // parts: the first follows z, the second x and z
  s32 runs_done;
  s32 frames;  // the clock
  s32 aimable;
  s32 sound_handle;
  void *marker3;
  s32 copy_part[2];  // parts that take the drill's whole matrix, -1 none
  u32 flags;         // DRILL_F_*
  s32 time_limit;    // frames
  u8 powered_off;    // the power-off reset has run
  u8 reserved[31];
};
static_assert(sizeof(DrillParam) == MAP_UNIT_BLOCK_BYTES);
static_assert(offsetof(DrillParam, view) == 8);
static_assert(offsetof(DrillParam, speed) == 12);
static_assert(offsetof(DrillParam, return_speed) == 24);
static_assert(offsetof(DrillParam, camera_word) == 40);
static_assert(offsetof(DrillParam, runs_allowed) == 44);
static_assert(offsetof(DrillParam, falls) == 46);
static_assert(offsetof(DrillParam, mode) == 50);
static_assert(offsetof(DrillParam, rail) == 52);
static_assert(offsetof(DrillParam, runs_done) == 60);
static_assert(offsetof(DrillParam, frames) == 64);
static_assert(offsetof(DrillParam, sound_handle) == 72);
static_assert(offsetof(DrillParam, marker3) == 76);
static_assert(offsetof(DrillParam, copy_part) == 80);
static_assert(offsetof(DrillParam, flags) == 88);
static_assert(offsetof(DrillParam, time_limit) == 92);

struct alignas(16) sMapUnit {
  u32 flags;
  UnitFn update;
  UnitFn draw;
  UnitFn think;  // called after the update; the elevator's hook
  ZglVector position;
  f32 rotation[3];  // radians
  u16 monitor_prio;
  u16 reserved0;
  ZglVector scale;
  ZglMatrix world;
  const ZglMatrix *collision;  // local X and Z axes for the collision tests
  void *effect_link;           // the effect scheduler that has the unit as its caster
  s32 shadow[2];               // set by the scripts' setShadow
  ZglVector model_position;
  u8 index;
  u8 signal;
  u8 state;
  u8 leader;
  s16 id;  // -1 free
  s16 render_mode;
  s16 counter;
  s16 count;
  f32 shadow_map_level;
  ZglVector half_size;
  ZglVector work;
  void *script_object;
  sActor *owner;  // the actor a part unit follows: it builds no part matrix of its own
  void *motion_pack;
  LexModel *model;
  void *textures;
  void *effects[3];
  s32 wait_unit;
  s32 parent_joint;  // negative none; bit 15: the joint's matrix as it is
  sActor *parent;
  sAnim anim;  // its curve mask is the unit's motion mask
  union {
    u8 block[MAP_UNIT_BLOCK_BYTES];  // map-object parameters, the scripts' work rows
    UnitElevator elevator;
    UwaParam uwa;
    DrillParam drill;
  };
  f32 root[3][3];  // the motion's root vectors, kinds 0-2
  ZglVector velocity;
  void *part;
  s32 mapping_mode;
  u32 mapping[2];
  u8 break_flags;  // bit 0 breaks by itself, bit 1 enemies break it
  u8 reserved1[3];
  s32 key;  // the key value a unit carries, 0 none
  u8 reserved2[56];
  MdlWrapper model_record;
  u16 shadow_parts[8];
  s32 shadow_count;
  s32 render_level;
  s32 filter;       // 0 none, 1 enemy-species filter, 2 stealth filter
  s32 sort_offset;  // a float when drawn
  f32 filter_param[4];  // transparency, the filter's two values, reflection transparency
};
static_assert(sizeof(sMapUnit) == 768);
static_assert(offsetof(sMapUnit, position) == 16);
static_assert(offsetof(sMapUnit, scale) == 48);
static_assert(offsetof(sMapUnit, index) == 160);
static_assert(offsetof(sMapUnit, script_object) == 208);
static_assert(offsetof(sMapUnit, anim) == 252);
static_assert(offsetof(sMapUnit, block) == 312);
static_assert(offsetof(sMapUnit, model_record) == 576);
static_assert(offsetof(sMapUnit, filter_param) == 752);

// The sequence record of a unit: the layout of the actors' sequence record,
// with the unit's group, pivot and axis in its spare words.
struct sUnitSequence {
  u32 started;  // part bits whose first frame has run
  u32 request;  // part bits still running; 0 = done
  u32 wait_mask;  // not used by units
  u32 update_mode;  // 0 default, 1 script method, 4 sequence, 5 motion pack
  s16 group;        // -1 none
  u16 reserved0;
  void *script_method;
  u32 reserved1[3];
  UnitFn handlers[4];  // move, rotate, motion, scale
  s32 frame_counter;
  const void *move_target;  // a spline, or the actor of a joint binding
  s32 move_frames;          // -1: the step is given; a spline move: i16 counter, i16 last frame
  u16 move_options;
  u8 reserved2[6];
  f32 move_start[3];  // a joint binding's offset
  u32 reserved3;
  f32 move_goal[3];
  f32 move_step;
  u32 reserved4[4];
  s32 constraint_joint;  // the joint of a joint binding
  u8 reserved5[60];
  const void *rotate_target;  // a spline, or the actor of a joint binding
  s16 rotate_counter;
  s16 rotate_last;
  u8 reserved6[8];
  s32 rotate_frames[3];  // y: the joint of a joint binding
  u32 face_options;
  f32 rotate_start[3];
  u32 reserved7;
  f32 rotate_goal[3];  // a joint binding's offset
  u32 reserved8;
  f32 rotate_step[3];
  u8 reserved9[52];
  f32 motion_time;
  u32 reserved10;
  s32 motion_id;
  u32 reserved11;
  s16 motion_start;
  s16 motion_end;
  u8 blend_frames;
  u8 reserved12[3];
  u32 motion_flags;
  f32 motion_speed;  // the animation's speed x 30
  u8 reserved13[96];
  const void *scale_spline;
  s16 scale_counter;
  s16 scale_last;
  u8 reserved14[8];
  s32 scale_frames[3];
  u32 reserved15;
  f32 scale_start[3];
  u32 reserved16;
  f32 scale_goal[3];
  u32 reserved17;
  f32 scale_step[3];
  u8 reserved18[12];
  ZglVector pivot;  // (0, 0, 0, 1)
  f32 axis[4];      // x, y, z and the axis mode: 1 align with X, 2 Y, 3 Z
  u8 reserved19[8];
  u32 wander_choice;
  u32 reserved20;
  f32 home[3];  // a placed unit's translation
  u8 reserved21[20];
};
static_assert(sizeof(sUnitSequence) == 608);
static_assert(offsetof(sUnitSequence, group) == 16);
static_assert(offsetof(sUnitSequence, handlers) == 36);
static_assert(offsetof(sUnitSequence, move_goal) == 88);
static_assert(offsetof(sUnitSequence, constraint_joint) == 120);
static_assert(offsetof(sUnitSequence, rotate_target) == 184);
static_assert(offsetof(sUnitSequence, motion_time) == 312);
static_assert(offsetof(sUnitSequence, scale_spline) == 440);
static_assert(offsetof(sUnitSequence, pivot) == 528);
static_assert(offsetof(sUnitSequence, axis) == 544);
static_assert(offsetof(sUnitSequence, home) == 576);

extern "C" {
extern sMapUnit MapUnit[MAP_UNIT_COUNT];
extern sUnitSequence unitSequence[MAP_UNIT_COUNT];
void MAP_initUnit(void);
// The field frame's unit step and unit draw.
void MAP_updateUnit(void);
void MAP_drawUnit(void);
// A free unit (index -1: the first free one) for the id, or null; a unit
// of the id MAP_UNIT_PICTURE_SCREEN thinks with the hook the field gives.
sMapUnit *MAP_createUnit(s32 index, s32 id);
// The same with the script object's defaults and a fresh sequence record.
sMapUnit *MAP_createUnitPeer(s32 index, s32 id);
// The model without joints (or its group's dummy); none leaves the unit
// without a model.
void MAP_loadUnitResource(sMapUnit *unit, s32 id);
void MAP_setUnitMotion(sMapUnit *unit, s32 motion);
void MAP_drawUnitAt(sMapUnit *unit);
// The point's y set to the ground under it; no ground leaves it.
void MAP_getHeight(ZglVector *point);
// Every unit ready for scripted use: empty sequences, the default update.
void MAP_initUnitSequance(void);
// Calls fn on every unit, in slot order, whose sequence record has the group.
void MAP_callUnitGroup(s32 group, UnitFn fn);

// Unit updates.
void MAP_updateUnitDefault(sMapUnit *unit);
void MAP_updateUnitSequence(sMapUnit *unit);
void MAP_updateUnitPartsSequence(sMapUnit *unit);
void MAP_updateUnitPartsSequence2(sMapUnit *unit);
void MAP_updateUnitMPack(sMapUnit *unit);
void MAP_updateUnitMotion(sMapUnit *unit);
// Sequence steps.
void SEQ_moveUnitXZ(sMapUnit *unit);
void SEQ_moveUnitSPL(sMapUnit *unit);
void SEQ_moveUnitChr(sMapUnit *unit);
void SEQ_transCNSUnitChr(sMapUnit *unit);
void SEQ_rotateUnit(sMapUnit *unit);
void SEQ_rotateUnitSPL(sMapUnit *unit);
void SEQ_rotYCNSUnitChr(sMapUnit *unit);
void SEQ_motionUnit(sMapUnit *unit);
void SEQ_scaleUnit(sMapUnit *unit);
void SEQ_scaleUnitSPL(sMapUnit *unit);
// The unit's sequence record as a newly created unit has it: no group, no
// steps, the pivot at the origin and the axis along X.
void map_unit_fresh_sequence(const sMapUnit *u);
// T(position) RotX RotY RotZ, then S(scale) when scaled.
void map_unit_matrix(const sMapUnit *u, ZglMatrix *out, bool scaled);
// Part matrix id of the current map model, or null outside its parts.
ZglMatrix *map_part_matrix(s32 id);
}

// The unit id of the picture screen, and its think (the field's, given at
// start-up; unset: none).
constexpr s32 MAP_UNIT_PICTURE_SCREEN = 0x6025;
void map_unit_set_picture_screen(UnitFn think);
