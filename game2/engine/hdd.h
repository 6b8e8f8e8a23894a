// The second game's hard-disk layer: the install of the main archive to a
// game partition with its progress protocol, the partition's mount and
// check, the error screen shown when installed data cannot be read, and
// copies of card saves in "pfs1:/Your Saves". The platform has no drive:
// the checks answer -1, nothing mounts, and the archives are read from the
// disc.
#pragma once
#include <cstdint>

#include "common/engine/hdd.h"
#include "platform/console/types.h"

// The install's progress callback: (step, value, user value); a negative
// step is a failure with the drive's answer as value. During step 6 a
// non-zero answer cancels the copy (1: the install answers 1).
typedef s32 (*ZglHddInstallCallback)(s32 step, s32 value, void *user);

// A save copy: the slot (negative: the folder work alone), the save image
// and the data size.
struct ZglHddMcRequest {
  s32 slot;
  u8 *image;
  s32 size;
};

// Where the install reads to: 16 MB of main memory.
constexpr u32 ZGL_HDD_TRANSFER = 0x01000000;
constexpr u32 ZGL_HDD_CHUNK = 0x01000000;

extern "C" {
// The disc's SYSTEM.CNF, as the install and the partition name take it.
extern char system_cnf[80];

// -1 in every case; state 3 first shows the error screen, then switches
// the archives back to the disc and locks the state.
s32 zglHddCheck(void);
s32 zglHddCheck2(void);
// -1: the drive is absent (state 2 and 3 stay, else state 0).
s32 zglHddMount(void);
s32 zglHddMountPartition(s32 mode);
// The partition name made plain and made to follow the disc.
void decrypt(void);
// 0 installed, 1 cancelled by an answer of 1, -1 failed.
s32 zglHddInstall(ZglHddInstallCallback callback, void *user);
void zglHddInstallReadCB(s32 type, s32 value, s32 tag);
// Frames of the message until Circle is pressed anew (after 30 frames).
void zglHddErrorScreen(void);
// "pfs1:/Your Saves" and the card path of the slot's file; the string's end.
char *make_fullpath(char *out, s32 slot, intptr_t file);
s32 create_file(s32 slot, intptr_t file, const void *data, s32 length);
s32 zglHddMcLoadCore(const ZglHddMcRequest *request);
s32 zglHddMcCheckCore(const ZglHddMcRequest *request);
s32 zglHddMcCreate(const ZglHddMcRequest *request);
s32 zglHddMcExist(const ZglHddMcRequest *request);
s32 zglHddMcSave(const ZglHddMcRequest *request);
s32 zglHddMcCheck(void);
s32 zglHddMcLoadMount(void);
// The save of the request's slot into its image, the partition mounted for
// it: 0 (also when the file is missing), -1 no drive or mount, -2 the
// unmount failed, -6/-7/-8 its open, read or close failed.
s32 zglHddMcLoad(const ZglHddMcRequest *request);
}

// What ends a frame of the error screen (zglSleep); tests count frames.
void zgl_hdd_frame_for_tests(void (*frame)(void));
