// Actor shadows, drawn straight into the frame on the GS through the model
// renderer's direct sends: a soft disc, two foot blobs, a body volume or bone
// volumes (a stencil in the destination alpha bit 7); with the footsteps of
// the party characters.
#pragma once
#include "game1/actors/actor.h"
#include "game1/engine/matrix_stack.h"

constexpr int ACT_SHADOW_ROWS = 10;
constexpr int ACT_SHADOW_FREE_ROWS = 8;
constexpr int ACT_SHADOW_DEFINITION = 256;
constexpr int ACT_SHADOW_CHAIN_MAX = 8;  // volumes a batch holds

struct ActShadowDefine {
  s16 mask;
  u16 id;
  u8 *definition;  // 256 bytes; null ends the table
};
static_assert(sizeof(ActShadowDefine) == 8);

// What one shadow call keeps while it builds its packets.
struct ActShadowWork {
  ZglVector source[16 * ACT_SHADOW_CHAIN_MAX];
  ZglScreenVertex screen[16 * ACT_SHADOW_CHAIN_MAX];
  u8 marks[14];
  s32 camera;
  u32 size;
};

extern "C" {
extern ActShadowDefine DropShadowDefineTable[ACT_SHADOW_ROWS];

void ACT_DrawShadowBegin(void);
s32 ACT_DrawShadow(sActor *actor);
void ACT_DrawShadowEnd(void);
void ACT_DrawShadowInit(void);
void DrawBlobbeShadowSub(ActShadowWork *work, const ZglMatrix *joint);
s32 DrawDropShadowSubChk(ActShadowWork *work, const u8 (*faces)[4], s32 first, s32 count);
void DrawDropShadowSubBack(ActShadowWork *work, s32 count, u32 alpha);
void DrawDropShadowSubFront(ActShadowWork *work, s32 count);
}

// The footstep sound the actor's clock asks for now (0: none); it also
// keeps the actor's footstep frame.
s32 act_footstep_sound(sActor *actor);
