// What the effects reach of the battle's presentation, which the battle
// gives at start-up: its camera's points, its full-screen movies, the arena
// map's groups and colour, its move-effect objects and GS packets, and the
// stolen item's word; with the records the effects fill for them. Unset:
// nothing moves or plays, and the questions answer 0.
#pragma once
#include <cstddef>

#include "common/battle/gr.h"
#include "game1/engine/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

// Camera points: the eye, the target, the roll and the field of view; the
// shake's channel number of the effect keys.
enum : s32 {
  MCAM_EYE = 0,
  MCAM_TARGET = 1,
  MCAM_ROLL = 2,
  MCAM_FOV = 3,
};

// What a caller fills to set or move a point. `MCamSet` copies the point
// description, mode through the polar offset.
struct alignas(16) MCamPointParam {
  s32 mode;  // 0 a coordinate, 1 an actor, 2 between two actors, 3 by their reach
  ZglVector coord;
  void *actor;
  s32 unitId;
  s32 actorPart;  // 0 the actor's position, n its null n-1
  void *actorA;
  s32 unitIdA;
  s32 partA;
  void *actorB;
  s32 unitIdB;
  s32 partB;
  f32 ratio;       // mode 2: 0 at actorA, 1 at actorB
  s32 offsetMode;  // 0 none, 1 XYZ, 2 polar
  ZglVector offsetXYZ;
  f32 distance, pitch, yaw;
  f32 roll;        // radians
  f32 fovDegrees;  // 0 stands for 40
  s32 moveKind;    // 0 a straight line, 1 an arc around the other point
  s32 ipType;
  u32 frames;
  s16 fixAtEnd;
};
static_assert(offsetof(MCamPointParam, coord) == 16);
static_assert(offsetof(MCamPointParam, actor) == 32);
static_assert(offsetof(MCamPointParam, offsetMode) == 72);
static_assert(offsetof(MCamPointParam, offsetXYZ) == 80);
static_assert(offsetof(MCamPointParam, roll) == 108);
static_assert(offsetof(MCamPointParam, fovDegrees) == 112);
static_assert(offsetof(MCamPointParam, fixAtEnd) == 128);
static_assert(sizeof(MCamPointParam) == 144);

// The creation parameter block: seven 16-byte vectors.
struct alignas(16) MEfParams {
  s32 type;          // move-effect type 0-13
  void *actor;       // the acting actor
  void *weapon;      // the actor the projectile leaves from
  s32 srcPoint;      // an actor point: 0-39, -1 the root, -2 the root at 1.5
  ZglVector srcOffset;  // in the point's axes; w 1.0
  s16 angle;         // degrees
  s16 pad34;
  void *target;
  s32 tgtPoint;
  s32 pad44;
  ZglVector centre;  // of all targets
  void *model;
  void *texture;
  u64 tex0[3];
  u8 zero[8];
  s16 script[2];
  s32 pad108;
};
static_assert(offsetof(MEfParams, srcOffset) == 16);
static_assert(offsetof(MEfParams, angle) == 32);
static_assert(offsetof(MEfParams, target) == 36);
static_assert(offsetof(MEfParams, centre) == 48);
static_assert(offsetof(MEfParams, model) == 64);
static_assert(offsetof(MEfParams, tex0) == 72);
static_assert(offsetof(MEfParams, script) == 104);
static_assert(sizeof(MEfParams) == 112);


struct EffectBattleView {
  // The camera.
  void (*cam_set)(s32 point, const MCamPointParam *param);
  void (*cam_move)(s32 point, MCamPointParam *param);
  void (*cam_stop_move)(s32 point);
  s32 (*cam_is_moving)(s32 point);
  ZglVector *(*cam_current_coord)(ZglVector *out, s32 point);
  void (*cam_shake)(u32 axes, u32 amplitude_degrees, u32 quarter_frames, s32 hold_frames, u32 decay_frames);
  // The movies.
  s32 (*movie_play)(const char *name);
  s32 (*movie_is_playing)(void);
  // The arena map.
  void (*map_disp_on)(s32 group);
  void (*map_disp_off)(s32 group);
  ZglVector *(*map_mul_get)(void);
  void (*map_mul_set)(const ZglVector *rgba);
  // The move-effect objects and the GS packets.
  s32 (*effect_create)(MEfParams *params);
  void (*objects_first)(void);
  void (*objects_second)(void);
  void (*packet_send)(sGrGp *gp);
  // The item the steal took.
  s32 (*steal_result)(void);
};
void sef_set_battle_view(const EffectBattleView &view);

void bview_cam_set(s32 point, const MCamPointParam *param);
void bview_cam_move(s32 point, MCamPointParam *param);
void bview_cam_stop_move(s32 point);
s32 bview_cam_is_moving(s32 point);
ZglVector *bview_cam_current_coord(ZglVector *out, s32 point);
void bview_cam_shake(u32 axes, u32 amplitude_degrees, u32 quarter_frames, s32 hold_frames, u32 decay_frames);
s32 bview_movie_play(const char *name);
s32 bview_movie_is_playing(void);
void bview_map_disp_on(s32 group);
void bview_map_disp_off(s32 group);
ZglVector *bview_map_mul_get(void);
void bview_map_mul_set(const ZglVector *rgba);
s32 bview_effect_create(MEfParams *params);
void bview_objects_first(void);
void bview_objects_second(void);
void bview_packet_send(sGrGp *gp);
s32 bview_steal_result(void);
