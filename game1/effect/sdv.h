// The effects' device tables: the sequence cursor they share, sounds,
// camera keys, and the ambient fade that darkens the arena and its lights.
#pragma once
#include "common/effect/effect_common.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct sSdvSeq;
struct sSdvCamera;
struct SdvCameraChannel;
struct MCamPointParam;

// Row times of the device tables.
constexpr s32 SDV_TIME_END = 1024, SDV_TIME_HIT = 4096, SDV_FRAME_LAST = 1023;
// What a step returns when no row fired.
constexpr s32 SDV_NONE = -1;
// Camera keys: words of the eye and target keys, the lens and shake keys.
constexpr s32 SDV_CAMERA_STRIDE = 12, SDV_LENS_STRIDE = 4, SDV_SHAKE_STRIDE = 6;
// The shake's channel number.
constexpr s32 SDV_POINT_SHAKE = 65;
constexpr s32 SDV_AMB_FRAMES = 20;

extern "C" {
// The fade (_sdvAmbState): 0 idle, 1 darkening, 2 brightening; its frame
// (_sdvAmbFrame) 0 to 20; the saved ambient light colour and map colour
// multiplier.
extern ZglVector _sdvAmbient, _sdvMapRgb;

// One step of a cursor: the row that fired, SDV_TIME_END at the end of the
// table, else SDV_NONE.
s32 sdvExecSeqTbl(sSdvSeq *seq);
// The same rule for one camera channel over its key table.
s32 sdvProgressKey(const s16 *keys, SdvCameraChannel *channel, s32 stride);
void sdvPlaySound(s32 id);
// Plays the sounds of the fired rows of a scheduler's sound table.
void sdvScheduleSound(sSdvSeq *sound);

// Chooses an effect's camera work from its camera table; the chosen
// table, or null.
const void *sdvSelectCamera(sSdvCamera *camera, const void *script, const void *table);
// Steps the camera keys of the chosen table (battle only).
void sdvScheduleCamera(sSdvCamera *camera);
void sdvProgressPrm(s32 point, SdvCameraChannel *channel, s32 stride);
// A point description from a key's target code and its three position
// words (hundredths).
void sdvSetCameraParam(MCamPointParam *param, s32 code, const s16 *position);

// Keeps the lights' ambient colour and the arena's colour for the fade.
void sdvSaveAmbient(void);
// The fade's state from the effect scripts: 1 darkens, 2 brightens again;
// the first form only for the effects that fade.
void sdvSetAmbState(s32 state, s32 eftNo);
void sdvSetAmbState2(s32 state);
void sdvSetAmbient(const ZglVector *map, const ZglVector *ambient);
void sdvRestoreAmbient(void);
// The fade's step, once a frame before the schedulers.
void sdvExecAmbient(void);
}
