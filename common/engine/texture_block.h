// The texture block: a file image of GS uploads, word 2 the number of
// entries, word 3 the byte offset of their table; each entry five words
// (size: width, and the buffer width in 64-pixel units above 0xFFFF;
// height; destination in words from the texture area; quadwords; offset of
// the ready image transfer). Both games read it with these checks and emit
// their own packets.
#pragma once
#include "platform/console/types.h"

// One entry as checked: where and how large it uploads, and its data.
struct ZglTextureImage {
  u32 width, height;
  u32 dbw;  // buffer width in 64-pixel units
  u32 dbp;  // destination in 64-word blocks
  u32 qwc;
  u32 image;  // console address of the image transfer
};

// The entry count of the block of `bytes` bytes (0: its size unknown: it
// must lie in main memory or the program), or -1 (logged) when the block or
// its table lies outside.
s32 zgl_texture_block_count(const void *block, u32 bytes);
// Entry `index` of a block whose table was checked, with the texture area at
// `base_words`; false (logged once an entry) when it lies outside its block
// or outside GS memory.
bool zgl_texture_block_entry(const void *block, u32 bytes, u32 index, u32 base_words, ZglTextureImage *out);
