// The effects' device tables: sounds, camera keys, the ambient fade that
// darkens the arena and its lights, and trails.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Keeps the lights' ambient colour and the arena's colour for the fade.
void sdvSaveAmbient(void);
}
