// The second game's hard-disk layer: with the platform's drive, absent, every
// mount answers -1 and nothing reaches a host folder; with a drive the test
// plays, the install's progress protocol, its cancel and its failures, the
// error screen once, the room check and the save copies.
#include "game2/engine/hdd.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game2/engine/cd_fixture.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "common/engine/memory.h"
#include "game2/engine/render.h"
#include "platform/device/dma.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace {

// A drive whose partitions are folders and files in memory.
struct Drive {
  // File contents by full path. A missing key means a missing file, and an opened empty file has
  // an empty string.
  std::map<std::string, std::string> files;
  std::set<std::string> dirs;
  std::map<s32, std::string> open;  // handle: path
  std::map<s32, std::vector<std::string>> listing;
  std::vector<std::string> calls;
  // The key must match the logged text exactly, numbers in decimal included. An answer of 0 counts
  // as no failure.
  std::map<std::string, s32> fail;  // a call ("open pfs0:/zorvanel.00") and its answer
  // Files and directory listings draw handles from this one counter, so within one Drive a number
  // is never used twice.
  s32 next = 3;
  s32 zone = 8192, free_zones = 1000, free_sectors = 0x300000;

  // The call is logged before its answer is looked up, so a call made to fail still shows up in
  // the log and called() finds it.
  s32 failing(const std::string &call) {
    calls.push_back(call);
    const auto f = fail.find(call);
    return f == fail.end() ? 0 : f->second;
  }
};
// The device table holds plain functions without a user pointer, so they reach the current drive
// through this global. SetUp points it at the fixture's Drive. Tests reset that object by
// assignment, which keeps the address valid.
Drive *drive;

// Without 0x200 a missing file answers -2. With 0x400 an existing one is emptied, which matters
// because d_write only appends.
s32 d_open(const char *name, s32 flags) {
  if (s32 f = drive->failing("open " + std::string(name))) return f;
  if (!(flags & 0x200) && !drive->files.count(name)) return -2;
  if ((flags & 0x400) || !drive->files.count(name)) drive->files[name] = "";
  drive->open[drive->next] = name;
  return drive->next++;
}
// The path is looked up before the handle goes, so the log can name it. An unknown handle logs
// "?", and a close made to fail leaves the handle open.
s32 d_close(s32 fd) {
  const std::string path = drive->open.count(fd) ? drive->open[fd] : "?";
  if (s32 f = drive->failing("close " + path)) return f;
  drive->open.erase(fd);
  return 0;
}
// There is no file position: each read starts at the file's first byte and gives at most its
// length, so a second read would return the same bytes.
s32 d_read(s32 fd, void *buf, s32 size) {
  const std::string &f = drive->files[drive->open[fd]];
  if (s32 r = drive->failing("read " + drive->open[fd])) return r;
  const s32 n = size < (s32)f.size() ? size : (s32)f.size();
  memcpy(buf, f.data(), (size_t)n);
  return n;
}
// Data goes to the end of the file, so successive chunks join up in the order they are written.
s32 d_write(s32 fd, const void *buf, s32 size) {
  if (s32 f = drive->failing("write " + drive->open[fd])) return f;
  drive->files[drive->open[fd]].append((const char *)buf, (size_t)size);
  return size;
}
// The removal is only logged and the files stay in the map, so tests look for the call rather than
// for a vanished file.
s32 d_remove(const char *name) { return drive->failing("remove " + std::string(name)); }
s32 d_mkdir(const char *name, s32 mode) {
  if (s32 f = drive->failing("mkdir " + std::string(name) + " " + std::to_string(mode))) return f;
  drive->dirs.insert(name);
  return 0;
}
// The listing is a snapshot of the direct subfolders, after "." and "..". A name with another
// slash behind the prefix lies deeper and is left out, and so are files: for "pfs1:", "pfs1:/f0"
// is listed as "f0" but "pfs1:/f0/x" is not.
s32 d_dopen(const char *name) {
  if (s32 f = drive->failing("dopen " + std::string(name))) return f;
  if (!drive->dirs.count(name)) return -2;
  std::vector<std::string> names = {".", ".."};
  const std::string prefix = std::string(name) + "/";
  for (const auto &d : drive->dirs)
    if (d.rfind(prefix, 0) == 0 && d.find('/', prefix.size()) == std::string::npos) names.push_back(d.substr(prefix.size()));
  drive->listing[drive->next] = names;
  return drive->next++;
}
// Answers 1 for each name and 0 at the end. Only the name is filled in; the entry's other fields
// keep what the caller had there.
s32 d_dread(s32 fd, void *entry) {
  auto &l = drive->listing[fd];
  if (l.empty()) return 0;
  ZglHddDirent *e = (ZglHddDirent *)entry;
  snprintf(e->name, sizeof e->name, "%s", l.front().c_str());
  l.erase(l.begin());
  return 1;
}
s32 d_dclose(s32 fd) {
  drive->listing.erase(fd);
  return drive->failing("dclose");
}
// The mode is logged in hexadecimal but the mask in decimal, and the expected strings must follow
// that.
s32 d_chstat(const char *name, void *stat, u32 mask) {
  char mode[16];
  snprintf(mode, sizeof mode, "%#x", ((ZglHddDirent *)stat)->mode);
  return drive->failing("chstat " + std::string(name) + " " + mode + " " + std::to_string(mask));
}
s32 d_mount(const char *dev, const char *block, s32 mode, const char *, s32) {
  return drive->failing("mount " + std::string(dev) + " " + block + " " + std::to_string(mode));
}
s32 d_umount(const char *dev) { return drive->failing("umount " + std::string(dev)); }
// Only the first word of the arguments is logged. The install test expects 8192 there, the zone
// size.
s32 d_format(const char *dev, const char *block, void *args, s32) {
  return drive->failing("format " + std::string(dev) + " " + block + " " + std::to_string(*(s32 *)args));
}
// Two commands answer the zone size and the free zones; any other command answers the free
// sectors. The log and the failure keys hold the command in decimal.
s32 d_devctl(const char *dev, s32 cmd, void *, u32, void *, u32) {
  if (s32 f = drive->failing("devctl " + std::string(dev) + " " + std::to_string(cmd))) return f;
  return cmd == 0x5001 ? drive->zone : cmd == 0x5002 ? drive->free_zones : drive->free_sectors;
}
// The argument is logged as a C string, so it must end with a zero byte.
s32 d_ioctl2(s32 fd, s32 cmd, void *arg, u32, void *, u32) {
  return drive->failing("ioctl2 " + drive->open[fd] + " " + std::to_string(cmd) + " " + (const char *)arg);
}
// The initialisers are positional: their order has to follow the fields of ZglHddDevice.
const ZglHddDevice fake = {d_open,  d_close,  d_read,   d_write,  d_remove, d_mkdir,  d_dopen, d_dread,
                           d_dclose, d_chstat, d_mount, d_umount, d_format, d_devctl, d_ioctl2};

// The failure table below spells this name out inside its keys, so a change here has to be made
// there too.
const char PARTITION[] = "__zorv2test";

// Bytes follow a pattern that repeats only after 256, so shifted data shows up in a comparison.
// The two words at 0x28 then overwrite bytes 40 to 47.
std::string hdd_res() {
  std::string r(1500, '\0');
  for (size_t i = 0; i < r.size(); ++i) r[i] = (char)(i * 5 + 1);
  const u32 sizes[2] = {600, 100};
  memcpy(&r[0x28], sizes, sizeof sizes);
  return r;
}

int rebuilds = 0;

class Game2Hdd : public zt_cd2::Game2CdDisc {
 protected:
  // The drive is made fresh before the device table is set, and the counter is cleared after the
  // binding, so each test starts with an empty log and no rebuilds.
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
    d = Drive{};
    drive = &d;
    zgl_hdd_device_for_tests(&fake);
    zgl_hdd_bind({[] { return ++rebuilds; }, [](s32 slot) -> const char * { return zglMcSetFullPath(slot, -1); }});
    rebuilds = 0;
    HddActive = 0;
    snprintf(zgl_hdd_partition(), 64, "%s", PARTITION);
    steps.clear();
  }
  // The layer's state is global and outlives the fixture, so the device, the frame hook, the
  // partition name and the active state are all put back before the base class ends.
  void TearDown() override {
    zgl_hdd_device_for_tests(nullptr);
    zgl_hdd_frame_for_tests(nullptr);
    zgl_hdd_partition()[0] = 0;
    HddActive = 0;
    zglCdReadCancel(0);
    zglCdReset();
    Game2CdDisc::TearDown();
  }
  const std::string &image_path() override {
    // Built on first use and then shared by all the tests of this fixture, as none of them changes
    // it.
    static const std::string image = [] {
      zt::GameDisc disc = zt::game2_disc(1);
      disc.extra.push_back({"HDD.RES", hdd_res()});
      return zt::game_disc_image(disc);
    }();
    return image;
  }
  bool called(const std::string &c) const {
    for (const auto &x : d.calls)
      if (x == c) return true;
    return false;
  }
  // The caller's answer is given only at step 6 with a nonzero value. The opening report {6, 0}
  // therefore passes, and a cancel lands on the first chunk report. As a static member it can be
  // passed as a plain function, which is why steps is static too.
  static s32 progress(s32 step, s32 value, void *user) {
    steps.push_back({step, value});
    const s32 answer = *(s32 *)user;
    return step == 6 && value != 0 ? answer : 0;
  }
  Drive d;
  static std::vector<std::pair<s32, s32>> steps;
};
std::vector<std::pair<s32, s32>> Game2Hdd::steps;

// Gives an empty string when the disc has no such file, so a caller must check for that before
// comparing.
std::string disc_file(const std::string &name) {
  const zt::GameDisc disc = zt::game2_disc(1);
  for (const zt::IsoFile &f : zt::game_disc_files(disc))
    if (f.path == name) return f.data;
  return "";
}

TEST_F(Game2Hdd, TheInstallCopiesTheMainArchiveAndTellsEveryStep) {
  s32 answer = 0;
  ASSERT_EQ(zglHddInstall(progress, &answer), 0);
  std::vector<std::pair<s32, s32>> want = {{0, 0}, {1, 0}, {2, 0}};
  for (s32 i = 1; i <= 6; ++i) want.push_back({3, i});
  want.insert(want.end(), {{4, 0}, {5, 0}, {6, 0}});
  const std::string archive = disc_file("ZORVANEL.00");
  ASSERT_FALSE(archive.empty());
  // The expected list holds a single chunk report, which is right only while the archive fits in
  // one chunk.
  ASSERT_LT(archive.size(), ZGL_HDD_CHUNK) << "one chunk";
  // In numbers: 1 << 16 | 0 is 65536, times 16 is 1048576, and 15 more gives 1048591.
  want.push_back({6, (1 << 20) + 15});  // (1 chunk << 16 | chunk 0) x 16, and the chunk's end
  want.insert(want.end(), {{7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {8, 0}});
  EXPECT_EQ(steps, want);
  const std::string part = std::string("hdd0:") + PARTITION;
  // The partition is mounted twice: with mode 4 for the copy, then with mode 5 after the unmount.
  // The failure table gives the two mounts different steps, -7 and -15.
  EXPECT_TRUE(called("mount pfs0: " + part + " 4"));
  EXPECT_TRUE(called("mount pfs0: " + part + " 5"));
  EXPECT_TRUE(called("format pfs: " + part + " 8192"));
  EXPECT_TRUE(called("ioctl2 " + part + ",256M,PFS 26625 256M"));
  EXPECT_FALSE(called("remove " + part));
  // The resource image and the disc's configuration text at 0x200.
  const std::string res = d.files[part + ",256M,PFS"];
  // Two blocks of 512 bytes: the head of the resource image, then the text.
  ASSERT_EQ(res.size(), 1024u);
  EXPECT_EQ(res.substr(0, 0x200), hdd_res().substr(0, 0x200));
  EXPECT_EQ(res.substr(0x200, 14), "BOOT2 = cdrom0");
  EXPECT_EQ(d.files["pfs0:/zorvanel.00"], archive);
  // The check file: the disc archive's position record first.
  const std::string check = d.files["pfs0:/zorvanel.hdd"];
  ASSERT_EQ(check.size(), 512u);
  char name[] = "zorvanel.00";
  ZglCdFilePos pos{};
  ASSERT_EQ(zglCdGetFileData(name, &pos), 0);
  EXPECT_EQ(memcmp(check.data(), &pos.file, 8), 0) << "its sector and size";
}

TEST_F(Game2Hdd, ACancelDuringTheCopyReturnsOneAndLeavesThePartition) {
  // Answer 1 gives 1 and answer 2 gives -1. Both stop the copy the same way: the file is closed,
  // the partition stays, and the check file is never opened.
  static const struct {
    s32 answer, result;
  } cases[] = {{1, 1}, {2, -1}};
  for (const auto &c : cases) {
    d = Drive{};
    steps.clear();
    s32 answer = c.answer;
    EXPECT_EQ(zglHddInstall(progress, &answer), c.result) << c.answer;
    EXPECT_EQ(steps.back().first, 6) << "nothing after the cancel";
    EXPECT_TRUE(called("close pfs0:/zorvanel.00")) << c.answer;
    EXPECT_FALSE(called("remove hdd0:" + std::string(PARTITION))) << c.answer;
    EXPECT_FALSE(called("open pfs0:/zorvanel.hdd")) << c.answer;
  }
}

TEST_F(Game2Hdd, InstallFailuresSayTheirStepAndRemoveAHalfMadePartition) {
  const std::string part = std::string("hdd0:") + PARTITION;
  // Each row makes one call fail. The install answers -1 whichever it is, and the negative step in
  // the last report tells where it stopped. The last column says whether a removal of the
  // partition must appear in the log.
  static const struct {
    const char *call;
    s32 step;
    bool removed;
  } cases[] = {
      {"", -2, false},  // no partition name: none is made
      {"open hdd0:__zorv2test,256M,PFS", -2, false},
      {"write hdd0:__zorv2test,256M,PFS", -3, true},
      {"ioctl2 hdd0:__zorv2test,256M,PFS 26625 256M", -4, true},
      {"close hdd0:__zorv2test,256M,PFS", -5, false},
      {"format pfs: hdd0:__zorv2test 8192", -6, true},
      {"mount pfs0: hdd0:__zorv2test 4", -7, true},
      {"open pfs0:/zorvanel.00", -8, true},
      {"write pfs0:/zorvanel.00", -9, false},
      {"close pfs0:/zorvanel.00", -10, true},
      {"open pfs0:/zorvanel.hdd", -11, true},
      {"write pfs0:/zorvanel.hdd", -12, true},
      {"umount pfs0:", -14, false},  // the removal needs the unmount
      {"mount pfs0: hdd0:__zorv2test 5", -15, true},
  };
  for (const auto &c : cases) {
    d = Drive{};
    steps.clear();
    if (c.call[0])
      d.fail[c.call] = -5;
    else
      zgl_hdd_partition()[0] = 0;
    // The callback never cancels here, so the stop can come only from the failing call.
    s32 answer = 0;
    zt::StderrCapture cap;
    EXPECT_EQ(zglHddInstall(progress, &answer), -1) << c.call;
    // The callback gets the step negated, the message prints it positive: -9 in the report is
    // "step 9" in the text.
    const s32 want = c.step;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().first, want) << c.call;
    EXPECT_EQ(called("remove " + part), c.removed) << c.call;
    EXPECT_NE(cap.take().find("hdd: the install failed at step " + std::to_string(-want)), std::string::npos);
    // The row without a call emptied the name, so it is written back for the next row.
    snprintf(zgl_hdd_partition(), 64, "%s", PARTITION);
  }
}

TEST_F(Game2Hdd, MountAndCheckAnswerMinusOneInEveryState) {
  // State 1 falls back to 0, while 2 and 3, which have the lock bit, are left as they were.
  static const struct {
    u8 before, after;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}};
  for (const auto &c : cases) {
    HddActive = c.before;
    EXPECT_EQ(zglHddMount(), -1) << (int)c.before;
    EXPECT_EQ(HddActive, c.after) << (int)c.before;
  }
  HddActive = 0;
  EXPECT_EQ(zglHddCheck(), -1);
  EXPECT_EQ(zglHddCheck2(), -1);
  EXPECT_EQ(rebuilds, 0);
}

// Shared with the frame hook, which takes no argument. The test assigns a new Screen first so that
// nothing is carried over.
struct Screen {
  int frames = 0;
  u32 green = 0;
  std::vector<u64> colours;
} screen;

// A frame of the error screen: the sprite it sent is read, the channel
// freed as the device would, and Circle pressed at frame 10 (too early)
// and at frame 40.
void screen_frame() {
  ++screen.frames;
  // Green is the second byte of the clear colour. It is read in each frame, so the value left is
  // that of the last frame shown.
  screen.green = zgl_render_clear_rgba() >> 8 & 0xFF;
  const u32 madr = *(volatile u32 *)(uintptr_t)(DMA_CHAN_BASE[2] + 0x10);
  const u32 qwc = *(volatile u32 *)(uintptr_t)(DMA_CHAN_BASE[2] + 0x20);
  const u64 *q = (const u64 *)(uintptr_t)madr;
  // The first quadword is the tag and is skipped. Each later one holds a value and then its
  // register number; 0x01 is the colour register.
  for (u32 i = 1; i < qwc; ++i)
    if (q[2 * i + 1] == 0x01) screen.colours.push_back(q[2 * i]);
  dma_reg_write(DMA_CHAN_BASE[2], 0);
  // Written in each frame, so a press lasts for one frame only.
  PadData[0].pressed = screen.frames == 10 || screen.frames == 40 ? ZGL_PAD_CIRCLE : 0;
}

TEST_F(Game2Hdd, AReadFailureShowsTheErrorScreenOnceThenLocks) {
  screen = Screen{};
  zgl_hdd_frame_for_tests(screen_frame);
  // Green starts as 0x20. It becomes 1 while the screen shows and 0 afterwards, so the old value
  // does not come back.
  zglRenderClearColor(0x80102030);
  HddActive = 3;
  EXPECT_EQ(zglHddCheck(), -1);
  EXPECT_EQ(screen.frames, 40) << "30 frames, then the next Circle";
  EXPECT_EQ(screen.green, 1u) << "the clear colour's green while it shows";
  EXPECT_EQ(zgl_render_clear_rgba(), 0x80100030u) << "and 0 after";
  // One colour per frame: the screen sends a single coloured sprite each time.
  ASSERT_EQ(screen.colours.size(), 40u);
  EXPECT_EQ(screen.colours[0], 0ull | 64ull << 8 | 128ull << 24) << "dark green";
  EXPECT_EQ(rebuilds, 1) << "the archives back on the disc";
  EXPECT_EQ(HddActive, 2) << "and locked";
  // The call answers 0 although the lock keeps the state at 2, so its result does not tell whether
  // the disk became active.
  EXPECT_EQ(zglHddActivate(1), 0);
  EXPECT_EQ(HddActive, 2);
  EXPECT_EQ(zglHddCheck(), -1);
  EXPECT_EQ(screen.frames, 40) << "once";
  PadData[0].pressed = 0;
}

TEST_F(Game2Hdd, TheRoomCheckCountsZones) {
  // Data of 20,832 bytes, the icon description (one zone of 8192) and a
  // save of 9000 bytes: 3 + 1 + 2 + 7 = 13 zones.
  std::vector<u8> image(12000, 0);
  // The last two words differ by 9000, the size counted, which needs 2 zones of 8192. The 20,832
  // bytes need 3, as 2 zones hold only 16,384.
  const u32 w[3] = {0, 1000, 10000};
  memcpy(image.data(), w, sizeof w);
  const ZglHddMcRequest r = {4, image.data(), 20832};
  d.dirs.insert("pfs1:/Your Saves");
  // The zones decide first: with 13 free the answer is 0 even with no free sectors. With 12 the
  // sectors are asked for, and 0x200000 is the least that gives 1; one fewer gives -4.
  static const struct {
    s32 free_zones, free_sectors;
    const char *fail;
    s32 result;
  } cases[] = {
      {13, 0, "", 0},
      {12, 0x200000, "", 1},
      {12, 0x1FFFFF, "", -4},
      {12, 0, "devctl hdd0: 18442", -1},
  };
  for (const auto &c : cases) {
    d.free_zones = c.free_zones;
    d.free_sectors = c.free_sectors;
    d.fail.clear();
    if (c.fail[0]) d.fail[c.fail] = -5;
    EXPECT_EQ(zglHddMcCheckCore(&r), c.result) << c.free_zones << " " << c.free_sectors;
  }
  // Without "Your Saves" and with the save partition full of folders.
  d.dirs.clear();
  // The root itself must be in the set, or opening it would answer -2 and no folder could be
  // counted.
  d.dirs.insert("pfs1:");
  for (int i = 0; i < 256; ++i) d.dirs.insert("pfs1:/f" + std::to_string(i));
  d.free_zones = 100;
  EXPECT_EQ(zglHddMcCheckCore(&r), -2);
  d.dirs.erase("pfs1:/f0");
  EXPECT_EQ(zglHddMcCheckCore(&r), 0) << "255 folders: a new one may be made";
}

TEST_F(Game2Hdd, ASaveCopyMakesItsFoldersAndFiles) {
  std::vector<u8> image(4000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = (u8)(i * 3);
  const u32 w[3] = {0, 100, 900};
  memcpy(image.data(), w, sizeof w);
  // The root exists but "Your Saves" does not, so the copy has to make both that folder and the
  // slot's own.
  d.dirs.insert("pfs1:");
  const ZglHddMcRequest r = {7, image.data(), 3000};
  EXPECT_EQ(zglHddMcCreate(&r), 0);
  const std::string folder = "pfs1:/Your Saves/BASLUS-97205Zorv207";
  EXPECT_TRUE(called("mount pfs1: hdd0:__common 4"));
  EXPECT_TRUE(called("mkdir pfs1:/Your Saves 511"));
  EXPECT_TRUE(called("chstat " + folder + " 0xc4a7 1"));
  EXPECT_EQ(d.files[folder + "/icon.sys"], std::string((const char *)image.data() + 64, 964));
  // The length is the difference of the header's last two words, 900 - 100 = 800.
  EXPECT_EQ(d.files[folder + "/system.ico"], std::string((const char *)image.data() + 1088, 800));
  EXPECT_TRUE(called("chstat " + folder + "/icon.sys 0x8497 1"));
  // The unmount comes last, after every file has been closed and given its mode.
  EXPECT_EQ(d.calls.back(), "umount pfs1:");

  // Loaded back: 0; a slot without a file: 1; failures -6, -7 and -8.
  d.files[folder + "/BASLUS-97205Zorv207"] = "saved";
  std::vector<u8> back(16, 0);
  ZglHddMcRequest l = {7, back.data(), 5};
  EXPECT_EQ(zglHddMcLoadCore(&l), 0);
  EXPECT_EQ(std::string((const char *)back.data(), 5), "saved");
  // Slot 8 has no file, so the open answers -2 and the load gives 1. Any other open error, such as
  // the -5 below, gives -6.
  l.slot = 8;
  EXPECT_EQ(zglHddMcLoadCore(&l), 1);
  l.slot = 7;
  static const struct {
    const char *fail;
    s32 result;
  } failures[] = {{"open ", -6}, {"read ", -7}, {"close ", -8}};
  for (const auto &f : failures) {
    d.fail.clear();
    d.fail[std::string(f.fail) + folder + "/BASLUS-97205Zorv207"] = -5;
    EXPECT_EQ(zglHddMcLoadCore(&l), f.result) << f.fail;
  }

  // The folder's creation failing, and a save partition that cannot mount.
  d = Drive{};
  // "Your Saves" is already there, so the first folder to be made is the slot's, and that is the
  // call that fails.
  d.dirs.insert("pfs1:/Your Saves");
  d.fail["mkdir " + folder + " 511"] = -5;
  EXPECT_EQ(zglHddMcCreate(&r), -20);
  d.fail.clear();
  d.fail["mount pfs1: hdd0:__common 4"] = -5;
  EXPECT_EQ(zglHddMcCreate(&r), -1);
  char path[160];
  const char *end = make_fullpath(path, 3, 0);
  // The returned pointer is the end of the text, at its closing zero, so a caller can append
  // there.
  EXPECT_EQ(end - path, (long)strlen(path));
  EXPECT_STREQ(path, "pfs1:/Your Saves/BASLUS-97205Zorv203/BASLUS-97205Zorv203");
}

// With the platform's own drive: nothing mounts, and no host folder is made
// for the hard disk's devices.
TEST_F(Game2Hdd, WithoutADriveNothingMountsOrReachesTheHost) {
  zgl_hdd_device_for_tests(nullptr);
  zt::TempDir cwd;
  // The working folder becomes an empty temporary one, so a device path taken for a host path
  // would leave an entry there to be counted.
  zt::CwdScope in(cwd.path());
  ASSERT_TRUE(in.ok());
  zt::StderrCapture cap;
  EXPECT_EQ(zglHddMount(), -1);
  EXPECT_EQ(zglHddMountPartition(4), -1);
  s32 answer = 0;
  EXPECT_EQ(zglHddInstall(progress, &answer), -1);
  EXPECT_EQ(steps.back().first, -2) << "the partition cannot be made";
  std::vector<u8> image(2000, 1);
  const ZglHddMcRequest r = {1, image.data(), 100};
  EXPECT_EQ(zglHddMcCreate(&r), -1);
  EXPECT_EQ(create_file(1, 0, image.data(), 100), -1);
  // The load reports a failed open, -6, and not the 1 that stands for an empty slot.
  EXPECT_EQ(zglHddMcLoadCore(&r), -6);
  for (s32 v : {zglHddMcExist(&r), zglHddMcSave(&r), zglHddMcCheck(), zglHddMcLoadMount()}) EXPECT_EQ(v, -1);
  DIR *dir = opendir(cwd.path().c_str());
  ASSERT_NE(dir, nullptr);
  int entries = 0;
  while (dirent *e = readdir(dir)) entries += e->d_name[0] != '.';
  closedir(dir);
  EXPECT_EQ(entries, 0) << "no host file or folder for pfs0:, pfs1: or hdd0:";
}

// The bound rebuild is the archive lookup's: 0 reloads the directories,
// 256 and 258 do not.
TEST_F(Game2Hdd, ActivateRebuildsTheDirectoriesOnlyBelow256) {
  // The real lookup replaces the counter bound in SetUp, so a rebuild can be seen in the
  // directory's own bytes.
  zgl_hdd_bind({zglCdArcCheck, [](s32 slot) -> const char * { return zglMcSetFullPath(slot, -1); }});
  WorkEnd = 0xB00000;
  ASSERT_GT(zglCdArcInit(), 0);
  u8 *dir = ArcHeader[0].directory;
  ASSERT_NE(dir, nullptr);
  const std::vector<u8> good(dir, dir + 2048);
  // The loaded directory is damaged on purpose: if the bytes match the copy again, a rebuild has
  // happened.
  memset(dir + 4, 0, 64);
  // The low byte becomes the state and the 256 above it holds back the rebuild: 256 gives state 0,
  // and 258 gives 2.
  EXPECT_EQ(zglHddActivate(256), 0);
  EXPECT_EQ(HddActive, 0);
  EXPECT_NE(memcmp(dir, good.data(), 2048), 0) << "256: no rebuild";
  EXPECT_EQ(zglHddActivate(0), 0);
  EXPECT_EQ(memcmp(dir, good.data(), 2048), 0) << "0: rebuilt";
  // The rebuild has just repaired the directory, so it is damaged again; otherwise the last
  // comparison could not show that 258 left it alone.
  memset(dir + 4, 0, 64);
  EXPECT_EQ(zglHddActivate(258), 0);
  EXPECT_EQ(HddActive, 2);
  EXPECT_NE(memcmp(dir, good.data(), 2048), 0) << "258: locked, no rebuild";
}

}  // namespace
