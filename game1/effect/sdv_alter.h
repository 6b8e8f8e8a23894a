// The effects' trails: ribbons drawn between two moving points.
#pragma once
#include "platform/core/types.h"

struct sSdvSeq;
struct EffectRequest;

extern "C" {
void sdvInitAlters(void);
void sdvDestroyAlters(void);
// Starts the trails of the fired rows of a scheduler's trail table.
void sdvScheduleAlter(sSdvSeq *trail, const EffectRequest *request);
// The per-frame step of every trail in use.
void sdvExecAlters(void);
// Draws the trails of a category into the frame packet.
void sdvDrawAlters(s32 category);
}
