#include "platform/io/cdvd.h"

#include "platform/device/dma.h"

#include <cstring>

#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/io/disc.h"

extern "C" {
int pc_st_running;
u32 pc_st_lbn;
}

namespace {

u8 bcd(int v) { return (u8)((v / 10) << 4 | (v % 10)); }

// The error of the last read: a short read is a read error.
int last_error;

}  // namespace

void cdvd_reset(void) {
  pc_st_running = 0;
  pc_st_lbn = 0;
  last_error = 0;
}

extern "C" int sceCdInit(int) {
  PC_STUB("cdvd", "sceCdInit");
  return 1;
}

extern "C" int sceCdMmode(int) {
  PC_STUB("cdvd", "sceCdMmode");
  return 1;
}

extern "C" int sceCdDiskReady(int) { return CDVD_READY; }
extern "C" int sceCdGetDiskType(void) { return CDVD_TYPE_DVD; }
extern "C" int sceCdGetError(void) { return last_error; }
extern "C" int sceCdStatus(void) { return 0; }
extern "C" int sceCdSync(int) { return 0; }  // reads finish inside the call

extern "C" int sceCdBreak(void) {
  PC_STUB("cdvd", "sceCdBreak");
  return 1;
}

extern "C" int sceCdPause(void) {
  PC_STUB("cdvd", "sceCdPause");
  return 1;
}

extern "C" u32 sceCdGetReadPos(void) { return 0; }

extern "C" int sceCdPowerOff(int *status) {
  PC_STUB("cdvd", "sceCdPowerOff");
  if (status) *status = 0;
  return 1;
}

extern "C" void *sceCdPOffCallback(void (*)(void *), void *arg) {
  PC_STUB("cdvd", "sceCdPOffCallback");  // there is no power button to call it
  return arg;
}

extern "C" int sceCdSearchFile(cdvd_file *file, const char *path) { return sceCdLayerSearchFile(file, path, 0); }

extern "C" int sceCdLayerSearchFile(cdvd_file *file, const char *path, int layer) {
  u32 base = 0, sector = 0, size = 0;
  if (iso_layer_base(layer, &base) && iso_find(base, path, &sector, &size, nullptr)) {
    file->lsn = sector;
    file->size = size;
    if (pc_trace) pc_log("sceCdLayerSearchFile(%s, layer %d) -> lsn %u size %u", path, layer, sector, size);
    return 1;
  }
  const bool no_image = iso_fd() < 0;
  pc_log("sceCdLayerSearchFile(%s, layer %d): not found%s%s%s", path ? path : "(null)", layer,
         no_image ? " (no disc image: set " : "", no_image ? pc_iso_variable() : "", no_image ? ")" : "");
  return 0;
}

extern "C" int sceCdReadDvdDualInfo(int *on_dual) {
  u32 base;
  *on_dual = iso_layer_base(1, &base) ? 1 : 0;
  return 1;
}

extern "C" int sceCdRead(u32 lbn, u32 sectors, void *buffer, cdvd_read_mode *) {
  if (iso_fd() < 0) {
    PC_STUB("cdvd", "sceCdRead");
    pc_iso_read(lbn, sectors, buffer);  // zeros: there is nothing to read
    last_error = CDVD_ERR_READ;
    return 1;
  }
  // No DMA may be reading game memory while the read overwrites it.
  pc_dma_quiesce();
  // A failed read still reports success, as the game expects of the drive,
  // and leaves its error for sceCdGetError; what could not be read is
  // zeros, never what the buffer held before.
  last_error = 0;
  if (pc_iso_read(lbn, sectors, buffer) < (u64)pc_iso_read_sectors(sectors) * PC_ISO_SECTOR) {
    pc_log("sceCdRead(%d, %d) failed", (int)lbn, (int)sectors);
    last_error = CDVD_ERR_READ;
  }
  return 1;
}

void cdvd_clock_of(const struct tm &t, cdvd_clock *out) {
  out->stat = 0;
  out->second = bcd(t.tm_sec);
  out->minute = bcd(t.tm_min);
  out->hour = bcd(t.tm_hour);
  out->pad = 0;
  out->day = bcd(t.tm_mday);
  out->month = bcd(t.tm_mon + 1);
  out->year = bcd(t.tm_year % 100);
}

// The drive's tray: one change reported after each disc switch.
extern "C" int sceCdTrayReq(int, u32 *changed) {
  if (changed) *changed = (u32)pc_tray_changed;
  pc_tray_changed = 0;
  return 1;
}

extern "C" int sceCdReadClock(cdvd_clock *clock) {
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  cdvd_clock_of(t, clock);
  return 1;
}

extern "C" int sceCdStInit(u32, u32, void *) { return 1; }

extern "C" int sceCdStStart(u32 lbn, cdvd_read_mode *) {
  pc_st_running = 1;
  pc_st_lbn = lbn;
  return 1;
}

// Reads from the current disc: a stream started on one disc reads the
// other's image after a switch, as the console's drive would.
extern "C" int sceCdStRead(u32 sectors, u32 *buffer, u32, u32 *error) {
  if (error) *error = 0;
  if (!pc_st_running) return 0;
  sectors = pc_iso_read_sectors(sectors);
  if (pc_iso_read(pc_st_lbn, sectors, buffer) < (u64)sectors * PC_ISO_SECTOR) return 0;
  pc_st_lbn += sectors;
  return (int)sectors;
}

extern "C" int sceCdStSeek(u32 lbn) {
  pc_st_lbn = lbn;
  return 1;
}

extern "C" int sceCdStStat(void) { return pc_st_running ? 0x7FFF : 0; }

extern "C" int sceCdStStop(void) {
  pc_st_running = 0;
  return 1;
}
