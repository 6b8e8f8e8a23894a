// Least form of the effect lines until the emitters land: a line waits for
// its key, starts on it (hits and signals as the battle needs them), and
// then stands for its timetable without opening emitters: it stays active
// while an entry is still to open or an opened entry's lifetime runs (an
// unlimited one for ever).
#include "game1/effect/sef_line.h"

#include "game1/effect/effect_internal.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "platform/console/services.h"

namespace {

EffectScheduler *owner_of(const EffectLine *line) {
  return line->scheduler >= 0 && line->scheduler < SEF_SCHEDULERS ? &_scheduler[line->scheduler] : nullptr;
}

void not_busy(const EffectLine *line) {
  if (EffectScheduler *s = owner_of(line)) s->flags |= SEF_F_NOT_BUSY;
}

// Entry i ends the timetable: an open frame past 1,023 or no emitter table.
bool ends_at(const void *data, u32 i) {
  const u32 at = i * SEF_TIMETABLE_ENTRY_BYTES / 2;
  const u16 emitters = sef_word(data, at + 2);
  return sef_word(data, at) > SEF_TIMETABLE_END || emitters == 0 || emitters == 0xFFFF;
}

// The timetable at t frames after the start: whether anything of it is
// still to come or running.
bool timetable_runs(const EffectLine *line, s32 t) {
  for (u32 i = 0; i < SEF_TIMETABLE_ENTRIES && !ends_at(line->data, i); ++i) {
    const u32 at = i * SEF_TIMETABLE_ENTRY_BYTES / 2;
    const u16 open = sef_word(line->data, at), close = sef_word(line->data, at + 1);
    if (t < open || close == open || t < close) return true;
  }
  return false;
}

}  // namespace

extern "C" {

const void *sefExecEffectData(EffectLine *line, s32 f, s32 *token) {
  PC_STUB("effect", "sefExecEffectData");
  line->stepped = 0;
  if (!line->data) return nullptr;
  const u16 key = line->key;
  const bool hit = (_battleData.request.reaction & 0xFF) != 0;
  if (key & SEF_KEY_HIT_GATED) {
    if (!hit) {
      sefDestroyEffectData(line);
      return nullptr;
    }
    if (!*token) return line->data;
    line->key = (u16)f;
    if (key & SEF_KEY_NOT_BUSY) not_busy(line);
    *token = 0;
  } else if (key & (SEF_KEY_SOUND | SEF_KEY_HIT)) {
    if (f < (key & SEF_KEY_FRAME)) return line->data;
    if (key & SEF_KEY_NOT_BUSY) not_busy(line);
    EffectBattleActor *target = sef_battle_actor(_battleData.request.target);
    if (key & SEF_KEY_HIT) {
      _hitSignal = 1;
      if (target) ++target->hits;
    }
    if (key & SEF_KEY_SOUND) {
      _seSignal = 1;
      if (target) ++target->signals;
    }
    if (!hit) {
      sefDestroyEffectData(line);
      return nullptr;
    }
    line->key = (u16)f;
    *token = 0;
  } else if ((key & (SEF_KEY_HIT_GATED | SEF_KEY_HIT | SEF_KEY_NOT_BUSY)) == SEF_KEY_NOT_BUSY &&
             f >= (key & SEF_KEY_FRAME)) {
    not_busy(line);
    line->key = (u16)f;
  }
  const s32 start = line->key & SEF_KEY_FRAME;
  if (f < start) return line->data;
  if (line->data == SEF_LINE_NO_DATA || !timetable_runs(line, f - start)) {
    sefDestroyEffectData(line);
    return nullptr;
  }
  return line->data;
}

void sefFreeEffectData(EffectLine *line, s32 slot) {
  if (slot >= 0 && slot < 32) line->instances[slot] = 0xFF;
}

void sefDestroyEffectData(EffectLine *line) {
  if (line->data)
    for (s32 i = 0; i < 32; ++i) sefFreeEffectData(line, i);
  line->data = nullptr;
}

void sefDestroyLocalData(s32) { PC_STUB("effect", "sefDestroyLocalData"); }

}  // extern "C"

bool sef_line_data_fits(const void *data, u32 room) {
  for (u32 i = 0; i < SEF_TIMETABLE_ENTRIES; ++i) {
    if ((i + 1) * SEF_TIMETABLE_ENTRY_BYTES > room) return false;
    if (ends_at(data, i)) return true;
  }
  return true;
}

void *sef_emitter_at(s32) {
  PC_STUB("effect", "sef_emitter_at");
  return nullptr;
}

void *sef_emitter_particle(s32, s32) {
  PC_STUB("effect", "sef_emitter_particle");
  return nullptr;
}
