/*
 * Finds the schedule data of an effect key inside its script and checks every offset against the
 * script's size before handing it out. scGetKeyRecord gets the script from svGetScript, reads the
 * mode and the word after it, and picks an offset by that mode. Besides its return value it leaves
 * the mode, entry, group count and script size in shared variables, so these must be read before
 * the next call replaces them.
 */
#include "game2/effect/key_record.h"

#include <cstring>

#include "game2/effect/effect_key.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/scheduler.h"
#include "platform/console/log.h"

namespace {

constexpr u32 MODE_WORD_AT = KEY_RECORD_HEAD_AT + 2, TABLE_AT = KEY_RECORD_HEAD_AT + 4;
constexpr s32 LOGGED_KEYS = 32;

struct KeyRecordState {
  u32 scriptBytes = 0;
  // The keys whose record reached past their script, said once each.
  s32 logged[LOGGED_KEYS] = {};
  s32 loggedCount = 0;
};
KeyRecordState state;

// An effect data head at word `offset`: the word before it and its five
// schedule words lie in the script.
bool head_fits(u16 offset, u32 bytes) { return 2u * offset + 10u <= bytes; }

// Copied bytewise, so the address need not be aligned.
u16 word_at(const u8 *base, u32 at) {
  u16 w;
  memcpy(&w, base + at, sizeof w);
  return w;
}

// Always returns null, so that a caller can log and fail in one statement.
const void *past_script(s32 key, u32 bytes) {
  for (s32 i = 0; i < state.loggedCount; ++i)
    if (state.logged[i] == key) return nullptr;
  if (state.loggedCount < LOGGED_KEYS) state.logged[state.loggedCount++] = key;
  pc_log("effect: the key record of %s reaches past its script of %u bytes", srsGetEffectStem(key), (unsigned)bytes);
  return nullptr;
}

// With bit 14 set the whole word is a signed number, so 0xFFFF gives -1; otherwise the top two
// bits are dropped and 0x8005 gives 5.
s32 group_count(u16 w) { return (w & 0x4000) ? (s32)(s16)w : (s32)(w & 0x3FFF); }

}  // namespace

u32 sc_key_record_script_bytes(void) { return state.scriptBytes; }

extern "C" {

s32 scKeyRecordMode;
const u16 *scKeyRecordEntry;
s32 scKeyRecordGroupCount;

const void *scGetKeyRecord(s32 key, s32 *out, s32 index) {
  *out = 0;
  scKeyRecordEntry = nullptr;
  scKeyRecordMode = 0;
  state.scriptBytes = 0;
  const EffectImageItem *item = svGetScript(key);
  if (!item || !item->data) return nullptr;
  const u8 *base = item->data;
  const u32 bytes = item->bytes;
  if (bytes < TABLE_AT) return past_script(key, bytes);
  scKeyRecordMode = (s32)(s16)word_at(base, KEY_RECORD_HEAD_AT);
  const u16 mode_word = word_at(base, MODE_WORD_AT);
  // The table entry `i`, or none when the list would reach past the script.
  const auto entry = [&](s32 i, u16 *w) {
    if (TABLE_AT + 2u * (u32)i + 2 > bytes) return false;
    *w = word_at(base, TABLE_AT + 2u * (u32)i);
    return true;
  };
  u16 offset = 0;
  switch (scKeyRecordMode) {
    case KEY_RECORD_SINGLE:
    case KEY_RECORD_MARKED:
      offset = mode_word;
      break;
    case KEY_RECORD_GROUP:
      scKeyRecordGroupCount = group_count(mode_word);
      // The count is already stored, so a negative index reads it without choosing an entry.
      if (index < 0) return nullptr;
      if (!entry(index, &offset)) return past_script(key, bytes);
      break;
    case KEY_RECORD_BY_SLOT: {
      // A key of no battle slot (100), or of a sub-number ending in 0 (-1), has no table.
      const s32 slot = srsGetEffectSlot(key);
      if (slot < 0 || slot >= (s32)mode_word) return nullptr;
      // Testing the last entry covers the whole table, so the read of the lower slot after it
      // cannot fail.
      if (!entry((s32)mode_word - 1, &offset)) return past_script(key, bytes);
      entry(slot, &offset);
      break;
    }
    case KEY_RECORD_PARTICLE:
      if (!entry(0, &offset)) return past_script(key, bytes);
      if (offset != 0 && offset != 0xFFFF && 2u * offset >= bytes) return past_script(key, bytes);
      // This mode succeeds with *out still 0; the caller works from scKeyRecordEntry, which points
      // at the mode word.
      scKeyRecordEntry = (const u16 *)(base + MODE_WORD_AT);
      state.scriptBytes = bytes;
      return base;
    default:
      return nullptr;
  }
  // Both values mark an entry without a record, which is no error and is not logged.
  if (offset == 0 || offset == 0xFFFF) return nullptr;
  // Offsets count 16-bit words: offset 100 needs 2 * 100 + 10 = 210 bytes of script.
  if (!head_fits(offset, bytes)) return past_script(key, bytes);
  *out = offset;
  state.scriptBytes = bytes;
  return base;
}

const void *scGetKeyRecordFirst(s32 key, s32 *out) { return scGetKeyRecord(key, out, 0); }

void sefAdvanceGroupKey(void) {
  // Raised first, so the scheduler already runs with the new group key.
  ++sefGroupKey;
  sefExecScheduler(nullptr);
}
}
