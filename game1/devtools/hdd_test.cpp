// The hard-disk test menu. On the PC the drive's device calls answer as
// stubs (-1), so the menu stops at its status check; the row functions
// still make their calls and print what they got.
#include "game1/devtools/hdd_test.h"

#include <cstdio>

#include "common/engine/exit_chord.h"
#include "game1/engine/font.h"
#include "game1/engine/hdd.h"
#include "game1/engine/pad.h"
#include "platform/console/fileio.h"

namespace {

// Texts in EUC-JP.
const char kTitle[] = "\v\xa3\xc8\xa3\xc4\xa3\xc4\xa5\xc6\xa5\xb9\xa5\xc8";  // ＨＤＤテスト
// Used as a printf format: it must keep its single %d for the status.
const char kNoDevice[] =
    "HDD\xa5\xc7\xa5\xd0\xa5\xa4\xa5\xb9\xa4\xac\xc2\xb8\xba\xdf\xa4\xb7\xa4\xde\xa4\xbb\xa4\xf3:%d\n";  // HDDデバイスが存在しません

// Device control codes.
constexpr s32 HDIOC_STATUS = 0x4807, HDIOC_IDLEIMM = 0x4806;
constexpr s32 PDIOC_ZONESZ = 0x5001, PDIOC_ZONEFREE = 0x5002, PDIOC_CLOSEALL = 0x5003;
constexpr s32 HIOCADDSUB = 0x6801;

// SAVES lies below the mount point, so the common partition has to be mounted before the path is
// used.
constexpr const char *COMMON = "hdd0:__common", *MOUNT = "pfs1:", *SAVES = "pfs1:/Your Saves";
constexpr s32 DIR_MODE = 0777;
constexpr u32 DUMMY_SOURCE = 0x1000000;      // the bytes the large file is written from
// At this limit a write reads 0x1000000 to 0x1FFFFFF, starting from DUMMY_SOURCE.
constexpr s32 DUMMY_STEP_BYTES = 16 << 20;   // written at most per step
// A drive that never refused another sub-partition would hold the loop.
constexpr s32 SUB_PARTITIONS_MAX = 255;

// A file's status as the attribute change takes it.
struct HddStat {
  u32 mode, attr, size;
  u8 ctime[8], atime[8], mtime[8];
  u32 hisize;
  u32 own[6];
};
// The call reads this layout directly: 12 bytes of words, 24 of times, 4 and 24 make the 64.
static_assert(sizeof(HddStat) == 64);
// Selects the attribute alone, so the other fields of the status can stay zero.
constexpr u32 STAT_ATTR = 2;
constexpr u32 SAVE_ATTR = 0xC4A7;

// Sends no argument and takes no result buffer; the answer is the return value itself.
s32 devctl(const char *device, s32 code) { return sceDevctl(device, code, nullptr, 0, nullptr, 0); }

}  // namespace

extern "C" {

// The null label ends the table: HddTest counts the rows up to it, so it must stay last.
const HddTestRow hdd_test_menu[HDD_TEST_ROWS + 1] = {
    {"FORMAT", HddTestFormat},
    {"SHUTDOWN", HddTestShutdown},
    {"HDD FULL", HddTestHddFull},
    {"1024 SAVE", HddTest1024Save},
    {"DUMMY FOLDER", HddTestDummyFolder},
    {"COMMON FULL", HddTestDummySave},
    {"MAKE YOURSAVES", HddTestMakeYS},
    {nullptr, nullptr},
};

void HddTestMountCommon(void) { printf("mount:%d\n", sceMount(MOUNT, COMMON, 4, nullptr, 0)); }
void HddTestUnmountCommon(void) { printf("umount:%d\n", sceUmount(MOUNT)); }

void HddTestMakeYourSaves(void) {
  printf("make YourSaves:%d\n", sceMkdir(SAVES, DIR_MODE));
  printf("zonesz:%d\n", devctl(MOUNT, PDIOC_ZONESZ));
  printf("zonefree:%d\n", devctl(MOUNT, PDIOC_ZONEFREE));
}

// Wipes the whole drive first, then lays a file system with 8192-byte zones on the common
// partition that the drive format leaves behind.
void HddTestFormat(void) {
  printf("format HDD\n");
  printf(" result:%d\n", sceFormat("hdd0:", nullptr, nullptr, 0));
  s32 zone = 8192;
  printf(" format __common:%d\n", sceFormat("pfs:", COMMON, &zone, sizeof zone));
}

void HddTestShutdown(void) {
  printf("shutdown hdd\n");
  // Open files are closed before the drive is told to idle.
  devctl("pfs:", PDIOC_CLOSEALL);
  devctl("hdd:", HDIOC_IDLEIMM);
}

void HddTestHddFull(void) {
  const s32 fd = sceOpen("hdd0:PP.ROVI-99999.DUMMY.DUMMY,,,1G,PFS", 0x203);
  printf("create partition:%d\n", fd);
  // sizeof passes the ending zero along with the text, three bytes in all.
  char size[] = "1G";
  for (s32 n = 0; n < SUB_PARTITIONS_MAX; ++n) {
    const s32 r = sceIoctl2(fd, HIOCADDSUB, size, sizeof size, nullptr, 0);
    printf("sub%d:%d\n", n, r);
    if (r < 0) break;
  }
  printf("close:%d\n", sceClose(fd));
}

void HddTest1024Save(void) {
  HddTestMountCommon();
  HddTestMakeYourSaves();
  for (s32 i = 0; i < 1024; ++i) {
    char name[32];
    snprintf(name, sizeof name, "%s/%04d", SAVES, i);
    const s32 r = sceMkdir(name, DIR_MODE);
    // Prints one name in 32 to keep the output short, and any failure.
    if (i % 32 == 0 || r < 0) printf("%s:%d\n", name, r);
    // A folder left by an earlier run also fails here and ends the loop; the break still reaches
    // the unmount.
    if (r < 0) break;
    HddStat st{};
    st.attr = SAVE_ATTR;
    const s32 c = sceChstat(name, &st, STAT_ATTR);
    if (c < 0) {
      printf("chstat:%d\n", c);
      break;
    }
  }
  HddTestUnmountCommon();
}

void HddTestDummyFolder(void) {
  HddTestMountCommon();
  for (s32 i = 0; i < 256; ++i) {
    char name[16];
    snprintf(name, sizeof name, "%s/%03d", MOUNT, i);
    const s32 r = sceMkdir(name, DIR_MODE);
    printf("%s:%d\n", name, r);
    if (r < 0) break;
  }
  HddTestUnmountCommon();
}

void HddTestDummySave(void) {
  HddTestMountCommon();
  const s32 zone = devctl(MOUNT, PDIOC_ZONESZ), free_zones = devctl(MOUNT, PDIOC_ZONEFREE);
  // Three zones are left unwritten. With 8192-byte zones a step is 2048 zones, so 5000 free ones
  // leave 4997, written as 2048, 2048 and 901. A failed query gives a negative count, and the loop
  // does not run.
  s32 left = free_zones - 3;
  printf("zone:%d,%d\n", left, zone);
  // A zone size the drive does not give leaves nothing to write.
  const s32 step = zone > 0 ? DUMMY_STEP_BYTES / zone : 0;
  printf("step:%d\n", step);
  printf("mkdir:%d\n", sceMkdir("pfs1:/999", DIR_MODE));
  const s32 fd = sceOpen("pfs1:/999/dummy", 0x602);
  printf("open:%d\n", fd);
  for (s32 n = 0; step > 0 && left > 0; ++n) {
    const s32 zones = left < step ? left : step;
    const s32 r = sceWrite(fd, (const void *)(uintptr_t)DUMMY_SOURCE, zones * zone);
    printf("%d:%d\n", n, r);
    if (r < 0) break;
    left -= zones;
  }
  printf("close:%d\n", sceClose(fd));
  HddTestUnmountCommon();
}

void HddTestMakeYS(void) {
  HddTestMountCommon();
  HddTestMakeYourSaves();
  HddTestUnmountCommon();
}

// Only statuses 0 and 1 open the menu. The cursor moves before circle is tested, so a press runs
// the row that is then drawn as chosen. The row function runs to its end inside the frame, so the
// screen stands still until it returns.
void HddTest(void) {
  const s32 status = devctl("hdd0:", HDIOC_STATUS);
  printf("HDIOC_STATUS:%d\n", status);
  if (status != 0 && status != 1) {
    printf(kNoDevice, status);
    return;
  }
  s32 rows = 0;
  while (hdd_test_menu[rows].label) ++rows;
  printf("zglHddMcGetFree:%d\n", zglHddMcGetFree());
  s32 row = 0;
  while (!dev_exit_chord()) {
    const sPadButtons &p = PadData[0].word1;
    zglFontDebugPrintf(0, 0, kTitle);
    row = hdd_test_cursor(row, rows, p.repeat);
    if (p.pressed & ZGL_PAD_CIRCLE) hdd_test_menu[row].function();
    zglFontDebugPrintf(16, 16, zglHddActivate(-1) ? "HDD Use" : "HDD NoUse");
    zglFontDebugPrintf(8, 32 + 8 * row, ">");
    for (s32 i = 0; i < rows; ++i) zglFontDebugPrintf(16, 32 + 8 * i, "%s", hdd_test_menu[i].label);
    dev_frame_end();
  }
}

}  // extern "C"

// With seven rows, down from 6 gives 0 and up from 0 gives 6. Both at once cancel out, as up is
// applied to the result of down.
s32 hdd_test_cursor(s32 row, s32 rows, u16 repeat) {
  if (repeat & ZGL_PAD_DOWN) row = row + 1 >= rows ? 0 : row + 1;
  if (repeat & ZGL_PAD_UP) row = row - 1 < 0 ? rows - 1 : row - 1;
  return row;
}
