// Words and objects of the script natives' tests: argument words of floats
// and addresses, bytes of a record, and a Chr object bound to an actor slot.
#pragma once
#include <cstdint>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/vm.h"
#include "platform/core/types.h"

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

}  // namespace zt
