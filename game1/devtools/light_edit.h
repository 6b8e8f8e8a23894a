// The light and wind editors of the field's development tools: the studio
// light's three parallel lights and ambient light, the clear colour and the
// stage colour edited with a panel of colour bars and direction dials and
// saved as a light script; the wind record the actors' wind reads.
#pragma once
#include "platform/console/types.h"

struct ExmWind;

constexpr s32 LIGHT_ENTRIES = 6;  // lights 1-3, ambient, clear colour, stage colour
constexpr s32 LIGHT_PANEL_SHIFT = -380;
constexpr s32 WIND_ROWS = 5;  // OFF, DIRECTIONAL, POINT, POW, SPD
constexpr f32 WIND_SHAKE_SPEED_MAX = 6.2831855f;

extern "C" {
extern f32 lightCol[LIGHT_ENTRIES][4];  // r, g, b, average
extern f32 lightDir[LIGHT_ENTRIES][4];  // x, up sign, z, enabled
extern s32 lightIndex, lightColIndex, lightSpeed, lightStateOffset;
extern const f32 lightSpeedTbl[4];
extern s32 csr_1;

// The editor from the studio light (initLight3: lights 2 and 3 as light 1).
void initLight2(void);
void initLight3(void);
// The editor's parallel lights and ambient light into the studio light.
void initLight(void);
// One frame of the light editor; kind 0 reads all but START, 1 also not SELECT.
void updateLight(s32 kind);
// One frame of the wind editor over `record`.
void updateWind(ExmWind *record);
// The light script of the studio light and the stage colour into the host
// file `fd`: 0 written, -1 a write failed (told once).
s32 DB_lightWrite(s32 fd);
}
