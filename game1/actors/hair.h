// Hair and cloth secondary motion as the joint evaluation calls it: chains of
// the hair stretch trail their last position, fall, blow in the wind, spring
// back toward their rest pose, keep their length, stay above the ground and
// are pushed out of the body.
#pragma once
#include <cstddef>

#include "game1/actors/jnt.h"

struct sActor;

constexpr int EXM_HAIR_TYPES = 22;
constexpr int EXM_HTYPE_PAIRS = 24;
constexpr s32 EXM_TYPE_NONE = 999;   // no settings: type 0, flags 0, no collisions
constexpr s32 EXM_TYPE_TABLE = 1000;  // settings per chain from the family's table

// Chain flags.
enum : u32 {
  EXM_C_TWIST = 0x1,
  EXM_C_KIND5 = 0x2,
  EXM_C_KIND6 = 0x8,
  EXM_C_KIND7 = 0x10,
  EXM_C_COAT = 0x20,
  EXM_C_LEGS_45 = 0x80,
  EXM_C_LEGS_67 = 0x100,
  EXM_C_SKIRT = 0x400,
  EXM_C_DIR_800 = 0x800,
  EXM_C_DIR_1000 = 0x1000,
  EXM_C_DIR_2000 = 0x2000,
  EXM_C_DIR_4000 = 0x4000,
  EXM_C_LEGS_23 = 0x8000,
  EXM_C_LIFT_06 = 0x10000,
  EXM_C_LIFT_1 = 0x20000,
};

// One hair type: three rows {g, k, 0, 0}, {sx, sy, sz, 0}, {f, 0, 0, 0}.
struct ExmHairPara {
  f32 gravity, length, pad0[2];
  f32 stiffness[3], pad1;
  f32 falloff, pad2[3];
};
static_assert(sizeof(ExmHairPara) == 48);

struct ExmHairType {
  s32 type;
  u32 flags;
};

// A collision shape; a set ends with kind 0.
struct ExmCollision {
  s16 joint;
  s16 kind;  // 1 sphere out, 2 capsule, 3 sphere in, 4-7 spheres by chain flag
  u8 reserved[12];
  f32 offset0[3];
  f32 radius0;
  f32 offset1[3];
  f32 radius1;
};
static_assert(sizeof(ExmCollision) == 48);
static_assert(offsetof(ExmCollision, offset0) == 16);
static_assert(offsetof(ExmCollision, offset1) == 32);

extern "C" {
extern const ExmHairPara hairpara[EXM_HAIR_TYPES];
extern ExmHairType htypebuf[EXM_HTYPE_PAIRS];
extern s32 ibuf;
extern const ExmCollision *collibuf;
extern f32 skirtColliSize, skirtColliSizeB, skirtColliSizeS, skirtColliFootRad;
extern s32 rootBorn;
extern const f32 exmHairAnDSize[4];
extern const ExmCollision humancol[3];
extern const ExmCollision offcol[2];
extern const ExmCollision robotcol[2];

// Movement follow defaults of an actor: restart following, gain 0.5, no state.
void EXM_InitMovedHair(sActor *actor);
void EXM_OnMovedHair(sActor *actor);
void EXM_OffMovedHair(sActor *actor);
void EXM_SetDelayMovedHair(sActor *actor, f32 gain);
// Once per evaluation before the hair stretch.
void EXM_PresetHair(JntWork *work);
// One hair-stretch element; advances the joint counter, yields the next element.
JntElement *EXM_CalcExMotion(JntWork *work, JntElement *element);
// Pushes a skirt point (model space) away from the leg pair `rootBorn` names.
void CheckSkirtCollisionSub(JntWork *work, ZglVector *point, const ZglVector *parent, u32 flags);
// The point halfway toward the point at `width` from the anchor on their line.
void AdjustCoatWidth(ZglVector *point, const ZglVector *anchor, f32 width);
}
