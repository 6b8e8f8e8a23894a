// The block heap both games use: a contiguous area cut into blocks, each
// with a 64-byte header naming the allocating module and line, handed out
// best fit from the lowest address. What differs between the games (how the
// header holds the name, where reports go, the source name) is a
// RgHeapKind each game's entries pass in.
#pragma once
#include <cstdarg>

#include "platform/console/types.h"

enum : u32 { RG_HEAP_HEAD_SIZE = 64 };

struct RgHeapBlock;

// The part of a heap instance the core reads and writes.
struct RgHeapCore {
  u8 *top;
  u32 size;               // a multiple of 16
  RgHeapBlock *freeList;  // lowest free address; null when nothing is free
  RgHeapBlock *allocList; // null when nothing is allocated
};
static_assert(sizeof(RgHeapCore) == 16);

enum RgHeapNameLayout : u8 {
  RG_HEAP_NAME_32 = 0,     // a name of 32 bytes at 16
  RG_HEAP_ID_AND_NAME = 1  // the heap id as a signed byte at 16, a name of at most 30 characters at 17
};

enum : u32 {
  // A zero size, after its report, still gets a block (of one 16-byte unit:
  // a block is always larger than its header) instead of none.
  RG_HEAP_ZERO_SIZE_BLOCK = 0x1,
  // The dumps' texts: the alloc map's hexadecimal size is the payload, the
  // block dump's size is decimal, and a pointer outside the heap is reported
  // by the caller's name.
  RG_HEAP_PAYLOAD_TEXTS = 0x2,
};

struct RgHeapKind {
  const char *source;  // the source name the reports give
  RgHeapNameLayout nameLayout;
  const char *faultPrefix;  // put before the fatal report's log lines
  // The dumps' lines (printf-style).
  void (*vlog)(const char *fmt, va_list ap);
  // A caller's error: the formatted text with the core's source and line.
  void (*error)(const char *text, const char *source, int line);
  // An assertion of the caller's arguments.
  void (*assertion)(const char *expr, const char *source, int line);
  // The dump comment and the message format ("%d", "%s", "%d" for size,
  // file, line) of an allocation nothing fits.
  void (*describe)(const RgHeapCore *heap, const char **comment, const char **tooBig);
  u32 options;  // RG_HEAP_*: where the games' heaps differ beyond the above
};

void rgHeapInit(const RgHeapKind *kind, RgHeapCore *heap, void *buf, u32 size);
void rgHeapClear(const RgHeapKind *kind, RgHeapCore *heap);
// `id` goes into the header when the kind keeps one.
void *rgHeapAlloc(const RgHeapKind *kind, RgHeapCore *heap, s32 id, s32 size, const char *file, int line);
void rgHeapFree(const RgHeapKind *kind, RgHeapCore *heap, void *ptr, const char *file, int line);
int rgHeapIsInSelf(const RgHeapCore *heap, const void *addr);
int rgHeapIsInvalidMemory(const RgHeapCore *heap, const void *ptr);
void rgHeapDump(const RgHeapKind *kind, const RgHeapCore *heap, const char *comment, const char *file, int line);
void rgHeapDumpBlock(const RgHeapKind *kind, const RgHeapCore *heap, const void *ptr);
// The header of a caller pointer: its block size (header included), its
// allocated mark and the recorded module name and line; 0 when the header
// does not lie in the heap.
int rgHeapBlockInfo(const RgHeapKind *kind, const RgHeapCore *heap, const void *ptr, u32 *size, int *mark,
                    const char **module, int *line);
