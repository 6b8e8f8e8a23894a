// The second game's actor ground shadows (circle, foot, drop circle and
// drop shadow), drawn after the actors over common/screen/shadow_volume.
#pragma once
#include "common/screen/shadow_volume.h"
#include "game2/motion/zorv_actor.h"

enum : u32 {
  ZORV_SHADOW_CIRCLE = 4,  // and every type above 9
  ZORV_SHADOW_FEET = 5,
  ZORV_SHADOW_DROP_CIRCLE = 6,
  ZORV_SHADOW_DROP = 7,
};

// A drop-shadow body: the rows are tried in order until one without table.
struct ZorvShadowContact {
  u32 mask, value;
  const u8 *table;
  u32 bytes;
};

extern "C" {
extern const ZorvShadowContact dropShadowContactDefinitions[3];
extern const u8 dropShadowContactSmallTable[];
extern const u8 dropShadowContactLargeTable[];

void ACT_DrawShadowBegin(void);
void ACT_DrawShadow(ZorvActor *actor);
void ACT_DrawShadowEnd(void);
void DrawCircleShadow(ZorvActor *actor);
void DrawBlobbeShadow(ZorvActor *actor);
void DrawBlobbeShadowSub(ActShadowWork *work, const ZglMatrix *joint);
void DrawDropCircle(ZorvActor *actor);
void DrawDropShadow(ZorvActor *actor);
void DrawDropShadowSub(ZorvActor *actor, const u8 *table, u32 bytes);
}

// The camera the shadows project with: the first studio camera whose first
// word is 1, else 8.
s32 zorv_shadow_camera(void);
