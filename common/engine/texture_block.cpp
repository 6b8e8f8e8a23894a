#include "common/engine/texture_block.h"

#include "common/screen/gs_reg.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/ps2_tags.h"

namespace {

constexpr u32 RAM_START = 0x00100000, RAM_END = 0x02000000;

u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }
// Bytes in console main memory from `a` on.
bool in_ram(u32 a, u64 bytes) { return a >= RAM_START && a < RAM_END && bytes <= RAM_END - a; }
// Main memory, or the program's own data (where the console program lay).
bool readable(u32 a, u64 bytes) {
  return in_ram(a, bytes) || (bytes <= 0xFFFFFFFFu && pc_program_holds((const void *)(uintptr_t)a, (u32)bytes));
}

// Whether `n` bytes at `offset` into the block at `b` lie inside its
// `bytes` (0: its size unknown: inside main memory).
bool block_holds(u32 b, u32 bytes, u64 offset, u64 n) {
  return bytes ? offset <= bytes && n <= bytes - offset : b + offset <= 0xFFFFFFFFu && readable((u32)(b + offset), n);
}

}  // namespace

s32 zgl_texture_block_count(const void *block, u32 bytes) {
  const u32 b = addr_of(block);
  if (!readable(b, 16) || (bytes && bytes < 16)) {
    pc_log("zgl: texture block at 0x%08x is outside main memory: nothing uploaded", b);
    return -1;
  }
  const u32 *w = (const u32 *)block;
  const u32 count = w[2], table = w[3];
  if ((table & 3) || !block_holds(b, bytes, table, (u64)count * 20)) {
    pc_log("zgl: texture block at 0x%08x: table of %u entries at +0x%x lies outside %s: nothing uploaded", b, count,
           table, bytes ? "the block" : "main memory");
    return -1;
  }
  return s32(count > 0x7FFFFFFF ? 0x7FFFFFFF : count);
}

bool zgl_texture_block_entry(const void *block, u32 bytes, u32 index, u32 base_words, ZglTextureImage *out) {
  const u32 b = addr_of(block);
  const u32 *e = (const u32 *)(uintptr_t)(b + ((const u32 *)block)[3]) + 5 * index;
  const u32 width = e[0] & 0xFFFF, height = e[1] & 0xFFFF, dest = e[2], qwc = e[3], off = e[4];
  const u32 dbw = e[0] > 0xFFFF ? e[0] >> 16 : (width + 63) / 64;
  const u64 dbp = ((u64)base_words + dest) / 64;
  const u64 img = (u64)b + off;
  if (!width || width > 2048 || !height || height > 2048 || !dbw || dbw > 63 || dbp >= zgs::BLOCKS || !qwc ||
      qwc > DMA_TAG_QWC_MASK || (img & 15) || !block_holds(b, bytes, off, (u64)qwc * 16)) {
    // Said once a block entry: a model's bad texture is sent every frame.
    static u64 told[32];
    static u32 told_count;
    const u64 key = (u64)b << 32 | index;
    bool said = false;
    for (u32 i = 0; i < told_count && i < 32; ++i) said = said || told[i] == key;
    if (!said) {
      told[told_count++ % 32] = key;
      pc_log("zgl: texture block at 0x%08x entry %u (%u x %u, %u quadwords at +0x%x) is out of range: skipped", b,
             index, width, height, qwc, off);
    }
    return false;
  }
  *out = {width, height, dbw, u32(dbp), qwc, u32(img)};
  return true;
}
