/*
 * Tracks whether the game reads its data from a copy installed on the hard disk, installs or
 * removes that copy, and keeps saves in a separate partition. HddActive steers it: the drive test
 * refuses at once above 1, and a drive that fails while active goes from 1 to 3 and, after the
 * error screen, to 2 for good. Save calls other than zglHddMcLoadCore and zglHddMcUmount run the
 * drive test and mount the saves' partition unless h.save_mounted says it is there. They then work
 * on files below SAVE_MOUNT.
 */
#include "game1/engine/hdd.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "common/engine/clock.h"
#include "common/engine/dma.h"
#include "game1/engine/font.h"
#include "game1/engine/mc.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/gif_tag.h"
#include "platform/console/kernel.h"
#include "platform/console/log.h"

extern "C" {
u8 HddActive;
}

namespace {

// The game partition's name as stored, and the offset its bytes are shifted
// by. The disc's program holds them; with no drive here both stay empty.
char partition_name[64] = "";
constexpr u8 PARTITION_SCRAMBLE = 0;
constexpr char PARTITION_FIRST = 'P';

constexpr const char *SAVE_MOUNT = "pfs1:";
constexpr const char *GAME_MOUNT = "pfs0:";
constexpr s32 HDIOC_STATUS = 0x4807, HDIOC_FREESECTOR = 0x480A, HDIOC_MAXSECTOR = 0x4801;
constexpr s32 PFS_ZONE = 8192;
constexpr u32 INSTALL_AT = 0x1000000;
// All three count sectors. FREE_NEEDED is 3670016, seven times 256M in 512-byte sectors: the size
// zglHddInstall creates the partition with plus its six further 256M requests.
constexpr u32 FREE_NEEDED = 0x380000, DRIVE_LEAST = 0x80000, FREE_FULL = 0x200000;
constexpr s32 MOUNT_BUSY = -16;
constexpr s32 NOT_MOUNTED = -19;

// Dark green, as the error screen is filled.
constexpr u32 ERROR_RGBA = 0x80004000;

struct HddModule {
  bool unscrambled;
  bool save_mounted;
};
HddModule h;

// The hard-disk message: the data on the hard disk cannot be read, reading
// goes on from the DVD; circle continues. Debug style, white, then yellow.
const char hdd_message[] =
    "\x0B\x0C\x80\x80\x80"
    "\xA5\xCF\xA1\xBC\xA5\xC9\xA5\xC7\xA5\xA3\xA5\xB9\xA5\xAF\xA4\xCE\xA5\xC7\xA1\xBC\xA5\xBF\xA4\xAC"
    "\xC6\xC9\xA4\xDF\xB9\xFE\xA4\xE1\xA4\xDE\xA4\xBB\xA4\xF3\xA1\xA3\n"
    "\xA5\xC7\xA1\xBC\xA5\xBF\xA4\xCF\xA3\xC4\xA3\xD6\xA3\xC4\xA4\xAB\xA4\xE9\xC6\xC9\xA4\xDF\xB9\xFE\xA4\xDF"
    "\xA4\xDE\xA4\xB9\xA1\xA3\n\n"
    "\x0C\x80\x80\x20\xA1\xFB\xA5\xDC\xA5\xBF\xA5\xF3\xA4\xC7\xC2\xB3\xA4\xB1\xA4\xDE\xA4\xB9";

void unscramble() {
  // The shift below works in place, so a second pass would shift the bytes again; the flag
  // prevents that. A name that already begins with PARTITION_FIRST is left as it is.
  if (h.unscrambled) return;
  h.unscrambled = true;
  if (!partition_name[0] || partition_name[0] == PARTITION_FIRST) return;
  for (char *p = partition_name; *p; ++p) *p = (char)(*p - PARTITION_SCRAMBLE);
  // A name of exactly 17 characters has its terminator at index 17, so only longer ones may have
  // that byte replaced.
  if (strlen(partition_name) > 17) partition_name[17] = system_cnf[26];
}

bool have_partition() { return partition_name[0] != 0; }

s32 free_sectors() { return sceDevctl("hdd0:", HDIOC_FREESECTOR, nullptr, 0, nullptr, 0); }

// The saves' partition mounted read-write or read-only: 0, else -1.
s32 mount_saves(bool write) {
  if (h.save_mounted) return 0;
  const s32 r = sceMount(SAVE_MOUNT, "hdd0:__common", write ? 0 : 1, nullptr, 0);
  // A busy mount point counts as mounted already; any other error leaves the flag clear, so the
  // next call tries again.
  if (r < 0 && r != MOUNT_BUSY) return -1;
  h.save_mounted = true;
  return 0;
}

// "pfs1:/Your Saves" and the card's path of the slot's file `kind`.
void save_path(char *out, size_t size, s32 slot, s32 kind) {
  snprintf(out, size, "%s/Your Saves%s", SAVE_MOUNT, zglMcSetFullPath(slot, kind));
}

// Removes the game partition after a failed install; never a nameless one.
void remove_partition() {
  if (!have_partition()) return;
  char name[96];
  snprintf(name, sizeof name, "hdd0:%s", partition_name);
  sceRemove(name);
}

// Common exit of the failed install steps: the callback hears the negative event and the result,
// the partition is removed, and the caller gets -1 to pass on. Event -3 is logged as step 3.
s32 install_failed(ZglHddProgress cb, void *user, s32 event, s32 result) {
  cb(event, result, user);
  pc_log("hdd: the install failed at step %d (%d)", -event, result);
  remove_partition();
  return -1;
}

s32 no_progress(s32, s32, void *) { return 0; }

// The screen yields a turn at a time: only a rotating game thread can show it.
bool on_game_thread() {
  const s32 me = GetThreadId();
  if (me <= 0 || iRotateSignal <= 0) return false;
  for (u32 i = 0; i < 4; ++i)
    if (asActiveThreadList[i].id == me) return true;
  return false;
}

}  // namespace

extern "C" {

s32 zglHddActivate(s32 value) {
  const u8 prev = HddActive;
  const s32 answer = prev <= 1 ? prev : 0;
  if (value == -1 || prev == 2) return answer;
  if (value >= 0 && value <= 3) {
    // Stored before zglCdArcCheck runs, so that the reload works with the new state.
    HddActive = (u8)value;
    zglCdArcCheck();
  } else if (value >= 256 && value <= 259) {
    // 257 stores 1, for instance, and the directories stay as they are.
    HddActive = (u8)(value - 256);
  }
  return answer;
}

// A good status is not enough: the sector count must answer too. If it fails while active, the
// answer is -6 and the state stays 1 for zglHddCheck2 to act on; otherwise the drive is switched
// off, and later calls get -5 without touching the device.
s32 zglHddCheckCore(void) {
  if (HddActive > 1) return -5;
  const s32 status = sceDevctl("hdd0:", HDIOC_STATUS, nullptr, 0, nullptr, 0);
  switch (status) {
    case 0:
      if (sceDevctl("hdd0:", HDIOC_MAXSECTOR, nullptr, 0, nullptr, 0) >= 0) return 0;
      if (HddActive == 1) return -6;
      HddActive = 2;
      return -5;
    case 2: return -2;
    case 1: return -3;
    case 3: return -1;
    default: return -99;
  }
}

s32 zglHddCheck(void) {
  if (HddActive == 3) {
    zglHddErrorScreen();
    // This must come before the state becomes 2, because zglHddActivate returns early in state 2
    // and the archive directories would not be reloaded.
    zglHddActivate(0);
    HddActive = 2;
    return -5;
  }
  return zglHddCheckCore();
}

s32 zglHddCheck2(void) {
  const s32 r = zglHddCheckCore();
  if (r == -6) {
    // From here on the core test answers -5, and the next zglHddCheck shows the error screen.
    HddActive = 3;
    return -5;
  }
  return r;
}

s32 zglHddMount(void) {
  unscramble();
  if (HddActive > 1) return -1;
  // With the state cleared, a failing sector count switches the drive off (-5, answered as -1)
  // instead of giving the -6 meant for a drive lost while active.
  HddActive = 0;
  const s32 c = zglHddCheck();
  if (c) return c == -5 ? -1 : c;
  char device[96];
  snprintf(device, sizeof device, "hdd0:%s", partition_name);
  // A missing name is treated like a mount that answers -2: there is no install, and the sizes
  // decide between 0 and -4, too little room.
  const s32 m = have_partition() ? sceMount(GAME_MOUNT, device, 1, nullptr, 0) : -2;
  if (m == -5) return -5;
  if (m == -2) {
    const s32 free = free_sectors();
    if (free < 0) return -2;
    if ((u32)free < FREE_NEEDED) return -4;
    const s32 total = sceDevctl("hdd0:", HDIOC_MAXSECTOR, nullptr, 0, nullptr, 0);
    return total >= 0 && (u32)total < DRIVE_LEAST ? -4 : 0;
  }
  if (m < 0) return -2;
  u8 check[512];
  const s32 fd = sceOpen("pfs0:/zorvanel.hdd", 1);
  if (fd < 0) return -5;
  const s32 got = sceRead(fd, check, sizeof check);
  sceClose(fd);
  // The installed copy has to match this disc: the first 36 bytes of its check file must equal the
  // record that the disc search fills in. The record starts zeroed, so whatever the search leaves
  // alone has a known value.
  sCdFilePos disc{};
  disc.kind = ZGL_CD_DISC;
  disc.packed = 1;
  const bool found = sceCdLayerSearchFile((cdvd_file *)&disc, "\\ZORVANEL.00;1", 0) != 0;
  if (got != (s32)sizeof check || !found || memcmp(check, &disc, 36) != 0) return -5;
  HddActive = 1;
  return 1;
}

// Progress events and failure events are numbered apart: a finished format is event 5, a failed
// one is event -6.
s32 zglHddInstall(ZglHddProgress progress, void *user) {
  ZglHddProgress cb = progress ? progress : no_progress;
  cb(0, 0, user);
  char res[] = "data\\hdd.res";
  const s32 read = zglCdReadFile(res, (void *)(uintptr_t)INSTALL_AT, 0, (ZglCdCallback)(intptr_t)1);
  if (read <= 0) return install_failed(cb, user, -1, read);
  // Put into the image in memory now, so that the write to the partition below can carry it.
  memcpy((void *)(uintptr_t)(INSTALL_AT + 0x200), system_cnf, sizeof system_cnf);
  cb(1, 0, user);
  if (!have_partition()) return install_failed(cb, user, -2, -1);
  char create[96];
  snprintf(create, sizeof create, "hdd0:%s,256M,PFS", partition_name);
  const s32 fd = sceOpen(create, 0x200 | 2);
  if (fd < 0) return install_failed(cb, user, -2, fd);
  cb(2, 0, user);
  u32 sizes[2];
  memcpy(sizes, (const void *)(uintptr_t)(INSTALL_AT + 40), sizeof sizes);
  // The size is rounded up to whole 512-byte units: 1000 and 100 give 1100, written as 1536.
  // Adding in 64 bits keeps two large sizes from wrapping before they are rounded.
  const s32 image = (s32)(((u64)sizes[0] + sizes[1] + 511) & ~511ull);
  if (sceWrite(fd, (const void *)(uintptr_t)INSTALL_AT, image) != image) {
    sceClose(fd);
    return install_failed(cb, user, -3, -1);
  }
  for (s32 i = 1; i <= 6; ++i) {
    // The length 5 counts the string's terminating zero.
    const s32 r = sceIoctl2(fd, 0x6801, (void *)"256M", 5, nullptr, 0);
    if (r < 0) {
      sceClose(fd);
      return install_failed(cb, user, -4, r);
    }
    cb(3, i, user);
  }
  if (sceClose(fd) < 0) return install_failed(cb, user, -5, -1);
  cb(4, 0, user);
  char device[96];
  snprintf(device, sizeof device, "hdd0:%s", partition_name);
  s32 zone = PFS_ZONE;
  if (s32 r = sceFormat("pfs:", device, &zone, sizeof zone); r < 0) return install_failed(cb, user, -6, r);
  cb(5, 0, user);
  if (s32 r = sceMount(GAME_MOUNT, device, 0, nullptr, 0); r < 0) return install_failed(cb, user, -7, r);
  cb(6, 0, user);
  // Copying the archive needs a drive that answers; none does here.
  return install_failed(cb, user, -8, -1);
}

s32 zglHddUninstall(void) {
  // Deactivating comes first, so that the archive is no longer read from the partition about to be
  // unmounted and removed.
  zglHddActivate(0);
  const s32 u = sceUmount(GAME_MOUNT);
  if (u < 0 && u != NOT_MOUNTED) return -1;
  if (!have_partition()) return -5;
  char name[96];
  snprintf(name, sizeof name, "hdd0:%s", partition_name);
  return sceRemove(name) < 0 ? -5 : 0;
}

s32 zglHddMcCheck(const sHddSave *save) {
  (void)save;
  const s32 c = zglHddCheckCore();
  if (c) return -1;
  if (mount_saves(true) < 0) return -1;
  return free_sectors() < 0 ? -1 : 0;
}

s32 zglHddMcCreate(const sHddSave *save) {
  static const s32 by_test[4] = {-14, -9, -13, -15};
  const s32 t = zglHddMcCheck(save);
  // A failed check arrives as -1, so (1 - 1) & 3 picks entry 0, which is -14; the mask keeps the
  // index inside the table.
  if (t < 0) return by_test[(-t - 1) & 3];
  if (!save || save->slot < 0) return -1;
  char path[192];
  snprintf(path, sizeof path, "%s/Your Saves", SAVE_MOUNT);
  if (sceMkdir(path, 0xC4A7) < 0) return -10;
  // Kind -1 names the slot's directory, which needs the folder made above as its parent; kind 0 is
  // the file that saving and loading open.
  save_path(path, sizeof path, save->slot, -1);
  if (sceMkdir(path, 0xC4A7) < 0) return -12;
  return 0;
}

s32 zglHddMcSave(const sHddSave *save) {
  if (zglHddCheckCore() || mount_saves(true) < 0 || !save) return -1;
  char path[192];
  save_path(path, sizeof path, save->slot, 0);
  const s32 fd = sceOpen(path, 0x200 | 2);
  if (fd < 0) return -1;
  const s32 put = sceWrite(fd, save->data, save->length);
  sceClose(fd);
  // A short write counts as a failure, told apart from a file that could not be opened by its own
  // code.
  return put == save->length ? 0 : -24;
}

s32 zglHddMcLoadMount(void) {
  if (zglHddCheckCore()) return -1;
  return mount_saves(false);
}

// Needs the partition mounted beforehand, as zglHddMcLoad does. A file that cannot be opened gives
// 1; read and close failures are negative, and the read failure wins when both occur.
s32 zglHddMcLoadCore(const sHddSave *save) {
  if (!save) return -6;
  char path[192];
  save_path(path, sizeof path, save->slot, 0);
  const s32 fd = sceOpen(path, 1);
  if (fd < 0) return 1;
  const s32 got = sceRead(fd, save->data, save->length);
  const s32 closed = sceClose(fd);
  if (got < 0) return -7;
  return closed < 0 ? -8 : 0;
}

s32 zglHddMcUmount(void) {
  if (!h.save_mounted) return 0;
  if (sceUmount(SAVE_MOUNT) < 0) return -2;
  // Cleared only once the unmount has worked, so that a failed one can be tried again.
  h.save_mounted = false;
  return 0;
}

s32 zglHddMcLoad(const sHddSave *save) {
  if (zglHddMcLoadMount() < 0) return -1;
  const s32 r = zglHddMcLoadCore(save);
  if (r < 0) return r;
  return zglHddMcUmount() < 0 ? -2 : 0;
}

// For a slot, 1 means its file opens and 0 that it does not. A negative slot asks for the common
// folder instead: 0 when present, -5 when missing. A failed mount answers like a missing file or
// folder.
s32 zglHddMcExist(const sHddSave *save) {
  if (zglHddMcLoadMount() < 0 || !save) return save && save->slot < 0 ? -5 : 0;
  char path[192];
  if (save->slot >= 0) {
    save_path(path, sizeof path, save->slot, 0);
    const s32 fd = sceOpen(path, 1);
    if (fd < 0) return 0;
    return sceClose(fd) < 0 ? -3 : 1;
  }
  snprintf(path, sizeof path, "%s/Your Saves", SAVE_MOUNT);
  const s32 dir = sceDopen(path);
  if (dir < 0) return -5;
  sceDclose(dir);
  return 0;
}

s32 zglHddMcGetFree(void) {
  if (zglHddCheckCore() || mount_saves(false) < 0) return 0;
  const s32 free = free_sectors();
  if (free < 0) return 0;
  // Halving turns 512-byte sectors into kilobytes: 1000 sectors answer 500. The cap is exactly
  // half of FREE_FULL, so the answer does not jump there.
  return (u32)free >= FREE_FULL ? 1048576 : free / 2;
}

void zglHddErrorScreen(void) {
  if (!on_game_thread()) {
    PC_STUB("hdd", "zglHddErrorScreen outside the game threads");
    return;
  }
  sRender.skip = 1;
  // A full-screen sprite: PRIM by the tag, then RGBAQ and two XYZ2.
  alignas(16) static const u64 fill[] = {
      gif_tag_lo(1, true, 0, 3, true, 6), 0x551,
      (ERROR_RGBA & 0xFF) | (u64)((ERROR_RGBA >> 8) & 0xFF) << 32, ((ERROR_RGBA >> 16) & 0xFF) | (u64)(ERROR_RGBA >> 24) << 32,
      (u64)1792 * 16 | (u64)1824 * 16 << 32, 0xFFFFFF,
      (u64)(1792 + 512) * 16 | (u64)(1824 + 448) * 16 << 32, 0xFFFFFF,
  };
  // Text and packet data last one frame, so each turn queues both again before it yields. Circle
  // is ignored until turn 30, which keeps a press from just before the message from dismissing it.
  for (u32 turn = 0;; ++turn) {
    if (void *copy = zgl_packet_dma_copy(fill, 4)) zglDmaDirectNormal(2, copy, 4);
    zglFontPrint(48, 64, 0xFFFFFF, hdd_message);
    zglSleep();
    if (turn >= 30 && (PadData[0].word1.pressed & ZGL_PAD_CIRCLE)) break;
  }
  zglSoundEffectNormalDirect(1);
  sRender.skip = 0;
}

}  // extern "C"
