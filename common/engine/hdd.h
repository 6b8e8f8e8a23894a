// The hard-disk state both games' engines share: whether the installed
// archive is in use, the game partition's name, the uninstall, and the
// save partition's folder checks. The platform has no drive: its device
// calls fail, so these answer with their failure codes. A program registers
// how its archive directories are rebuilt and its save folders named.
#pragma once
#include "platform/console/types.h"

// The drive's calls as the hard-disk code makes them: the platform's,
// unless a test puts a drive of its own in their place.
struct ZglHddDevice {
  s32 (*open)(const char *name, s32 flags);
  s32 (*close)(s32 fd);
  s32 (*read)(s32 fd, void *buf, s32 size);
  s32 (*write)(s32 fd, const void *buf, s32 size);
  s32 (*remove)(const char *name);
  s32 (*mkdir)(const char *name, s32 mode);
  s32 (*dopen)(const char *name);
  s32 (*dread)(s32 fd, void *entry);
  s32 (*dclose)(s32 fd);
  s32 (*chstat)(const char *name, void *stat, u32 mask);
  s32 (*mount)(const char *device, const char *blockdev, s32 flags, const char *args, s32 len);
  s32 (*umount)(const char *device);
  s32 (*format)(const char *device, const char *blockdev, void *args, s32 len);
  s32 (*devctl)(const char *device, s32 cmd, void *args, u32 arglen, void *buf, u32 buflen);
  s32 (*ioctl2)(s32 fd, s32 cmd, void *args, u32 arglen, void *buf, u32 buflen);
};
const ZglHddDevice &zgl_hdd_device(void);
// Null: the platform's calls again.
void zgl_hdd_device_for_tests(const ZglHddDevice *device);

// A folder entry as sceDread fills it: the status, then the name.
struct ZglHddDirent {
  u32 mode, attr, size;
  u8 times[24];
  u32 hisize;
  u32 priv[6];
  char name[256];
  u32 unknown;
};
static_assert(sizeof(ZglHddDirent) == 324);

// What a program gives the shared hard-disk code.
struct ZglHddGame {
  s32 (*rebuild)(void);                   // reloads the archive directories
  const char *(*slot_folder)(s32 slot);  // the card folder of a save, "/..."
};
void zgl_hdd_bind(const ZglHddGame &game);

// The game partition's name, plain once zgl_hdd_partition_plain has run; an
// empty name while the release's name is unknown.
char *zgl_hdd_partition(void);
// Unscrambles the stored name in place (each byte less `scramble`) unless it
// begins with `plain_first`, then puts `disc` at index 17: the name follows
// the disc.
void zgl_hdd_partition_plain(u8 scramble, char plain_first, char disc);

// The mount points and the save folder.
constexpr const char *ZGL_HDD_GAME_MOUNT = "pfs0:";
constexpr const char *ZGL_HDD_SAVE_MOUNT = "pfs1:";
constexpr const char *ZGL_HDD_YOUR_SAVES = "pfs1:/Your Saves";
// The drive's answer for a mount point with nothing mounted.
constexpr s32 ZGL_HDD_NOT_MOUNTED = -19;
// Folder limits of the save partition.
constexpr u32 ZGL_HDD_TOP_FOLDERS = 256, ZGL_HDD_SAVES = 1022;

// Whether this program has "pfs1:" mounted (only then is it unmounted).
bool zgl_hdd_saves_mounted(void);
void zgl_hdd_set_saves_mounted(bool mounted);

extern "C" {
// 0 not active, 1 installed data in use, 2 locked, 3 read failure.
extern u8 HddActive;
// -1 only asks; nothing changes in state 2; 0-3 become the state and rebuild
// the archive directories, 256-259 the same without the rebuild. The
// previous state when it was 0 or 1, else 0.
s32 zglHddActivate(s32 mode);
// State 0, "pfs0:" unmounted and the game partition removed: 0; -1 when the
// unmount failed, -5 when the removal did.
s32 zglHddUninstall(void);
// "pfs1:" unmounted: 0, or -1.
s32 zglHddMcUmount(void);
// Room for the slot's save in "pfs1:/Your Saves": 1 the folder is missing
// and may be made, -2 it may not; 0 the save may be written, -3 it may not.
s32 zglHddMcCheckYourSaves(s32 slot);
}
