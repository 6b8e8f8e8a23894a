// Key records: the head of an effect key's script that says how the key is
// started (one table, a leader and member pair, a table per battle slot, or
// a particle resource slot), and the frame serial that group starts compare.
#pragma once
#include "platform/console/types.h"

enum : s32 {
  KEY_RECORD_SINGLE = '<',
  KEY_RECORD_MARKED = '=',
  KEY_RECORD_GROUP = '>',
  KEY_RECORD_BY_SLOT = '?',
  KEY_RECORD_PARTICLE = 'I',
};
constexpr u32 KEY_RECORD_HEAD_AT = 16;  // bytes of the script before the head

extern "C" {
// The mode of the last head read (0 when the lookup stopped before one).
extern s32 scKeyRecordMode;
// Particle mode: the head's mode word, the image record's offset after it.
extern const u16 *scKeyRecordEntry;
// The group delay of the last group head read.
extern s32 scKeyRecordGroupCount;

// The key's script base (the load tag of its records), null when the key's
// file or script is missing or the record names no table; *out = the table's
// offset in 2-byte units from the base (0 when none). `index` picks the
// group's leader (0) or member (1).
const void *scGetKeyRecord(s32 key, s32 *out, s32 index);
const void *scGetKeyRecordFirst(s32 key, s32 *out);
// The next frame serial, then the scheduler step over every record.
void sefAdvanceGroupKey(void);
}

// The bytes of the script whose base `scGetKeyRecord` returned last (0 when
// none): what a start may read of the tables it names.
u32 sc_key_record_script_bytes(void);
