// ARX unpacking: a word-wise packing where each 32-bit word of the file is
// a literal or one of 30 dictionary words chosen by a short prefix code.
// Files read from the disc are unpacked in place: the packed image ends
// where the unpacked one will end. One decoder for both games; each passes
// its own memory (ZglArxMemory) and keeps its zglArxExtract entry.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/console/types.h"

constexpr u32 ZGL_ARX_MAGIC = 0x00585241;  // "ARX\0"
constexpr u32 ZGL_ARX_DICT_WORDS = 30;

struct sArxHeader {
  u32 magic;
  u32 size;     // unpacked bytes
  u32 payload;  // payload bytes, from byte 136
  u32 zero;     // non-zero: not ARX data
  u32 dict[ZGL_ARX_DICT_WORDS];
};
static_assert(sizeof(sArxHeader) == 136);
static_assert(offsetof(sArxHeader, dict) == 16);

// The decoder's bit reader: control words come from the payload when a bit
// is needed and none is left.
struct sArxBits {
  const u8 *next;  // next payload word
  const u8 *end;   // end of the payload's whole words
  u32 control;     // the taken bits shifted out at the top
  u32 left;        // bits left in it
};

// What the unpacker is told of the program's memory; each game fills it
// from its own records.
struct ZglArxMemory {
  // Whether [p, p + bytes) is game memory, which data may be read from and
  // unpacked into.
  bool (*holds)(const void *p, u32 bytes);
  // Free work memory: from `work_start` (the program's WorkEnd) up to
  // `work_limit` (where its frame packets begin).
  uintptr_t work_start, work_limit;
  // Run before the destination is written (the first game waits for DMA
  // there, which may be reading it); null for none.
  void (*before_write)(void) = nullptr;
};

extern "C" {
// One flag bit, most significant first; -1 when the payload is used up.
s32 getbit1(sArxBits *state);
}

// Magic and a zero fourth word.
bool zgl_arx_is_packed(const void *data);

// Unpacks the ARX data at `src`, which holds `src_bytes` readable bytes,
// into `dest`, which has room for `capacity` bytes: the unpacked size, or -1
// with a log line when the header promises more than either holds, a code
// names a word past the dictionary, the payload runs out, or a buffer lies
// outside game memory. Writes nothing past the unpacked size. The two may
// overlap: when the output reaches the unread payload, the payload's rest
// moves once to the work area (past its start, or past the output when that
// is where the output lies), or to a buffer of the program's own when the
// work area would run past its limit.
s32 zgl_arx_unpack(const ZglArxMemory &mem, void *dest, u32 capacity, const void *src, u32 src_bytes);

// The whole image at `src` into `dest`, sizes as its header gives them: the
// unpacked size, or -1 when `src` is not ARX data (nothing said) or cannot
// be unpacked safely (logged, as zgl_arx_unpack). Each game's zglArxExtract.
s32 zgl_arx_extract(const ZglArxMemory &mem, void *dest, const void *src);

// What follows a read: ARX data at `read_pos` are unpacked into `dest`
// (capacity bytes); anything else is moved there unchanged, `size` bytes,
// when it was read elsewhere. The unpacked or moved size, or -1.
s32 zgl_arx_settle(const ZglArxMemory &mem, void *dest, u32 capacity, const void *read_pos, u32 size);
