// The scene archive beside a scene's command file (".a"): 1-63 entries,
// the files the scene's lines read, in their order; the archive of a scene
// read ahead; the scene's name in the log lines of its load.
#pragma once
#include "platform/console/types.h"

constexpr s32 SCENE_ARCHIVE_ENTRIES = 63;
constexpr s32 SCENE_EVENT = 0x10000000;
constexpr u32 SCENE_ARCHIVE_TOP = 0x2000000;  // archives are read to just below

// "cf" or "ev" and four digits of the scene being loaded ("cf0012").
const char *res_scene_name();
void res_scene_name_set(s32 scene);

// The header's fault (entries, ends, size), or null when it is sound.
const char *res_archive_fault(const u8 *archive, u32 size);
// Where an archive of `size` bytes goes: below SCENE_ARCHIVE_TOP and above
// every used slot; 0 when it cannot.
u32 res_archive_place(s32 size);
// The checked archive the load's reads take their files from.
void res_archive_use(u8 *archive, u32 size);
// Neither an archive in use nor one read ahead.
void res_archive_close();
// The next read takes the first entry.
void res_archive_rewind();
// The archive of `scene` read ahead (its read may still be running).
void res_archive_set_preload(u8 *archive, u32 size, s32 scene);
bool res_archive_has_preload();
bool res_archive_preloaded(s32 scene);
// The archive read ahead put in use, unless its header is refused (said).
void res_archive_use_preload();

// Whether one is in use, the next entry into `dest` (its length; the
// archive is used up after its last), its span.
bool res_archive_in_use();
s32 res_next_arc(void *dest, u32 room);
void res_archive_span(u32 *start, u32 *end);
void res_drop_preload();
// The entries of files a refused line would have read, passed over, so
// that later lines still get their own.
void res_pass_entries(int n);
// The archive set aside: later reads of the scene go to the disc.
void res_leave_archive();
