/*
 * Keeps the hard-disk state in one static record, h, and makes each drive call through the device
 * table h points to, so a replaced table takes effect for all later calls. Both game callbacks may
 * be null and are then skipped. The uninstall builds its path from the stored partition name, so
 * that name has to be filled in and plain by then.
 */
#include "common/engine/hdd.h"

#include <cstdio>
#include <cstring>

#include "platform/console/fileio.h"
#include "platform/console/log.h"

extern "C" {
u8 HddActive;
}

namespace {

const ZglHddDevice platform_device = {sceOpen,   sceClose, sceRead,  sceWrite,  sceRemove,
                                      sceMkdir,  sceDopen, sceDread, sceDclose, sceChstat,
                                      sceMount,  sceUmount, sceFormat, sceDevctl, sceIoctl2};

struct HddCommon {
  const ZglHddDevice *device = &platform_device;
  ZglHddGame game{};
  char partition[64] = "";  // the release's name is not known here
  bool saves_mounted = false;
};
HddCommon h;

// Entries of a folder of the save partition, "." and ".." not counted;
// whether `name` is among them. -1 when it cannot be opened.
s32 count_entries(const char *folder, const char *name, bool *found) {
  const ZglHddDevice &d = *h.device;
  const s32 fd = d.dopen(folder);
  if (fd < 0) return -1;
  ZglHddDirent e;
  s32 n = 0;
  // A drive that never ends its listing is read no further than its limits.
  for (u32 i = 0; i < 4 * ZGL_HDD_SAVES; ++i) {
    memset(&e, 0, sizeof e);
    if (d.dread(fd, &e) <= 0) break;
    // Ends the name by force, so the compares below stay inside the entry whatever the drive
    // wrote.
    e.name[sizeof e.name - 1] = 0;
    if (!strcmp(e.name, ".") || !strcmp(e.name, "..")) continue;
    if (name && !strcmp(e.name, name)) *found = true;
    ++n;
  }
  d.dclose(fd);
  return n;
}

}  // namespace

const ZglHddDevice &zgl_hdd_device(void) { return *h.device; }
void zgl_hdd_device_for_tests(const ZglHddDevice *device) { h.device = device ? device : &platform_device; }
void zgl_hdd_bind(const ZglHddGame &game) { h.game = game; }
char *zgl_hdd_partition(void) { return h.partition; }
bool zgl_hdd_saves_mounted(void) { return h.saves_mounted; }
void zgl_hdd_set_saves_mounted(bool mounted) { h.saves_mounted = mounted; }

void zgl_hdd_partition_plain(u8 scramble, char plain_first, char disc) {
  char *p = h.partition;
  // Once the first byte is plain_first a second call shifts nothing. With scramble 3 a stored 'S'
  // becomes 'P'.
  if (p[0] && p[0] != plain_first)
    for (char *c = p; *c; ++c) *c = (char)(*c - scramble);
  // A name of 17 characters or fewer is left alone, since index 17 would be its terminator or lie
  // beyond it.
  if (strlen(p) > 17) p[17] = disc;
}

extern "C" {

s32 zglHddActivate(s32 mode) {
  const u8 prev = HddActive;
  const s32 answer = prev <= 1 ? prev : 0;
  if (mode == -1 || prev == 2) return answer;
  if (mode >= 0 && mode <= 3) {
    // The state is set before rebuild runs, so the callback already sees the new one. Mode 257
    // would set state 1 without calling it.
    HddActive = (u8)mode;
    if (h.game.rebuild) h.game.rebuild();
  } else if (mode >= 256 && mode <= 259) {
    HddActive = (u8)(mode - 256);
  }
  return answer;
}

s32 zglHddUninstall(void) {
  zglHddActivate(0);
  const ZglHddDevice &d = *h.device;
  const s32 u = d.umount(ZGL_HDD_GAME_MOUNT);
  // Nothing mounted is as good as a successful unmount here.
  if (u < 0 && u != ZGL_HDD_NOT_MOUNTED) return -1;
  // Never a nameless partition: "hdd0:" alone is the whole drive.
  if (!h.partition[0]) return -5;
  char name[96];
  snprintf(name, sizeof name, "hdd0:%s", h.partition);
  return d.remove(name) < 0 ? -5 : 0;
}

s32 zglHddMcUmount(void) {
  if (!h.saves_mounted) return 0;
  if (h.device->umount(ZGL_HDD_SAVE_MOUNT) < 0) return -1;
  h.saves_mounted = false;
  return 0;
}

s32 zglHddMcCheckYourSaves(s32 slot) {
  bool found = false;
  const char *folder = h.game.slot_folder && slot >= 0 ? h.game.slot_folder(slot) : nullptr;
  // The slot's folder name, without its leading slash.
  const char *mine = folder ? folder + (folder[0] == '/') : nullptr;
  const s32 saves = count_entries(ZGL_HDD_YOUR_SAVES, mine, &found);
  if (saves < 0) {
    const s32 top = count_entries(ZGL_HDD_SAVE_MOUNT, nullptr, &found);
    return top >= 0 && (u32)top < ZGL_HDD_TOP_FOLDERS ? 1 : -2;
  }
  // A save that already has its folder passes even at the limit: with 1022 folders a listed slot
  // gives 0 and a new one -3.
  return found || (u32)saves < ZGL_HDD_SAVES ? 0 : -3;
}
}
