// Actor shadows, drawn straight into the frame on the GS through the model
// renderer's direct sends: a soft disc, two foot blobs, a body volume or bone
// volumes (a stencil in the destination alpha bit 7); with the footsteps of
// the party characters.
#pragma once
#include "game1/actors/actor.h"
#include "common/screen/shadow_volume.h"
#include "game1/engine/matrix_stack.h"

constexpr int ACT_SHADOW_ROWS = 10;
constexpr int ACT_SHADOW_FREE_ROWS = 8;

struct ActShadowDefine {
  s16 mask;
  u16 id;
  u8 *definition;  // 256 bytes; null ends the table
};
static_assert(sizeof(ActShadowDefine) == 8);

extern "C" {
extern ActShadowDefine DropShadowDefineTable[ACT_SHADOW_ROWS];

void ACT_DrawShadowBegin(void);
s32 ACT_DrawShadow(sActor *actor);
void ACT_DrawShadowEnd(void);
void ACT_DrawShadowInit(void);
void DrawBlobbeShadowSub(ActShadowWork *work, const ZglMatrix *joint);
}

// The footstep sound the actor's clock asks for now (0: none); it also
// keeps the actor's footstep frame.
s32 act_footstep_sound(sActor *actor);
