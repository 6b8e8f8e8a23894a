// Shared by the archive layer (cd.cpp) and the read queue (cd_queue.cpp).
#pragma once
#include "game1/engine/cd.h"
#include "game1/engine/packet.h"

// Work memory ends where the frame packets begin.
constexpr u32 ZGL_CD_WORK_LIMIT = ZGL_PACKET_A;
// A failed disc read is tried again this many times, then the read fails.
constexpr int ZGL_CD_RETRIES = 3;

// Reads `count` sectors from `sector` to `buffer`, trying again after a read
// error at most ZGL_CD_RETRIES times (each told to `cb` as a retry event);
// false when every try failed.
bool zgl_cd_read_sectors(u32 sector, u32 count, void *buffer, ZglCdCallback cb);

// Puts a host or HDD file at sector `sector` of it (in steps: console file
// offsets are 32-bit).
void zgl_cd_seek_sector(s32 fd, u32 sector);
