// The effects' device tables: sounds, camera keys and the ambient fade that
// darkens the arena and its lights.
#pragma once
#include "platform/core/types.h"

struct sSdvSeq;
struct sSdvCamera;

extern "C" {
// Keeps the lights' ambient colour and the arena's colour for the fade.
void sdvSaveAmbient(void);
void sdvInitAmbient(void);
// The fade's state from the effect scripts: 1 darkens, 2 brightens again;
// the first form only for the effects that fade.
void sdvSetAmbState(s32 state, s32 eftNo);
void sdvSetAmbState2(s32 state);
// The fade's step, once a frame before the schedulers.
void sdvExecAmbient(void);
// Plays the sounds of the fired rows of a scheduler's sound table.
void sdvScheduleSound(sSdvSeq *sound);
// Chooses an effect's camera work from its camera table; the chosen
// table, or null.
const void *sdvSelectCamera(sSdvCamera *camera, const void *script, const void *table);
// Steps the camera keys of the chosen table.
void sdvScheduleCamera(sSdvCamera *camera);
}
