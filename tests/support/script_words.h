// Words and objects of the script natives' tests: argument words of floats
// and addresses, bytes of a record, a Chr object bound to an actor slot, and
// what the test scripts' note(int) native was given.
#pragma once
#include <cstdint>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm.h"
#include "platform/console/types.h"

namespace zt {

inline u32 float_word(f32 v) { return pc_f32_bits(v); }
inline u32 address_word(const void *p) { return (u32)(uintptr_t)p; }
inline std::vector<u8> bytes_of(const void *p, size_t n) { return std::vector<u8>((const u8 *)p, (const u8 *)p + n); }

// An object of `chr_class` whose peer is actor slot `slot`, the slot given
// its number and id 0x1000 + slot.
inline void *chr_object(ScriptClass *chr_class, int slot) {
  void *o = newObject(chr_class);
  actor[slot].slot = (u8)slot;
  actor[slot].id = (u16)(0x1000 + slot);
  xtk_set_field_word(o, "peer", address_word(&actor[slot]));
  return o;
}

// The values a test script's note(int) native was given, in order; each
// test clears them in its set-up.
inline std::vector<s32> &script_notes() {
  static std::vector<s32> notes;
  return notes;
}
inline void script_note(ScriptThread *, u32 *args, u32 *) { script_notes().push_back((s32)args[0]); }

}  // namespace zt
