// Debug drawing of the motion library: an actor's skeleton as wire bones
// and axes, and the hierarchy's collision spheres as camera-facing rings,
// sent straight into the frame packet as GS line lists.
#pragma once
#include "common/math/math.h"
#include "common/math/matrix_stack.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct ZorvActor;

// The fields a line packet's GIF tag is packed from.
struct TiGifTagState {
  u16 nloop;
  u8 eop, nreg, flg, pre;
  u8 type, iip, tme, fge, abe, aa1, fst, ctxt;
  u64 regs;
};

// The debug mesh size and axis length: nothing sets them (0: no axes).
struct TiDrawJointGlobals {
  f32 meshSize;
  f32 axisLength;
};

enum : u32 { TI_DRAW_JOINT_MESH_POINTS = 16, TI_DRAW_RING_POINTS = 48 };

extern "C" {
extern TiDrawJointGlobals tiDrawJointGlobals;
extern TiGifTagState tiDrawJointGifState;
extern const s32 tiDrawJointAxisColours[3][3];
extern const s32 tiDrawJointMeshColour[3], tiDrawJointSelectedColour[3];
extern const s32 tiDrawJointDynamicsColour[3], tiDrawJointSelectedDynamicsColour[3];
extern ZglVector tiDrawJointMeshBase[TI_DRAW_JOINT_MESH_POINTS], tiDrawJointMeshPoints[TI_DRAW_JOINT_MESH_POINTS];

void tiDrawJointDrawLists(ZorvActor *actor, const ZglMatrix *global, const ZglMatrix *draw);
void tiDrawJointDrawAxes(const ZglMatrix *matrix, f32 length);
void tiDrawJointDrawMesh(const ZglMatrix *matrix, const s32 *colour);
void tiDrawJointOrientMesh(const ZglVector *bone);
void tiDrawJointTransformPoints(s32 count, const ZglMatrix *matrix, const ZglVector *in, ZglVector *out);
// False (nothing projected) without an active camera.
s32 tiDrawJointScreenPoints(s32 count, const ZglVector *in, ZglScreenVertex *out);
void tiDrawJointPackPoints(s32 count, const ZglScreenVertex *points, const s32 *colour, s32 withDepth);
void tiDrawJointSetGifTag(u128 *tag, TiGifTagState *state);

void tiDrawCollisionDrawObjectRing(const ZglVector *centre, const s32 *colour, f32 radius);
void tiDrawCollisionBuildRing(f32 radius);
void tiDrawCollisionDrawRing(const ZglMatrix *matrix, const s32 *colour);
void tiDrawCollisionDummy(void);
}
