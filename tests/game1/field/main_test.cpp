// zorvanel1 booted headless on a synthetic disc: the boot calls, the game
// threads rotating at 30 frames a second, the control thread's stand-in
// picture in the screenshots, and the quit signal.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/arx_encoder.h"
#include "support/game_disc.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

// The vertical-blank count in the timing prefix of the line ending in `what`.
long vsync_of(const std::string &err, const std::string &what) {
  std::smatch m;
  std::regex line("\\[pc\\] @[0-9]+/([0-9]+) " + what + "\n");
  if (!std::regex_search(err, m, line)) return -1;
  return std::stol(m[1]);
}

std::vector<std::string> shots_in(const std::string &dir) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name).rfind("frame_", 0) == 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every pixel of a screenshot in one colour (red, green, blue bytes).
bool shot_is(const std::string &path, const char *rgb, std::string *why) {
  bool ok = false;
  std::string ppm = zt::read_file(path, &ok);
  const std::string head = "P6 512 448 255\n";
  if (!ok || ppm.compare(0, head.size(), head) != 0 || ppm.size() != head.size() + 512 * 448 * 3) {
    *why = path + ": not a 512 x 448 picture";
    return false;
  }
  for (size_t p = head.size(); p < ppm.size(); p += 3)
    if (ppm.compare(p, 3, rgb, 3) != 0) {
      *why = path + ": another colour at pixel " + std::to_string((p - head.size()) / 3);
      return false;
    }
  return true;
}

TEST(Zorvanel1, BootsRotatesAtThirtyFramesAndShowsTheControlThreadsColour) {
  zt::GameDisc disc;
  disc.boot_data = zt::game1_boot_stand_in();
  std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  zt::TempDir shots;
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image},
           {"ZORV_PC_TIMING_LOG", "1"},
           {"ZORV_PC_GSSTAT", "1"},
           {"ZORV_PC_SHOT_DIR", shots.path()},
           {"ZORV_PC_SHOT_EVERY", "60"},
           {"ZORV_PC_SHOT_FROM", "120"}};
  o.signals = {{"control: frame 300", 0, SIGTERM}};
  o.timeout_ms = 50000;
  auto r = zt::run(zt::program("zorvanel1"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 143) << r.err;

  // The seven IOP modules, in order, from the disc's IOP folder.
  size_t at = 0;
  for (const char *m : {"SIO2MAN", "MCMAN", "MCSERV", "PADMAN", "LIBSD", "TSD", "RTSD"}) {
    size_t found = r.err.find(std::string("sceSifLoadModule(cdrom0:\\IOP\\") + m + ".IRX;1)", at);
    ASSERT_NE(found, std::string::npos) << m << "\n" << r.err;
    at = found;
  }

  // 300 control turns took at least 600 blanks: 30 frames a second (one
  // blank of slack: the lines are stamped when they are written, a little
  // after the frame began).
  long v0 = vsync_of(r.err, "control: frame 0"), v300 = vsync_of(r.err, "control: frame 300");
  ASSERT_GE(v0, 0) << r.err;
  ASSERT_GE(v300, 0) << r.err;
  EXPECT_GE(v300 - v0, 599) << r.err;

  // The frame statistics count the game's frames.
  std::regex fps("\\| game ([0-9]+) fps \\|");
  int counted = 0;
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), fps), end; i != end; ++i)
    counted += std::stoi((*i)[1]) > 0;
  EXPECT_GT(counted, 0) << r.err;

  // Every shot after the start shows the stand-in's clear colour.
  std::vector<std::string> names = shots_in(shots.path());
  ASSERT_GE(names.size(), 2u) << r.err;
  for (const std::string &n : names) {
    bool ok = false;
    std::string ppm = zt::read_file(shots / n, &ok);
    ASSERT_TRUE(ok) << n;
    const std::string head = "P6 512 448 255\n";
    ASSERT_EQ(ppm.compare(0, head.size(), head), 0) << n;
    ASSERT_EQ(ppm.size(), head.size() + 512 * 448 * 3) << n;
    for (size_t p = head.size(); p < ppm.size(); p += 3)
      ASSERT_EQ(ppm.compare(p, 3, "\x20\x50\xA0"), 0) << n << " at pixel " << (p - head.size()) / 3;
  }
}

TEST(Zorvanel1, ReadsTheBootBankFilesAndShowsAnotherColourWhileAFaceButtonIsHeld) {
  // The bank files in the first archive; the last entry lies past the image's end.
  const std::string swd = zt::pattern(30001, 90), sed = zt::pattern(5000, 91);
  const std::string packed = zt::arx_encode(swd);
  const uint32_t sed_sector = 1 + (uint32_t)(packed.size() + 2047) / 2048;
  std::string archive = zt::archive_directory({{"sound/sed/REGIST.SWD", 1, (uint32_t)packed.size(), true, 30001},
                                               {"sound/sed/REGIST.SED", sed_sector, 5000},
                                               {"sound/sed/REGIST2.SWD", 0x100000, 4096}});
  archive += packed;
  archive.resize((size_t)sed_sector * 2048, '\0');
  archive += sed;
  zt::GameDisc disc;
  disc.boot_data = zt::game1_boot_stand_in();
  disc.extra = {{"ZORVANEL.00", archive, ""}};
  std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  zt::TempDir shots;
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image},
           {"ZORV_PC_SHOT_DIR", shots.path()},
           {"ZORV_PC_SHOT_EVERY", "60"},
           {"ZORV_PC_SHOT_FROM", "120"},
           {"ZORV_PC_SHOT_TO", "360"},
           {"ZORV_PC_AUTOPAD", "200:CIRCLE/120"}};
  o.signals = {{"control: frame 300", 0, SIGTERM}};
  o.timeout_ms = 50000;
  auto r = zt::run(zt::program("zorvanel1"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 143) << r.err;

  // The work memory starts past the single-layer disc's directories.
  EXPECT_NE(r.err.find("[pc] control: data\\sound\\sed\\REGIST.SWD (30001 bytes) read to 0xaaf000: 30720\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[pc] control: data\\sound\\sed\\REGIST.SED (5000 bytes) read to 0xaaf000: 6144\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[pc] control: data\\sound\\sed\\REGIST2.SWD (4096 bytes) read to 0xaaf000: -1\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("zgl: read to 0xaaf000 failed (disc read error after 3 retries)"), std::string::npos) << r.err;

  // Circle is held for frames 200 to 319.
  struct Shot {
    const char *name;
    const char *rgb;
  };
  static const Shot want[] = {
      {"frame_00120.ppm", "\x20\x50\xA0"}, {"frame_00180.ppm", "\x20\x50\xA0"}, {"frame_00240.ppm", "\xA0\x40\x20"},
      {"frame_00300.ppm", "\xA0\x40\x20"}, {"frame_00360.ppm", "\x20\x50\xA0"},
  };
  for (const Shot &w : want) {
    std::string why;
    EXPECT_TRUE(shot_is(shots / w.name, w.rgb, &why)) << why << "\n" << r.err;
  }
}

}  // namespace
