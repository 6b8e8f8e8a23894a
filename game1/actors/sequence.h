// Actor sequences (moves, turns, motions and scalings over frames, asked
// for by scripts or automatic behaviour) and the per-frame update callbacks
// an actor can have.
#pragma once
#include <cstddef>

#include "game1/actors/actor.h"

typedef void (*SeqHandler)(sActor *actor);

struct actSequenceRec {
  u32 started;  // part bits whose first frame has run
  u32 request;  // part bits still running
  u32 wait_mask;
  u32 update_mode;  // 0 default, 1 script method, 2 pad, 4 sequence, 5 play control
  u32 reserved0;
  void *script_method;
  u32 reserved1[3];
  SeqHandler handlers[4];  // move, rotate, motion, scale
  s32 frame_counter;
  const void *move_target;  // an actor or a spline
  s32 move_frames;          // 0 or less: speed mode; a spline move: i16 counter, i16 last frame
  u16 move_options;
  u8 reserved2[6];
  f32 move_start[3];
  u32 reserved3;
  f32 move_goal[3];
  f32 move_step;
  u8 reserved4[80];
  const void *rotate_target;
  s16 rotate_counter;
  s16 rotate_last;
  u8 reserved5[8];
  s32 rotate_frames[3];
  u32 face_options;
  f32 rotate_start[3];
  u32 reserved6;
  f32 rotate_goal[3];
  u32 reserved7;
  f32 rotate_step[3];
  u8 reserved8[52];
  f32 motion_time;
  u32 reserved9;
  s32 motion_id;
  u32 reserved10;
  s16 motion_start;
  s16 motion_end;
  u8 blend_frames;
  u8 reserved11[3];
  u32 motion_flags;
  f32 motion_speed;
  u8 reserved12[96];
  const void *scale_spline;
  s16 scale_counter;
  s16 scale_last;
  u8 reserved13[8];
  s32 scale_frames[3];
  u32 reserved14;
  f32 scale_start[3];
  u32 reserved15;
  f32 scale_goal[3];
  u32 reserved16;
  f32 scale_step[3];
  u8 reserved17[52];
  u32 wander_choice;
  u32 reserved18;
  f32 home[3];
  u8 reserved19[20];
};
static_assert(sizeof(actSequenceRec) == 608);
static_assert(offsetof(actSequenceRec, handlers) == 36);
static_assert(offsetof(actSequenceRec, move_goal) == 88);
static_assert(offsetof(actSequenceRec, rotate_target) == 184);
static_assert(offsetof(actSequenceRec, motion_time) == 312);
static_assert(offsetof(actSequenceRec, scale_spline) == 440);
static_assert(offsetof(actSequenceRec, wander_choice) == 568);

// Part bits.
constexpr u32 SEQ_MOVE = 0x1;
constexpr u32 SEQ_ROTATE = 0xE;  // x 0x2, y 0x4, z 0x8
constexpr u32 SEQ_MOTION = 0x10;
constexpr u32 SEQ_SCALE = 0xE0;  // x 0x20, y 0x40, z 0x80

// Move option: a spline move faces along its path.
constexpr u16 SEQ_FACE_PATH = 0x10;

extern "C" {
extern actSequenceRec actSequence[ACT_COUNT];
extern const s32 mtnIDLE[4];

void ACT_initSequence(void);
void ACT_initSequenceAt(sActor *a);
void ACT_initVMObject(sActor *a);
sActor *ACT_createChr(int slot, int word);
sActor *ACT_createNPC(int slot, int word);
void SEQ_setMotion(sActor *a);
void SEQ_setPositionRAND(sActor *a);
void SEQ_setRotY2Player(sActor *a);

// Update callbacks.
void ACT_updateDefault(sActor *a);
void ACT_updateSequence(sActor *a);
void ACT_updateNPC(sActor *a);
void ACT_updatePlayer(sActor *a);
void ACT_updateMPack(sActor *a);
void ACT_updateRECTRand(sActor *a);

// Handlers.
void SEQ_moveXZ(sActor *a);
void SEQ_moveNPC_XZ(sActor *a);
void SEQ_moveChr(sActor *a);
void SEQ_moveSPL(sActor *a);
void SEQ_rotate(sActor *a);
void SEQ_rotateSPL(sActor *a);
void SEQ_motion(sActor *a);
void SEQ_scale(sActor *a);
void SEQ_scaleSPL(sActor *a);

// b - a, the shortest way round: -pi to pi.
f32 nearDir(f32 a, f32 b);
}
