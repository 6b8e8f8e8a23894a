// Effect keys: the prefix, file number and sub-number every effect is named
// by, the storage class they decide, and the disc file names they give.
#pragma once
#include "platform/console/types.h"

// Key bits: sub-number 0-9, file number 12-21, prefix index 28-29.
struct EffectKey {
  s32 prefix;
  s32 file;
  s32 sub;
};
inline EffectKey effect_key_fields(s32 key) { return EffectKey{(key >> 28) & 3, (key >> 12) & 0x3FF, key & 0x3FF}; }
inline s32 effect_key_of(s32 prefix, s32 file, s32 sub) { return sub | file << 12 | prefix << 28; }

enum : s32 { SRS_KIND_RESIDENT = 0, SRS_KIND_PACK = 1, SRS_KIND_SINGLE = 2 };
// Load classes the loaders and the mapper search test.
enum : s32 { SRS_LOAD_RESIDENT = 0, SRS_LOAD_PACK = 1, SRS_LOAD_SINGLE = 9 };
// The two default packs' pseudo-keys (file 999, sub 500).
constexpr s32 SRS_KEY_DEFAULT_ESP = 0x3E71F4, SRS_KEY_CFDEF_ESP = 0x103E71F4;
constexpr u32 SRS_STEM_BYTES = 16;
constexpr u32 SRS_FORMAT_BYTES = 32;  // what `srsFormatEffectStem` may write
constexpr u32 SRS_NAME_BYTES = 256;

extern "C" {
extern const char *const srsEffectKindPrefix[4];

// The long stem (with_sub non-zero) or the short one into `out` (at least
// SRS_FORMAT_BYTES); a negative key writes "bad effect no:%d", one of
// prefix index 3 "". The characters written.
s32 srsFormatEffectStem(s32 key, char *out, s32 with_sub);
// The long stem in a 16-byte buffer; "" for a negative key.
const char *srsGetEffectStem(s32 key);
s32 srsGetEffectFileKind(s32 file, s32 prefix);
// The bare file name of a pack or single key, or null; `pack_prefix` and
// `load_class` (may be null) get the key's pack prefix and load class.
const char *srsAnalyzeEftNo(s32 key, s32 *pack_prefix, s32 *load_class);
// "esd/" + long stem + ".esd", or null for a key of 0 or below.
const char *srsGetEffectName(s32 key);
// "esp/" + short stem + ".esp", or null for a key of 0 or below.
const char *srsGetEffectName2(s32 key);
// The key of a long stem ("pe012_003"); 0 for a short or malformed text.
s32 srsEffectNameToID(const char *name);
s32 srsIsEffectImageKey(s32 key);
// The file number of a pack key, else 0.
s32 srsCheckEffectKey(s32 key);
// The variant index of a resident variant key (-1 to 14), else 100.
s32 srsGetEffectSlot(s32 key);
}
