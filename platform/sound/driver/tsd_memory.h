// The driver's two memories: its arena of host memory (16-byte headers,
// first fit from the bottom or fit from the top) and the SPU2's 2 MiB
// divided by a table of 16 blocks. Addresses and sizes are bytes.
#pragma once
#include "platform/sound/driver/tsd_work.h"

constexpr u32 TSD_SPU_MEMORY = 0x200000;
constexpr u32 TSD_SPU_SYSTEM_SIZE = 0x5040;

extern "C" {
extern const char *const iop_TsdSpuMemTypeTextTable[11];

// false when the arena cannot hold its own root header.
bool iop_TsdInitMainMemoryManager(void *arena, s32 size);
// Zero-filled data, or null.
void *iop_TsdNewPtr(s32 size);
void *iop_TsdNewPtr2(s32 size);
void iop_TsdDisposePtr(void *data);
void iop_TsdDisposeMemoryMap(void *data);
u32 iop_TsdGetMemoryFreeSize(void);
s32 iop_TsdGetMemoryBlockCount(void);
void iop_TsdMemoryCopy(void *dst, const void *src, s32 length);
void iop_TsdMemoryClear(void *dst, s32 length);

// Size 0x200000, every record and segment mode free, record 0 the system
// block. The allocators return the new block's SPU address, or 0.
void iop_TsdInitSpuMemoryManager(void);
u32 iop_TsdSpuMalloc(u32 size, u16 type);
u32 iop_TsdSpuMalloc2(u32 size, u16 type);
u32 iop_TsdSpuMallocAdrs(u32 size, u32 address, u16 type);
u32 iop_TsdSpuMallocAdrsDynamic(u32 size, u32 lowest, u16 type);
u32 iop_TsdSpuMallocAdrsSegment(u32 size, u32 first, u32 segment, u16 type);
u32 iop_TsdSpuMFree(u32 address);
u32 iop_TsdGetSpuMemoryFree(void);
s32 iop_TsdGetSpuMemManagerBlock(void);
TsdSpuBlock *iop_TsdGetSpuAddsBlock(u32 address);
TsdSpuBlock *iop_TsdSetSpuType(u32 address, u16 type);
void iop_TsdSetSegmentAllocMode(u32 address, u32 segment);
void iop_TsdResetSegmentAllocMode(u32 address);
// With report 0 the SPU free size; otherwise also prints the memory report.
u32 iop_TsdCheckSpuMemory(s32 report);
// The address of a text's terminating zero.
char *iop_NextTextPtr(char *text);
}

// Tests: the nth iop_TsdNewPtr from now (1 the next) finds no memory; 0 none.
void tsd_fail_new_ptr_for_tests(s32 nth);
