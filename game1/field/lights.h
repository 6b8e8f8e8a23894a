// The field's 16 light sets, reset on every scene jump, the light of the
// area an actor stands in, the disc prompt and the script camera's and
// studio light's reset.
#pragma once
#include "game1/engine/studio.h"

struct sActor;

constexpr int FIELD_LIGHT_SETS = 16;

extern "C" {
extern sLightSet GameIdLight[FIELD_LIGHT_SETS];
extern u8 GameDiskChangeT10K;
// The actor lit by the light area it stands in, blended over four frames;
// ground is a query at its position (a sUnduParam), or null to make one.
// 1 while the actor uses its own light.
s32 GameIdLightSet(sActor *actor, void *ground);
// Every full-width digit of the EUC-JP text becomes the digit of disc.
char *replace(char *text, s32 disc);
// Asks for disc 1, 2 or 3 and waits for it (or START): 0, or -1 for
// another number.
s32 GameDiskChange(s32 disc);
// The script camera's follow settings, reset by GAME_initCamera.
struct sGameScriptCamera {
  f32 distance[2];
  s32 frames[2];
  f32 factor;
  s32 param[3];
  sActor *target[2];
};
extern sGameScriptCamera GameScriptCamera;
void GAME_initCamera(void);
void GAME_initLight(void);
}
