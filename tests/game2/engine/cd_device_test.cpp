// The disc check over a double of the drive on synthetic discs (tray, drive
// states, disc types, two layers, the archives' stand-ins, the region), the
// overlay loads with their retries, the file device, and the file browser
// over a list in its buffer.
#include "game2/engine/cd_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/engine/memory.h"
#include "game2/engine/cd.h"
#include "game2/engine/pad.h"
#include "platform/console/adx.h"
#include "platform/io/disc_fixture.h"
#include "platform/ph2/adx.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game_disc.h"

namespace {

// Stands in for the console's drive: the functions in drive_calls read and update the one global
// drive, so a test sets a field, calls the engine and then looks at the result and at the recorded
// paths and frames. Before each fixture test the defaults, which describe a ready game disc, are
// put back and the table is installed; use() then builds an image, points the reader at it and
// loads its directories. The browser tests need none of this: they drive zglCdFileSelect through
// the global pad and collect its output in printed.
struct Drive {
  int status = 0, ready = 2, type = 20, dual = 0, tray_ok = 1;
  u32 changed = 0;
  int elf_failures = 0;  // loads that fail before one succeeds
  std::vector<std::string> elf_paths = {};
  int frames = 0;
};
Drive drive;

const ZglCdDeviceCalls drive_calls = {
    [] { return drive.status; },
    [](int) { return drive.ready; },
    [] { return drive.type; },
    [](int *on_dual) {
      *on_dual = drive.dual;
      return 1;
    },
    [](int, u32 *changed) {
      *changed = drive.changed;
      // Cleared as it is read, so a change is reported once and the engine has to remember it from
      // then on.
      drive.changed = 0;
      return drive.tray_ok;
    },
    [](const char *path, void *) -> s32 {
      drive.elf_paths.push_back(path);
      // The count drops after the comparison: 3 fails the calls that see 3, 2 and 1, and the
      // fourth, seeing 0, succeeds.
      return drive.elf_failures-- > 0 ? -1 : 0;
    },
    [](int) { return ++drive.frames & 1; },
};

// An archive file of `bytes` bytes.
std::vector<zt::ArcFile> archive_of(size_t bytes) { return {{"A.BIN", zt::pattern(bytes - 2048 - 64, 7), false, 0}}; }

struct DiscCase {
  const char *what;
  zt::GameDisc disc;
  s32 want;
};

zt::GameDisc disc_with(std::vector<std::pair<std::string, std::vector<zt::ArcFile>>> archives,
                       const std::string &boot = "SLUS_972.05") {
  // Starting from the complete disc 1 keeps everything but the archives and the boot file the same
  // between cases.
  zt::GameDisc d = zt::game2_disc(1);
  d.archives = std::move(archives);
  d.boot_file = boot;
  return d;
}

class Game2CdDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    drive = Drive{};
    zgl_cd_device_calls_for_tests(&drive_calls);
    WorkEnd = 0xB00000;
  }
  void TearDown() override {
    zgl_cd_device_calls_for_tests(nullptr);
    unsetenv("ZORV_ISO");
    pc_iso_reset();
  }
  // ZORV_ISO is set before pc_iso_reset, and the directories load only after both, so they come
  // from the new image. Returns void because ASSERT_FALSE needs that.
  void use(const zt::GameDisc &disc) {
    images.push_back(zt::game_disc_image(disc));
    ASSERT_FALSE(images.back().empty());
    setenv("ZORV_ISO", images.back().c_str(), 1);
    pc_iso_reset();
    room.assign(0x1C000 + 4096, 0xEE);
    zgl_cd_arc_load(room.data(), false);
    zgl_cd_device_calls_for_tests(&drive_calls);  // a new disc: nothing accepted
  }
  std::vector<std::string> images;
  // Holds the loaded directories, so it must outlive use().
  std::vector<u8> room;
};

TEST_F(Game2CdDevice, TheDiscCheckOnDiscsOfTheirOwn) {
  const auto small = [](const char *name) { return std::make_pair(std::string(name), archive_of(6144)); };
  // An accepted disc's result adds 1 for a small ZORVANEL.10 and 2 for a small ZORVANEL.20: both
  // give 3, the second alone 2. At 8192 bytes instead of 6144 neither counts, and the result is
  // -1.
  const DiscCase cases[] = {
      {"the archives' stand-ins on the first layer",
       disc_with({small("ZORVANEL.00"), small("ZORVANEL.10"), small("ZORVANEL.20")}), 3},
      {"only the second archive's stand-in", disc_with({small("ZORVANEL.00"), small("ZORVANEL.20")}), 2},
      {"neither stand-in: a wrong disc", disc_with({small("ZORVANEL.00")}), -1},
      {"archives too large for stand-ins: a wrong disc",
       disc_with({small("ZORVANEL.00"), {"ZORVANEL.10", archive_of(8192)}, {"ZORVANEL.20", archive_of(8192)}}), -1},
      {"another region's boot file", disc_with({small("ZORVANEL.00"), small("ZORVANEL.10")}, "SLES_972.05"), -1},
  };
  for (const DiscCase &c : cases) {
    SCOPED_TRACE(c.what);
    use(c.disc);
    EXPECT_EQ(zglCdDiskCheck(), c.want);
  }
}

TEST_F(Game2CdDevice, TheDiscCheckOverTheDrivesStates) {
  use(disc_with({{"ZORVANEL.00", archive_of(6144)}, {"ZORVANEL.10", archive_of(6144)}}));
  struct Case {
    const char *what;
    Drive d;
    s32 want;
  };
  // Fields left out keep Drive's defaults, so a case departs from the accepted disc only in the
  // value it names.
  const Case cases[] = {
      {"tray open", {.status = 1}, -2},
      {"not ready", {.ready = 1}, -3},
      {"not ready with code 6 and a stopped drive", {.ready = 6}, -2},
      {"no disc type yet", {.type = 0}, 0},
      {"a disc of another kind", {.type = 0x10}, -1},
      {"a disc of no known kind", {.type = 3}, -3},
      {"a dual-layer disc", {.dual = 1}, 0x7F},
      {"a game disc", {}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zgl_cd_device_calls_for_tests(&drive_calls);
    drive = c.d;
    EXPECT_EQ(zglCdDiskCheck(), c.want);
  }
  // Accepted, it stays so until the disc is changed or the tray opens.
  drive = Drive{};
  zgl_cd_device_calls_for_tests(&drive_calls);
  ASSERT_EQ(zglCdDiskCheck(), 1);
  // Type 0 gives 0 on a disc not yet accepted, as in the table above, so a result of 1 shows the
  // earlier answer is kept.
  drive.type = 0;  // not asked again
  EXPECT_EQ(zglCdDiskCheck(), 1);
  drive.changed = 1;
  EXPECT_EQ(zglCdDiskCheck(), -2) << "changed";
  // The double's changed flag is already back to 0 here. An unaccepted disc that is not ready
  // gives -3, so -2 shows the change is still remembered.
  drive.ready = 1;
  EXPECT_EQ(zglCdDiskCheck(), -2) << "changed, and not ready yet";
  drive.ready = 2;
  drive.type = 20;
  EXPECT_EQ(zglCdDiskCheck(), 1) << "checked again";
  drive.status = 1;
  EXPECT_EQ(zglCdDiskCheck(), -2) << "tray open";
  // The failed request does not stop the first check from accepting the disc anew; the next check,
  // on an accepted disc, turns it into -2.
  drive.tray_ok = 0;
  drive.status = 0;
  EXPECT_EQ(zglCdDiskCheck(), 1) << "checked again after the tray";
  EXPECT_EQ(zglCdDiskCheck(), -2) << "the tray request failed";
}

TEST_F(Game2CdDevice, OverlaysLoadByNumberWithABoundOnRetries) {
  u8 *area = zt::bytes_at(ZGL_CD_OVERLAY_AREA);
  // One byte more than the area is filled, as a guard that shows a clear running too far.
  memset(area, 0x5A, ZGL_CD_OVERLAY_BYTES + 1);
  loaded_overlay = 0x1200 | 2;
  EXPECT_EQ(zglCdLoadOverlay(2), 2) << "the one present";
  EXPECT_TRUE(drive.elf_paths.empty());
  EXPECT_EQ(area[0], 0x5A);
  EXPECT_EQ(area[ZGL_CD_OVERLAY_BYTES - 1], 0x5A) << "untouched";

  drive.elf_failures = 3;
  EXPECT_EQ(zglCdLoadOverlay(1), 0);
  EXPECT_EQ(drive.elf_paths, std::vector<std::string>(4, "cdrom0:\\OV01.OVL;1"));
  EXPECT_EQ(drive.frames, 3) << "a frame between tries";
  EXPECT_EQ(loaded_overlay, 0x1201u);
  // The double writes nothing to memory, so these zeros come from zglCdLoadOverlay itself.
  EXPECT_EQ(area[0], 0);
  EXPECT_EQ(area[ZGL_CD_OVERLAY_BYTES - 1], 0) << "the area cleared";
  EXPECT_EQ(area[ZGL_CD_OVERLAY_BYTES], 0x5A) << "and nothing past it";

  drive.elf_paths.clear();
  drive.elf_failures = 1000;
  zt::StderrCapture err;
  EXPECT_EQ(zglCdLoadOverlay(2), -1);
  EXPECT_EQ(drive.elf_paths.size(), (size_t)ZGL_CD_OVERLAY_TRIES);
  EXPECT_NE(err.take().find("[pc] zgl: overlay cdrom0:\\OV02.OVL;1 did not load in 8 tries: given up\n"),
            std::string::npos);
  EXPECT_EQ(loaded_overlay, 0x1201u) << "still the one loaded before";
  EXPECT_EQ(zglCdLoadOverlay(100), -1);
}

TEST_F(Game2CdDevice, TheFileDeviceIsOpenedOnce) {
  pc_adx_reset();
  // The handle is global and outlives a test, so it is zeroed before and after.
  zglCdDeviceHandle = 0;
  const s32 h = zglCdOpenDevice();
  EXPECT_GE(h, 1);
  EXPECT_LE(h, 4);
  EXPECT_EQ(zglCdDeviceHandle, h);
  EXPECT_EQ(ADXF_GetStat(h), ADXF_STAT_STOP);
  pc_adx_reset();
  zglCdDeviceHandle = 0;
}

// ---- File browser -------------------------------------------------------------------

std::vector<std::string> printed;
void print(s32 x, s32 y, const char *format, const char *text) {
  char line[300];
  snprintf(line, sizeof line, format, text);
  printed.push_back(std::to_string(x) + "," + std::to_string(y) + " " + line);
}

// A frame with `pressed` newly pressed (and repeating).
s32 step(ZglFileSelect &sel, u16 pressed) {
  PadData[0].pressed = PadData[0].repeat = pressed;
  // Emptied first, so printed holds the output of this one call.
  printed.clear();
  const s32 r = zglCdFileSelect(&sel);
  PadData[0].pressed = PadData[0].repeat = 0;
  return r;
}

TEST(Game2FileSelect, TheListReadFailsHereAndTheBrowserStaysEmpty) {
  static u8 buf[256];
  static ZglFileSelect sel{};
  sel.lines = 8;
  sel.listBuf = buf;
  sel.listLen = sizeof buf;
  sel.print = print;
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(step(sel, 0), 0);
  EXPECT_EQ(sel.count, 0);
  EXPECT_EQ(printed, std::vector<std::string>{"0,0 PATH:/"});
  EXPECT_EQ(step(sel, ZGL_PAD_CIRCLE | ZGL_PAD_DOWN), 0) << "nothing to choose";
  EXPECT_EQ(step(sel, ZGL_PAD_CROSS), 2);
}

TEST(Game2FileSelect, FoldersAndFilesOfAListInItsBuffer) {
  // A folder's name ends in ':', its entries follow with a zero after each, and an empty name
  // closes it. The text is 35 bytes without the literal's own final zero.
  static const char list[] = ".:\0a.txt\0dir/\0\0dir:\0b.bin\0\0other:\0c";
  static u8 buf[sizeof list - 1];  // the last line has no zero after it
  memcpy(buf, list, sizeof buf);
  static ZglFileSelect sel{};
  sel.lines = 8;
  sel.listBuf = buf;
  sel.listLen = sizeof buf;
  sel.entries = (char *)buf;
  sel.print = print;
  sel.x = 10;
  sel.y = 20;
  // State 1 with entries set makes the browser use the list already in the buffer instead of
  // reading one.
  sel.state = 1;
  EXPECT_EQ(step(sel, 0), 0);
  EXPECT_EQ(sel.count, 2);
  // From x 10, y 20 the cursor mark is 8 right and 12 down, the names 16 right and 8 apart.
  EXPECT_EQ(printed, (std::vector<std::string>{"10,20 PATH:/", "18,32 >", "26,32 a.txt", "26,40 dir/"}));
  EXPECT_EQ(step(sel, ZGL_PAD_UP), 0);
  EXPECT_EQ(sel.cursor, 1) << "above the top with Up: the last entry";
  EXPECT_EQ(step(sel, ZGL_PAD_CIRCLE), 0);
  EXPECT_STREQ(sel.path, "dir/");
  EXPECT_EQ(step(sel, 0), 0);
  EXPECT_EQ(sel.count, 3) << "'..', '.' and b.bin";
  EXPECT_EQ(printed, (std::vector<std::string>{"10,20 PATH:/dir/", "18,32 >", "26,32 ..", "26,40 .", "26,48 b.bin"}));
  step(sel, ZGL_PAD_DOWN);
  step(sel, ZGL_PAD_DOWN);
  EXPECT_EQ(step(sel, ZGL_PAD_CIRCLE), 1);
  EXPECT_STREQ(sel.path, "dir/b.bin");
  EXPECT_EQ(step(sel, 0), 0);
  EXPECT_STREQ(sel.path, "dir/") << "back in the folder";
  // One Down reaches '.', the second entry, so returning to the folder has put the cursor back on
  // '..'.
  step(sel, ZGL_PAD_DOWN);
  EXPECT_EQ(step(sel, ZGL_PAD_CIRCLE), 3) << "'.' chooses the folder";
  EXPECT_EQ(step(sel, ZGL_PAD_CIRCLE), 0) << "'..' goes up";
  EXPECT_EQ(step(sel, 0), 0);
  EXPECT_STREQ(sel.path, "");
  EXPECT_EQ(sel.count, 2);
  // A folder the list does not have: the whole list looked through, its
  // unended last line too; the entries stay.
  strcpy(sel.path, "zzz/");
  sel.state = 1;
  EXPECT_EQ(step(sel, 0), 0);
  // The two entries kept from the top folder, with '..' and '.' before them because the path is
  // not empty.
  EXPECT_EQ(sel.count, 4);
  // A name that would pass the path's 255 characters is not entered.
  memset(sel.path, 'p', 252);
  sel.path[252] = 0;
  sel.cursor = 3;  // past '..' and '.': dir/
  zt::StderrCapture err;
  EXPECT_EQ(step(sel, ZGL_PAD_CIRCLE), 0);
  EXPECT_EQ(strlen(sel.path), 252u);
  EXPECT_NE(err.take().find("not entered"), std::string::npos);
}

}  // namespace
