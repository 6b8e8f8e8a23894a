// What the animation modules share and nobody else needs.
#pragma once
#include "game1/engine/memory.h"
#include "platform/console/types.h"

// Loaded data lives in the console's main memory window; anything a record
// points outside it is bad data.
constexpr u32 ACT_RAM_BEGIN = 0x00100000u;
constexpr u32 ACT_RAM_END = 0x02000000u;

inline bool act_in_ram(const void *p, u32 len) {
  u32 a = (u32)(uintptr_t)p;
  if (a >= ACT_RAM_BEGIN && a < ACT_RAM_END && len <= ACT_RAM_END - a) return true;
  // A scene's motion and resource packs are read in place in their window.
  const u32 pb = zgl_pack_window.addr, pe = zgl_pack_window.addr + zgl_pack_window.len;
  return a >= pb && a < pe && len <= pe - a;
}

inline bool act_in_ram_u64(u64 addr, u64 len) { return addr >= ACT_RAM_BEGIN && addr + len <= ACT_RAM_END; }

// One frame of stored animation, in seconds.
constexpr f32 ACT_FRAME = 0.033333335f;

void act_log_bad_block(const u8 *block, u32 total);
void act_log_bad_record(const u8 *rec, u16 size);

template <typename T>
inline T act_load(const u8 *p) {
  T v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// Walks the records of an attribute block ({u32 total size counting itself,
// then {u16 size counting its head, u16 kind, data}}) until a record of kind
// 0 or the total. f(kind, data, data size) sees each record. A block that
// runs past main memory is not read; a record smaller than its head or
// longer than the block ends the walk.
template <typename F>
inline void act_attr_walk(const u8 *block, F &&f) {
  if (!act_in_ram(block, 4)) return;
  u32 total = act_load<u32>(block);
  if (!act_in_ram(block, total)) {
    act_log_bad_block(block, total);
    return;
  }
  u32 at = 4;
  while (at + 4 <= total) {
    const u8 *rec = block + at;
    u16 size = act_load<u16>(rec);
    u16 kind = act_load<u16>(rec + 2);
    if (kind == 0) break;
    if (size < 4 || size > total - at) {
      act_log_bad_record(rec, size);
      break;
    }
    f(kind, rec + 4, (u32)size - 4);
    at += size;
  }
}
