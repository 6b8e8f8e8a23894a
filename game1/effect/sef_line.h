// Effect lines and emitters: a line plays a track of the effect data from
// its key frame and opens emitters by its timetable.
#pragma once
#include "platform/core/types.h"

struct EffectLine;

constexpr int SEF_EMITTERS = 128;
constexpr int SEF_TIMETABLE_ENTRIES = 32;
constexpr u32 SEF_TIMETABLE_ENTRY_BYTES = 12;  // open, close, emitter table, parent, keep-alive, loop
constexpr u16 SEF_TIMETABLE_END = 1023;        // an open frame above this ends it

extern "C" {
// One step of a line at its scheduler's frame with the scheduler's hit
// token; non-null while the line is active.
const void *sefExecEffectData(EffectLine *line, s32 frame, s32 *hitToken);
// Releases the emitter of slot `slot` (0-31) of the line.
void sefFreeEffectData(EffectLine *line, s32 slot);
// Releases every emitter of the line; the line becomes inactive.
void sefDestroyEffectData(EffectLine *line);
// Gives the particles of emitter `emitter` back to the pool.
void sefDestroyLocalData(s32 emitter);
}

// Whether the timetable at `data` lies within `room` bytes, to its end.
bool sef_line_data_fits(const void *data, u32 room);
// Emitter `index`, or null.
void *sef_emitter_at(s32 index);
// Particle `k` of emitter `emitter`'s particle list, or null.
void *sef_emitter_particle(s32 emitter, s32 k);
