/*
 * Turns effect keys into file names and back, and sorts effects by how their files are loaded. A
 * key is split into prefix, file and sub number; srsFormatEffectStem builds the text that the name
 * functions wrap in a folder or extension, while srsGetEffectFileKind decides between pack, single
 * file and resident from prefix and file alone. Names are returned in static buffers, so callers
 * must copy one they want to keep.
 */
#include "game2/effect/effect_key.h"

#include <cstdio>
#include <cstring>

#include "platform/console/log.h"

namespace {

// Each name function has its own buffer: a result survives calls to the others but is overwritten
// by the next successful call of the same function.
char stem_buffer[SRS_STEM_BYTES];
char analysis_buffer[SRS_NAME_BYTES];
char name_buffer[SRS_NAME_BYTES];
char name2_buffer[SRS_NAME_BYTES];

// `format` around the long or short stem into `out`, or null when the key
// is no effect or its stem cannot be built.
const char *named(char *out, s32 key, s32 with_sub, const char *format) {
  char stem[SRS_FORMAT_BYTES];
  if (key <= 0 || srsFormatEffectStem(key, stem, with_sub) <= 0) return nullptr;
  snprintf(out, SRS_NAME_BYTES, format, stem);
  return out;
}

// Three decimal digits at `s`, or -1 when one is no digit.
s32 digits(const char *s) {
  s32 n = 0;
  for (int i = 0; i < 3; ++i) {
    // A terminator is no digit either, so a short string ends the loop before anything behind it
    // is read.
    if (s[i] < '0' || s[i] > '9') return -1;
    n = 10 * n + (s[i] - '0');
  }
  return n;
}

}  // namespace

extern "C" {

const char *const srsEffectKindPrefix[4] = {"pe", "ce", "ee", nullptr};

s32 srsFormatEffectStem(s32 key, char *out, s32 with_sub) {
  if (!out) return 0;
  // A negative key yields a message with a positive length, so the result alone does not prove a
  // real stem; callers check the key's sign first.
  if (key < 0) return snprintf(out, SRS_FORMAT_BYTES, "bad effect no:%d", key);
  const EffectKey k = effect_key_fields(key);
  const char *prefix = srsEffectKindPrefix[k.prefix];
  if (!prefix) {
    PC_LOG_ONCE("effect: key %#x has prefix index 3, which has no prefix text: no name is built", (unsigned)key);
    out[0] = '\0';
    return 0;
  }
  // Prefix 1, file 301 and sub 7 give "ce301_007", or "ce301" without the sub number.
  if (with_sub) return snprintf(out, SRS_FORMAT_BYTES, "%s%03d_%03d", prefix, k.file, k.sub);
  return snprintf(out, SRS_FORMAT_BYTES, "%s%03d", prefix, k.file);
}

const char *srsGetEffectStem(s32 key) {
  char stem[SRS_FORMAT_BYTES];
  stem_buffer[0] = '\0';
  // A stem too long for the buffer is dropped whole, leaving "".
  if (key >= 0 && srsFormatEffectStem(key, stem, 1) < (s32)SRS_STEM_BYTES) memcpy(stem_buffer, stem, strlen(stem) + 1);
  return stem_buffer;
}

// The same file number can differ by prefix: 320 is a pack under prefix 1, resident under prefix 0
// and single under prefix 2.
s32 srsGetEffectFileKind(s32 file, s32 prefix) {
  if (prefix == 2) return SRS_KIND_SINGLE;
  if (prefix == 1) {
    if (file == 200) return SRS_KIND_RESIDENT;
    return file >= 300 && file <= 449 ? SRS_KIND_PACK : SRS_KIND_SINGLE;
  }
  if ((file >= 1 && file <= 10) || (file >= 101 && file <= 103) || (file >= 500 && file <= 799)) return SRS_KIND_PACK;
  return file >= 300 && file <= 399 ? SRS_KIND_RESIDENT : SRS_KIND_SINGLE;
}

// Both outputs are written on every call, if given. A null name can mean a resident effect as well
// as a bad key, so the load class has to be looked at too. The prefix is reported for packs only
// and is otherwise 0.
const char *srsAnalyzeEftNo(s32 key, s32 *pack_prefix, s32 *load_class) {
  s32 prefix_out = 0, class_out = SRS_LOAD_SINGLE;
  const char *name = nullptr;
  if (key > 0) {
    const EffectKey k = effect_key_fields(key);
    switch (srsGetEffectFileKind(k.file, k.prefix)) {
      case SRS_KIND_PACK:
        prefix_out = k.prefix;
        class_out = SRS_LOAD_PACK;
        name = named(analysis_buffer, key, 0, "%s.esp");
        break;
      case SRS_KIND_SINGLE:
        name = named(analysis_buffer, key, 1, "%s.esd");
        break;
      default:
        class_out = SRS_LOAD_RESIDENT;
    }
  }
  if (pack_prefix) *pack_prefix = prefix_out;
  if (load_class) *load_class = class_out;
  return name;
}

const char *srsGetEffectName(s32 key) { return named(name_buffer, key, 1, "esd/%s.esd"); }
const char *srsGetEffectName2(s32 key) { return named(name2_buffer, key, 0, "esp/%s.esp"); }

s32 srsEffectNameToID(const char *name) {
  // Nine characters cover two letters, three digits, a separator and three digits; what follows is
  // ignored. "ee012_003.esd" gives prefix 2, file 12, sub 3.
  if (!name || strnlen(name, 9) < 9) return 0;
  s32 prefix = 0;
  if (name[0] == 'c' && name[1] == 'e') prefix = 1;
  if (name[0] == 'e' && name[1] == 'e') prefix = 2;
  const s32 file = digits(name + 2), sub = digits(name + 6);
  if (file < 0 || sub < 0) return 0;
  return effect_key_of(prefix, file, sub);
}

s32 srsIsEffectImageKey(s32 key) {
  const EffectKey k = effect_key_fields(key);
  return key > 0 && k.prefix == 1 && k.file >= 300 && k.file <= 449;
}

s32 srsCheckEffectKey(s32 key) {
  const EffectKey k = effect_key_fields(key);
  // 0 can stand for "no pack" because no pack range includes file 0.
  return key > 0 && srsGetEffectFileKind(k.file, k.prefix) == SRS_KIND_PACK ? k.file : 0;
}

s32 srsGetEffectSlot(s32 key) {
  const EffectKey k = effect_key_fields(key);
  // The slot is the key's low four bits less one: 1 gives slot 0 and 15 gives 14. Keys outside the
  // range give 100, which no slot can reach.
  if (key >= 0 && k.prefix == 0 && k.file >= 300 && k.file <= 340) return (key & 0xF) - 1;
  return 100;
}

}  // extern "C"
