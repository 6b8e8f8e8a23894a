/*
 * Holds small helpers for effect code: file reads, a random step, lookups in tables of 16-bit
 * words, and a matrix merge. Queued reads are counted in _nRead, which srsInitCdRead clears and
 * srsLeaveCdRead reports. Word lookups by scGetImmNumIdx can be guarded by a check bound
 * beforehand.
 */
#include "common/effect/effect_common.h"

#include <cstring>

#include "common/engine/cd_within.h"
#include "platform/console/log.h"

namespace {

EffectWordReadable word_readable = nullptr;

// Copied by bytes, so the address need not be aligned.
u16 word_at(const void *p) {
  u16 w;
  memcpy(&w, p, sizeof w);
  return w;
}

bool is_offset(u16 w) { return w != 0 && w != 0xFFFF; }

void log_too_big(const char *shown, s32 size, u32 room) {
  pc_log("effect: %s is %d bytes, more than its %u bytes of effect memory: not read", shown, size, room);
}

}  // namespace

void zgl_effect_common_bind(EffectWordReadable readable) { word_readable = readable; }

// Steps the state and returns its bits 16 to 30, a value from 0 to 32767: a new state of
// 0x12345678 returns 0x1234.
u32 zgl_effect_rand_step(u32 *state, u32 mul, u32 add) {
  *state = *state * mul + add;
  return (*state >> 16) & 0x7FFF;
}

// Returns the byte count or -1. size receives the length found even when the file is too big for
// the room. For a queued read the result is the expected length, and the data is not there yet.
s32 zgl_effect_read(const CdWithinCalls &cd, const char *path, const char *shown, void *buffer, u32 room,
                    bool queued, void *callback, s32 *size) {
  s32 found = 0;
  if (size) *size = 0;
  if (!buffer || !path) return -1;
  if (!queued) {
    const s32 r = zgl_cd_read_within(cd, path, buffer, room, &found);
    if (size) *size = found;
    if (r == CD_WITHIN_TOO_BIG)
      log_too_big(shown, found, room);
    else if (r < 0)
      pc_log("effect: %s cannot be read", shown);
    else
      pc_log("effect: read %s (%d bytes)", shown, r);
    return r < 0 ? -1 : r;
  }
  // Counted before it is asked (the read may report at once); an empty file
  // is not read.
  const auto count = [](void *, s32 bytes) {
    if (bytes <= 0) return false;
    ++_nRead;
    return true;
  };
  const s32 r = zgl_cd_queue_within(cd, path, buffer, room, callback, &found, count);
  if (size) *size = found;
  if (r == CD_WITHIN_TOO_BIG) {
    log_too_big(shown, found, room);
    return -1;
  }
  // Refused at once: no callback will come for it.
  if (r == CD_WITHIN_REFUSED && _nRead > 0) --_nRead;
  if (r < 0) {
    pc_log("effect: %s cannot be read", shown);
    return -1;
  }
  pc_log("effect: reading %s (%d bytes)", shown, found);
  return found;
}

extern "C" {

s32 _nRead;
void srsInitCdRead(void) { _nRead = 0; }
s32 srsLeaveCdRead(void) { return _nRead; }

// Offsets count 16-bit words from base, so an entry of 5 means 10 bytes on. Entries 0 and 0xFFFF
// give null. Index -1 is allowed and reads the word just before offsets.
const void *scGetImmAdrImmIdx2(const void *base, const void *offsets, s32 index) {
  if (!base || !offsets || index < -1) return nullptr;
  const u16 w = word_at((const u16 *)offsets + index);
  return is_offset(w) ? (const u16 *)base + w : nullptr;
}

s32 scGetImmNumIdx(const void *list, s32 i) {
  if (!list || i < 0) return 0;
  const u16 *at = (const u16 *)list + i;
  // With no check bound the word is read directly. A refused word gives 0, the same as a stored
  // zero.
  if (word_readable && !word_readable(list, at)) return 0;
  return word_at(at);
}

s32 _sdvAmbState, _sdvAmbFrame;
void sdvInitAmbient(void) {
  _sdvAmbState = 0;
  _sdvAmbFrame = 0;
}

ZglMatrix *sefMergeMatrixPos(ZglMatrix *out, const ZglMatrix *m, const ZglVector *pos) {
  // Built in a local copy, so out may be the same matrix as m.
  ZglMatrix r = *m;
  r.m[3][0] = pos->x, r.m[3][1] = pos->y, r.m[3][2] = pos->z, r.m[3][3] = pos->w;
  *out = r;
  return out;
}

}  // extern "C"
