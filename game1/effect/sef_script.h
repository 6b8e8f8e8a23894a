// The effect-script interpreter: 16 script slots whose tasks run the
// battle effects' scripts, and the entry tables of the field form.
#pragma once
#include "platform/core/types.h"

struct EffectRequest;

constexpr int SC_SLOTS = 16;

extern "C" {
void scInitScript(void);
// Starts an effect request: (script slot << 8) | task, or below 0.
s32 scCreateScript(EffectRequest *request);
// The tasks' step, then the schedulers'.
void scExecEffect(void);
// Destroys every script slot and the schedulers they launched.
void scDestroyScriptAll(void);
// The field form: the effect's script data, with the word offset of its
// effect table in *offset; null (offset 0) when there is none.
const u16 *scAnalyzeScriptCf(s32 eftNo, u16 *offset);
}

// Counts a scheduler for (+1) or against (-1) script slot `slot`.
void sc_count_scheduler(s32 slot, s32 delta);
