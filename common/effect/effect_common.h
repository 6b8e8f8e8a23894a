// What both games' effect code shares unchanged: offsets into effect data,
// the ambient fade state, a matrix with a new position row, the counted
// reads of effect files with their pending-read counter, and the step of the
// effects' random generator.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct CdWithinCalls;

// A program's own limit on lists of 16-bit words (null: none): whether the
// word at `at` of `list` may be read.
using EffectWordReadable = bool (*)(const void *list, const void *at);
void zgl_effect_common_bind(EffectWordReadable readable);

// Reads the effect file `path` into `room` bytes at `buffer`, logged under
// `shown`: synchronously (its size), or queued with `callback` (its size; the
// callback settles the pending counter). -1 when it is missing, too big
// (logged), empty or refused; a refused queued read leaves the counter as it
// was. `size` (may be null) gets the file's size whenever it was found.
s32 zgl_effect_read(const CdWithinCalls &cd, const char *path, const char *shown, void *buffer, u32 room,
                    bool queued, void *callback, s32 *size);

extern "C" {
// Effect reads queued and not yet complete.
extern s32 _nRead;
void srsInitCdRead(void);
s32 srsLeaveCdRead(void);

// base + 2 x entry `index` of the offset list, null for an entry of 0 or
// 0xFFFF; index -1 reads the word before the list, lower ones give null.
const void *scGetImmAdrImmIdx2(const void *base, const void *offsets, s32 index);
// Entry i of a list of 16-bit numbers, unsigned; 0 outside it.
s32 scGetImmNumIdx(const void *list, s32 i);

extern s32 _sdvAmbState, _sdvAmbFrame;
void sdvInitAmbient(void);

// `out` = the first three rows of `m` and `pos` as the fourth.
ZglMatrix *sefMergeMatrixPos(ZglMatrix *out, const ZglMatrix *m, const ZglVector *pos);
}

// One step of an effect generator: *state = *state x mul + add (mod 2^32);
// the new state's bits 16-30. Each program keeps its own state, constants
// and scale.
u32 zgl_effect_rand_step(u32 *state, u32 mul, u32 add);
