// Wind, shake and wave of the secondary motion: one current wind record,
// normally the built-in one, that the hair and cloth joints are pushed by.
#pragma once
#include <cstddef>

#include "game1/actors/jnt.h"

constexpr u8 EXM_WIND_NONE = 0;
constexpr u8 EXM_WIND_DIRECTIONAL = 1;
constexpr u8 EXM_WIND_POINT = 2;

struct ExmWind {
  u8 kind;
  u8 reserved0[15];
  f32 vector[3];  // direction, or a point source's world position
  f32 power;
  f32 shake_power;
  f32 shake_speed;  // radians a frame, -2 pi to 2 pi
  f32 shake_phase;  // 0 to 2 pi
  u8 reserved1[4];
};
static_assert(sizeof(ExmWind) == 48);
static_assert(offsetof(ExmWind, vector) == 16);
static_assert(offsetof(ExmWind, power) == 28);
static_assert(offsetof(ExmWind, shake_power) == 32);
static_assert(offsetof(ExmWind, shake_speed) == 36);
static_assert(offsetof(ExmWind, shake_phase) == 40);

extern "C" {
extern ExmWind _wind;
extern ExmWind *wind;
extern f32 wave;
extern f32 waverad;

void EXM_InitWind(void);
void EXM_ResetWind(void);
void EXM_StopWind(void);
// From a vector (x, y, z, power), or keeping the record's own when null.
void EXM_SetDirectionalWind(const ZglVector *v);
void EXM_SetPointWind(const ZglVector *v);
void EXM_SetShakePower(f32 power);
void EXM_SetShakeTime(f32 speed);
void EXM_SetShakeWind(f32 phase);
void EXM_SetWindPara(const ExmWind *record);
ExmWind *EXM_GetWindPara(ExmWind *record);
void EXM_SetWindStruct(ExmWind *record);
void EXM_ClearWindStruct(void);
// Once a frame while actors are drawn.
void EXM_StepShakeWind(void);
void EXM_ResetWave(void);
f32 EXM_GetWaveRad(void);
f32 EXM_GetShakeRad(void);
// p (model space of the evaluated actor) pushed by the wind into out.
ZglVector *EXM_GetWindPower(ZglVector *out, const JntWork *work, const ZglVector *p);
}
