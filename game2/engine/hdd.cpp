/*
 * Copies the disc's archives into a hard disk partition, shows a message when the drive's data
 * cannot be read, and keeps memory card saves as files in the shared partition. The install runs
 * numbered steps through one transfer buffer and tells each to a callback; progress of the disc
 * reads comes back through zglHddInstallReadCB, which finds the running install in the shared
 * state. The save side mounts the shared partition, writes the folder and its files, and unmounts
 * again. Device work goes through the table zgl_hdd_device returns, where a negative result means
 * failure.
 */
#include "game2/engine/hdd.h"

#include <cstdio>
#include <cstring>

#include "common/engine/dma.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"

extern "C" {
// The first 80 bytes of the disc's SYSTEM.CNF. The install writes them into the resource image,
// and decrypt takes one character of the partition name from them.
char system_cnf[80];
}

namespace {

// The partition names as the program stores them, scrambled, and the plain
// name's first character. The release's table is not known here: empty.
constexpr const char *const partition_names[] = {nullptr};
constexpr char PLAIN_FIRST = 'P';
constexpr u8 SCRAMBLE = 0;
// Where the disc's character goes into the name, and where it comes from.
constexpr u32 DISC_CHAR_FROM = 26;

const char *const HDD_RES = "hdd.res";
const char *const INSTALLED = "pfs0:/zorvanel.00";
const char *const CHECK_FILE = "pfs0:/zorvanel.hdd";
const char *const SHARED = "hdd0:__common";
const char *const ADD_PART = "256M";
const char *const ADD_SHARED = "1G";
// The partition is created with 256 MB and gets six more parts of that size: 7 * 256 = 1792 MB in
// all.
constexpr s32 ADD_PARTS = 6;
constexpr s32 PFS_ZONE = 8192;
constexpr s32 ADD_PART_IOCTL = 0x6801;
constexpr s32 DEVCTL_ZONE_SIZE = 0x5001, DEVCTL_ZONE_FREE = 0x5002, DEVCTL_FREE_SECTORS = 0x480A;
constexpr u32 FREE_SECTORS_LEAST = 0x200000;  // 1 GB
constexpr s32 MOUNT_WRITE = 4, MOUNT_READ = 5;
constexpr s32 IO_READ = 1, IO_WRITE = 2, IO_RDWR = 3, IO_CREAT = 0x200, IO_TRUNC = 0x400;
constexpr u32 FOLDER_MODE = 0xC4A7, FILE_MODE = 0x8497;
constexpr u32 CHSTAT_MODE = 1;
constexpr s32 NOT_FOUND = -2;
// Offsets in the save image. The icon data end at 64 + 964 = 1028, and the save starts at the next
// multiple of 64, 1088.
constexpr u32 ICON_SYS_AT = 64, ICON_SYS = 964, SAVE_AT = 1088;
constexpr u32 CHECK_BYTES = 512;
constexpr u32 CNF_AT = 0x200;
constexpr u32 SIZES_AT = 0x28;  // two words: the resource image's sizes

constexpr u32 SCREEN_WAIT = 30;
constexpr u32 ERROR_VOICE = 0x1000002;
constexpr s32 MESSAGE_X = 48, MESSAGE_Y = 64;
constexpr u32 MESSAGE_ORDER = 0xFFFFFF;

// The message: the application data on the hard disk drive cannot be read;
// from now on data are read from the DVD. A red circle, then "button:
// continue" in grey. Reset, shadow 1, 1 near black, outline mode.
const char hddLoadErrorText[] =
    "\x0B\x0E\x01\x01\x01\x01\x01\x0D\x03"
    "\xA5\xCF\xA1\xBC\xA5\xC9\xA5\xC7\xA5\xA3\xA5\xB9\xA5\xAF\xA5\xC9\xA5\xE9\xA5\xA4\xA5\xD6\xA4\xCE"
    "\xA5\xA2\xA5\xD7\xA5\xEA\xA5\xB1\xA1\xBC\xA5\xB7\xA5\xE7\xA5\xF3\xA5\xC7\xA1\xBC\xA5\xBF\xA4\xAC\n"
    "\xC6\xC9\xA4\xDF\xB9\xFE\xA4\xE1\xA4\xDE\xA4\xBB\xA4\xF3\xA4\xC7\xA4\xB7\xA4\xBF\xA1\xA3\n"
    "\xA4\xB3\xA4\xEC\xB0\xCA\xB9\xDF\xA4\xCE\xA5\xC7\xA1\xBC\xA5\xBF\xA4\xCF\n"
    "\xA3\xC4\xA3\xD6\xA3\xC4\xA4\xAB\xA4\xE9\xC6\xC9\xA4\xDF\xB9\xFE\xA4\xDF\xA4\xDE\xA4\xB9\xA1\xA3\n"
    "\n\n"
    "\x0C\x80\x20\x20\xA1\xFB"
    "\x0C\x80\x80\x80\xA5\xDC\xA5\xBF\xA5\xF3\xA1\xA7\xA4\xC4\xA4\xC5\xA4\xB1\xA4\xEB";

// A full-screen sprite in dark green over everything, sent as it stands.
alignas(16) const u128 error_fill[] = {
    zgs::ad_tag(6),
    zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS),
    zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE),
    zgs::ad(zgs::RGBAQ, 0 | 64ull << 8 | 0ull << 16 | 128ull << 24),
    zgs::ad(zgs::XYZ2, zgs::xyz2(1792 * 16, 1824 * 16, 0)),
    zgs::ad(zgs::XYZ2, zgs::xyz2((1792 + 512) * 16, (1824 + 448) * 16, 0)),
    zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL),
};

// The install's context, on its stack while it runs.
struct InstallContext {
  ZglHddInstallCallback callback;
  void *user;
  u32 chunkBase;  // total chunks << 16 | the chunk being read
  s32 cancel;
  s32 size;       // the chunk in reading, + 1
  bool told;      // the read told its progress
};

struct HddState {
  // Set while an install runs and null otherwise, which is how the read callback knows whether a
  // report is wanted.
  InstallContext *install = nullptr;
  void (*frame)(void) = zglSleep;
};
HddState s;

const ZglHddDevice &dev() { return zgl_hdd_device(); }

// Stands in for a missing callback; its 0 means "do not cancel".
s32 silent(s32, s32, void *) { return 0; }

// One buffer for everything: SYSTEM.CNF, the resource image, the archive chunks and the check
// record. Each read destroys what was there, so anything needed later must be copied out first.
u8 *transfer() { return (u8 *)(uintptr_t)ZGL_HDD_TRANSFER; }

// The disc's SYSTEM.CNF read into the transfer buffer and kept.
bool read_system_cnf() {
  char name[] = "SYSTEM.CNF";
  if (zglCdReadFile(name, transfer(), 0, ZGL_CD_SILENT_CALLBACK) <= 0) return false;
  memcpy(system_cnf, transfer(), sizeof system_cnf);
  return true;
}

// Step 6 with a chunk's progress: the callback's answer is the cancel.
void report_progress(InstallContext &c, s32 value) {
  c.told = true;
  const u32 size = c.size > 0 ? (u32)c.size : 1;
  // Adds the sixteenths of the current chunk below the chunk number. For chunk 3 with c.size 1001,
  // a value of 500 gives 3 * 16 + 7 = 55 in the low part. The size is the length plus one, so a
  // finished chunk gives 15 and never runs into the next.
  const u32 at = c.chunkBase * 16 + (u32)((u64)(u32)value * 16 / size);
  c.cancel = c.callback(6, (s32)at, c.user);
}

// Failed steps are told to the callback as negative numbers. The result is always -1, so callers
// can return it directly.
s32 failed(InstallContext &c, s32 step, s32 value) {
  c.callback(step, value, c.user);
  pc_log("hdd: the install failed at step %d (%d)", -step, value);
  return -1;
}

// A failure after the partition was made: it is removed again.
s32 failed_removed(InstallContext &c, s32 step, s32 value) {
  // The callback hears of the failure before the removal starts. Callers close their open file
  // first.
  failed(c, step, value);
  zglHddUninstall();
  return -1;
}

u32 read_word(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}

// The archives of the disc in order, their sizes and 16 MB chunks.
struct Archives {
  char names[10][16];
  s32 sizes[10];
  u32 count = 0, chunks = 0;
};
Archives count_archives() {
  Archives a;
  for (char last = '0'; last <= '9'; ++last) {
    char *n = a.names[a.count];
    snprintf(n, sizeof a.names[0], "zorvanel.0%c", last);
    const s32 size = zglCdGetFileSize(n);
    // The first missing number ends the list, so the archives must be numbered from 0 without a
    // gap.
    if (size < 0) break;
    a.sizes[a.count++] = size;
    // Rounded up, so a last partial chunk counts: with 16 MB chunks a 40 MB archive makes 3.
    a.chunks += ((u32)size + ZGL_HDD_CHUNK - 1) / ZGL_HDD_CHUNK;
  }
  return a;
}

// The copy of every archive; 0, or what the install returns.
s32 copy_archives(InstallContext &c, s32 fd) {
  const Archives a = count_archives();
  u32 chunk = 0;
  for (u32 i = 0; i < a.count; ++i) {
    for (s32 off = 0; off < a.sizes[i]; off += (s32)ZGL_HDD_CHUNK, ++chunk) {
      const s32 len = a.sizes[i] - off < (s32)ZGL_HDD_CHUNK ? a.sizes[i] - off : (s32)ZGL_HDD_CHUNK;
      c.chunkBase = a.chunks << 16 | chunk;
      // Cleared before the read, because the callback may set both while the read is still
      // running.
      c.cancel = 0;
      c.told = false;
      char name[16];
      memcpy(name, a.names[i], sizeof name);
      const s32 r = zglCdReadFilePart(name, transfer(), ZGL_READ_KEEP_PACKED, zglHddInstallReadCB, off, len);
      // A read that told no progress of its own (the disc's reads here end
      // at once) tells its end: the screen moves and may still cancel.
      if (r >= 0 && !c.told) report_progress(c, c.size - 1);
      // Looked at before the read's result, so a cancelled read is not reported as a failed one. A
      // callback answer of 1 makes the install return 1, any other non-zero answer -1.
      if (c.cancel) {
        dev().close(fd);
        return c.cancel == 1 ? 1 : -1;
      }
      // A failed read skips the write and passes its own error on, so both kinds of failure are
      // told as step -9.
      const s32 put = r < 0 ? r : dev().write(fd, transfer(), len);
      if (put != len) {
        failed(c, -9, put);
        dev().close(fd);
        return -1;
      }
    }
  }
  return 0;
}

s32 mount_shared() {
  // The result is ignored, since nothing may be mounted there. The flag goes false at once and
  // turns true again after a successful mount.
  dev().umount(ZGL_HDD_SAVE_MOUNT);
  zgl_hdd_set_saves_mounted(false);
  if (dev().mount(ZGL_HDD_SAVE_MOUNT, SHARED, MOUNT_WRITE, nullptr, 0) < 0) return -1;
  zgl_hdd_set_saves_mounted(true);
  return 0;
}

// Hands the caller's result through, so an error path can unmount and return in one statement.
s32 unmount_shared(s32 result) {
  zglHddMcUmount();
  return result;
}

// Zones of `bytes`, rounded up.
s64 zones(s64 bytes, s64 zone) { return (bytes + zone - 1) / zone; }

}  // namespace

void zgl_hdd_frame_for_tests(void (*frame)(void)) { s.frame = frame ? frame : zglSleep; }

extern "C" {

// Answers -1 in every case. In state 3 the message is shown first, and the state is then switched
// off before 258 is passed.
s32 zglHddCheck(void) {
  if (HddActive == 3) {
    zglHddErrorScreen();
    zglHddActivate(0);
    zglHddActivate(258);
  }
  return -1;
}

s32 zglHddCheck2(void) { return -1; }

void decrypt(void) {
  char *name = zgl_hdd_partition();
  // A name that is already set is kept.
  if (!name[0] && partition_names[0]) snprintf(name, 64, "%s", partition_names[0]);
  zgl_hdd_partition_plain(SCRAMBLE, PLAIN_FIRST, system_cnf[DISC_CHAR_FROM]);
}

s32 zglHddMount(void) {
  decrypt();
  // States above 1 are left as they are. Otherwise the state is zeroed first, so the check below
  // does not show the message.
  if (HddActive > 1) return -1;
  HddActive = 0;
  return zglHddCheck();
}

s32 zglHddMountPartition(s32 mode) {
  char device[80];
  snprintf(device, sizeof device, "hdd0:%s", zgl_hdd_partition());
  return dev().mount(ZGL_HDD_GAME_MOUNT, device, mode, nullptr, 0);
}

void zglHddInstallReadCB(s32 type, s32 value, s32) {
  InstallContext *c = s.install;
  if (!c) return;
  // Type 1 brings the chunk's size and type 2 the progress within it. The size is kept plus one,
  // for the division in report_progress.
  if (type == 1) c->size = value + 1;
  if (type != 2) return;
  report_progress(*c, value);
  if (c->cancel) zglCdReadCancel(1);
}

// Runs the install from start to end and returns 0 when done, 1 or -1 when cancelled, -1 on
// failure. The callback gets each step as it is reached.
s32 zglHddInstall(ZglHddInstallCallback callback, void *user) {
  InstallContext c{callback ? callback : silent, user, 0, 0, 1, false};
  // Puts the earlier context back on every return. The context lives on this stack, so a later
  // read's callback would otherwise follow a dead pointer.
  struct Scope {
    InstallContext *before;
    ~Scope() { s.install = before; }
  } scope{s.install};
  s.install = &c;
  const ZglHddDevice &d = dev();

  c.callback(0, 0, user);
  read_system_cnf();
  char res[16];
  snprintf(res, sizeof res, "%s", HDD_RES);
  const s32 got = zglCdReadFile(res, transfer(), 0, ZGL_CD_SILENT_CALLBACK);
  if (got <= 0) return failed(c, -1, got);
  // Must come after the resource image is read, since that read fills the same buffer. The bytes
  // reach the drive as part of the image.
  memcpy(transfer() + CNF_AT, system_cnf, sizeof system_cnf);
  c.callback(1, 0, user);

  // Never a partition without a name: "hdd0:,256M,PFS" would be the drive's.
  const char *name = zgl_hdd_partition();
  if (!name[0]) return failed(c, -2, -1);
  char partition[96];
  snprintf(partition, sizeof partition, "hdd0:%s,256M,PFS", name);
  const s32 fd = d.open(partition, IO_RDWR | IO_CREAT);
  if (fd < 0) return failed(c, -2, fd);
  c.callback(2, 0, user);

  // Disc data: the image's sizes are held to what was read.
  const u64 image = ((u64)read_word(transfer() + SIZES_AT) + read_word(transfer() + SIZES_AT + 4) + 511) & ~511ull;
  if (image > (u64)got || image > ZGL_HDD_CHUNK) {
    pc_log("hdd: %s gives %llu bytes, more than its %d", HDD_RES, (unsigned long long)image, got);
    d.close(fd);
    return failed_removed(c, -3, -1);
  }
  if (s32 w = d.write(fd, transfer(), (s32)image); w != (s32)image) {
    d.close(fd);
    return failed_removed(c, -3, w);
  }
  for (s32 i = 1; i <= ADD_PARTS; ++i) {
    c.callback(3, i, user);
    // The length 5 counts the closing zero of "256M".
    if (s32 r = d.ioctl2(fd, ADD_PART_IOCTL, (void *)ADD_PART, 5, nullptr, 0); r < 0) {
      d.close(fd);
      return failed_removed(c, -4, r);
    }
  }
  if (s32 r = d.close(fd); r < 0) return failed(c, -5, r);
  c.callback(4, 0, user);
  char device[80];
  snprintf(device, sizeof device, "hdd0:%s", name);
  s32 zone = PFS_ZONE;
  // The file system can be made once the partition has all its parts, and it must exist before the
  // mount below.
  if (s32 r = d.format("pfs:", device, &zone, sizeof zone); r < 0) return failed_removed(c, -6, r);
  c.callback(5, 0, user);
  if (s32 r = zglHddMountPartition(MOUNT_WRITE); r < 0) return failed_removed(c, -7, r);
  c.callback(6, 0, user);
  const s32 out = d.open(INSTALLED, IO_WRITE | IO_CREAT | IO_TRUNC);
  if (out < 0) return failed_removed(c, -8, out);

  // A non-zero result is returned as it is, because copy_archives has closed the file.
  if (const s32 r = copy_archives(c, out); r != 0) return r;

  if (s32 r = d.close(out); r < 0) return failed_removed(c, -10, r);
  c.callback(7, 0, user);
  const s32 check = d.open(CHECK_FILE, IO_WRITE | IO_CREAT | IO_TRUNC);
  if (check < 0) return failed_removed(c, -11, check);
  c.callback(7, 1, user);
  char disc_name[] = "zorvanel.00";
  ZglCdFilePos pos{};
  // Records where the first archive lies on this disc, in a zero-filled block of 512 bytes. It is
  // written after the archives are closed, so the check file does not exist before their copy is
  // complete.
  zglCdGetFileData(disc_name, &pos);
  memset(transfer(), 0, CHECK_BYTES);
  memcpy(transfer(), &pos, sizeof pos);
  if (s32 w = d.write(check, transfer(), (s32)CHECK_BYTES); w != (s32)CHECK_BYTES) {
    d.close(check);
    return failed_removed(c, -12, w);
  }
  c.callback(7, 2, user);
  if (s32 r = d.close(check); r < 0) return failed_removed(c, -13, r);
  c.callback(7, 3, user);
  // Everything is written by now, so the partition is mounted again for reading.
  if (s32 r = d.umount(ZGL_HDD_GAME_MOUNT); r < 0) return failed_removed(c, -14, r);
  c.callback(7, 4, user);
  if (s32 r = zglHddMountPartition(MOUNT_READ); r < 0) return failed_removed(c, -15, r);
  c.callback(8, 0, user);
  return 0;
}

void zglHddErrorScreen(void) {
  const u32 clear = zgl_render_clear_rgba();
  zglRenderClearColor((clear & ~0xFF00u) | 1u << 8);
  for (u32 frame = 0;; ++frame) {
    zglDmaDirectNormal(2, error_fill, sizeof error_fill / sizeof error_fill[0]);
    zglFontPrint(MESSAGE_X, MESSAGE_Y, MESSAGE_ORDER, hddLoadErrorText);
    s.frame();
    // The button is ignored for the first 30 frames, so a press made before the message appeared
    // does not dismiss it at once.
    if (frame >= SCREEN_WAIT && (PadData[0].pressed & ZGL_PAD_CIRCLE)) break;
  }
  seVoiceStartDefault(ERROR_VOICE);
  zglRenderClearColor(clear & ~0xFF00u);
}

// Returns the end of the path, where its closing zero stands. `out` must hold the whole path; the
// callers here give it 160 bytes.
char *make_fullpath(char *out, s32 slot, intptr_t file) {
  const int n = sprintf(out, "%s%s", ZGL_HDD_YOUR_SAVES, zglMcSetFullPath(slot, file));
  return out + n;
}

s32 create_file(s32 slot, intptr_t file, const void *data, s32 length) {
  char path[160];
  make_fullpath(path, slot, file);
  const ZglHddDevice &d = dev();
  const s32 fd = d.open(path, IO_WRITE | IO_CREAT | IO_TRUNC);
  if (fd < 0) return -1;
  const s32 put = d.write(fd, data, length);
  // The file is closed and its mode set even after a short write, and any of the three failures
  // makes the result -1.
  const s32 closed = d.close(fd);
  ZglHddDirent st{};
  st.mode = FILE_MODE;
  const s32 moded = d.chstat(path, &st, CHSTAT_MODE);
  return put != length || closed < 0 || moded < 0 ? -1 : 0;
}

s32 zglHddMcLoadCore(const ZglHddMcRequest *r) {
  if (!r || !r->image || r->size < 0) return -6;
  char path[160];
  make_fullpath(path, r->slot, 0);
  const ZglHddDevice &d = dev();
  const s32 fd = d.open(path, IO_READ);
  // A missing file is told apart from a failed open: 1 for no save, -6 for an error.
  if (fd == NOT_FOUND) return 1;
  if (fd < 0) return -6;
  const s32 got = d.read(fd, r->image, r->size);
  const s32 closed = d.close(fd);
  // Tested before the read's result, so -8 wins when both failed.
  if (closed < 0) return -8;
  return got < 0 ? -7 : 0;
}

// Returns 0 when the save fits the mounted partition, 1 when it would fit after the partition
// grows, and a negative number when neither holds or a query fails.
s32 zglHddMcCheckCore(const ZglHddMcRequest *r) {
  if (!r || !r->image) return -1;
  const s32 yours = zglHddMcCheckYourSaves(r->slot);
  if (yours < 0) return yours;
  const ZglHddDevice &d = dev();
  const s32 zone = d.devctl(ZGL_HDD_SAVE_MOUNT, DEVCTL_ZONE_SIZE, nullptr, 0, nullptr, 0);
  const s32 free = d.devctl(ZGL_HDD_SAVE_MOUNT, DEVCTL_ZONE_FREE, nullptr, 0, nullptr, 0);
  if (zone > 0 && free >= 0) {
    const s64 save = (s64)read_word(r->image + 8) - read_word(r->image + 4);
    // Each file is rounded up to zones on its own, with 7 zones on top. With zones of 8192, a size
    // of 20000 and a save of 10000 need 3 + 1 + 2 + 7 = 13.
    const s64 needed = zones(r->size, zone) + zones(ICON_SYS, zone) + zones(save > 0 ? save : 0, zone) + 7;
    if (free >= needed) return 0;
  }
  // Too few zones, or a failed zone query, leaves the drive's free space to decide whether the
  // partition can grow.
  const s32 sectors = d.devctl("hdd0:", DEVCTL_FREE_SECTORS, nullptr, 0, nullptr, 0);
  if (sectors < 0) return -1;
  return (u32)sectors < FREE_SECTORS_LEAST ? -4 : 1;
}

s32 zglHddMcCreate(const ZglHddMcRequest *r) {
  // Turns the check's -1 to -4 into this function's codes: -1 becomes -14 and -4 becomes -15.
  static const s32 by_check[] = {-14, -9, -13, -15};
  if (!r || !r->image) return -1;
  if (mount_shared() < 0) return -1;
  const ZglHddDevice &d = dev();
  char path[160];
  bool added = false;
  s32 folder = -1;
  // A folder that already exists skips the space check and the folder making; its files are simply
  // written again.
  if (r->slot >= 0) {
    make_fullpath(path, r->slot, -1);
    folder = d.dopen(path);
  }
  if (folder < 0) {
    const s32 check = zglHddMcCheckCore(r);
    if (check < 0) return unmount_shared(check >= -4 ? by_check[-check - 1] : -14);
    if (check == 1) {
      // The partition is unmounted before it is opened to be enlarged, then mounted again to go
      // on.
      if (zglHddMcUmount() < 0) return -25;
      const s32 fd = d.open(SHARED, IO_RDWR);
      if (fd < 0) return -16;
      // The handle is closed on this path as well, and a failed close takes over the result.
      if (d.ioctl2(fd, ADD_PART_IOCTL, (void *)ADD_SHARED, 3, nullptr, 0) < 0) return d.close(fd) < 0 ? -18 : -17;
      if (d.close(fd) < 0) return -18;
      if (mount_shared() < 0) return -1;
      added = true;
    }
    const s32 saves = d.dopen(ZGL_HDD_YOUR_SAVES);
    if (saves < 0) {
      if (d.mkdir(ZGL_HDD_YOUR_SAVES, 0777) < 0) return unmount_shared(-10);
    } else if (d.dclose(saves) < 0) {
      return unmount_shared(-12);
    }
    // A negative slot asks for space alone. It must leave here because path was never filled in;
    // the result is 0 if a part was added, else -1.
    if (r->slot < 0) return unmount_shared(added ? 0 : -1);
    folder = d.dopen(path);
    if (folder == NOT_FOUND) {
      if (d.mkdir(path, 0777) < 0) return unmount_shared(-20);
      ZglHddDirent st{};
      st.mode = FOLDER_MODE;
      if (d.chstat(path, &st, CHSTAT_MODE) < 0) return unmount_shared(-24);
    } else if (folder < 0) {
      return unmount_shared(-19);
    } else if (d.dclose(folder) < 0) {
      return unmount_shared(-21);
    }
  } else if (d.dclose(folder) < 0) {
    return unmount_shared(-21);
  }
  if (create_file(r->slot, 1, r->image + ICON_SYS_AT, (s32)ICON_SYS) < 0) return unmount_shared(-22);
  // The save data: its length is the image's third word less its second.
  const u32 w1 = read_word(r->image + 4), w2 = read_word(r->image + 8);
  // A third word below the second gives -1, so no data file is made and the result is -23. Equal
  // words give an empty file.
  const s32 length = w2 >= w1 ? (s32)(w2 - w1) : -1;
  const s32 data = length >= 0 ? create_file(r->slot, 2, r->image + SAVE_AT, length) : -1;
  return unmount_shared(data < 0 ? -23 : 0);
}

// Always answers -1, so zglHddMcLoad returns before it reads anything and zglHddMcExist reports -1
// too.
s32 zglHddMcLoadMount(void) { return -1; }
s32 zglHddMcLoad(const ZglHddMcRequest *r) {
  if (zglHddMcLoadMount() < 0) return -1;
  const s32 got = zglHddMcLoadCore(r);
  if (got < 0) return got;  // the partition stays mounted
  return zglHddMcUmount() < 0 ? -2 : 0;
}
s32 zglHddMcExist(const ZglHddMcRequest *) { return zglHddMcLoadMount(); }
s32 zglHddMcSave(const ZglHddMcRequest *) { return -1; }
s32 zglHddMcCheck(void) { return -1; }
}
