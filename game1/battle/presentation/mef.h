// Move effects: the flying part of a battle move (missiles, streams, beams,
// bolts). The missile command of the effect scripts hands a filled
// parameter block to MEfCreate, which builds one or more effect objects by
// the type's constructor; each object moves, draws and raises the hit at
// its own frame, then ends itself.
#pragma once
#include <cstddef>

#include "common/battle/mef_gp.h"
#include "game1/battle/presentation/mefobj.h"
#include "game1/engine/mmath.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

// Move-effect types, the index of the constructor table.
enum : s32 {
  MEF_MSP00 = 0,
  MEF_BP00 = 1,
  MEF_SMP01 = 2,
  MEF_EAC00 = 3,
  MEF_AMP02 = 4,
  MEF_MSP02 = 5,
  MEF_SOLB = 6,
  MEF_ECM01 = 7,
  MEF_ECM02 = 8,
  MEF_GRAVON = 9,
  MEF_EAD00 = 10,
  MEF_SO14 = 11,
  MEF_DORA = 12,
  MEF_VELBW02 = 13,
  MEF_TYPES = 14,
};

// Parameters plus work: what MEfCheckWorkSize guards.
constexpr s32 MEF_WORK_LIMIT = 1024;

// The GS packet a packet-draw callback writes by hand (common/battle/mef_gp.h).
static_assert(sizeof(MGsGP) == 20);

extern "C" {
// 1 when every object was made, 0 for a bad type or a full pool (what was
// made stays).
s32 MEfCreate(MEfParams *params);
// 1 when `size` fits the parameters and work of an object.
s32 MEfCheckWorkSize(const char *name, s32 size);

// The world matrix of an actor point: -1 the root turned by the actor's
// facing, -2 the same at height 1.5, 0-39 an accessory joint; the identity
// (with a warning) for anything it cannot give.
void MEfGetActorMatrix(ZglMatrix *out, void *actor, s32 point);
void MEfGetActorCoord(ZglVector *out, void *actor, s32 point);
// The weapon point with the source offset, in the world.
void MEfCalcWeaponCoord(ZglVector *out, const MEfParams *params);
// (pitch, yaw, 0, 1) of the line from one point to another, and of a
// matrix's -z axis.
void MEfCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to);
void MEfCalcAngleMatrix(ZglVector *out, const ZglMatrix *m);
// A random point on the circle about centre in the XZ plane.
void MEfCalcCircumXZ(ZglVector *out, const ZglVector *centre, f32 radius);
// A random point in the disc about origin that faces target.
void MEfScatterXY(ZglVector *out, const ZglVector *target, const ZglVector *origin, f32 radius);
// The four screen corners of a camera-facing square (side 2 x half), the
// second turned by angle about the view axis; how many corners are clipped.
s32 MEfMake4Vertex(MIVector *out, const ZglVector *centre, f32 half);
s32 MEfMake4Vertex2(MIVector *out, const ZglVector *centre, f32 half, f32 angle);
void MEfDrawModel(const ZglMatrix *place, void *model, void *texture);

// A null buffer is the scratchpad with 1,024 quadwords.
void MGsGPInit(MGsGP *gp, u128 *buffer, u32 capacity);
// Sends what was written into the frame packet and empties the context.
void MGsGPTerm(MGsGP *gp);
}
