// zorvanel1 booted headless on a synthetic disc: the boot calls, the game
// threads rotating at 30 frames a second, the control thread's stand-in
// picture in the screenshots, and the quit signal. The disc's sound driver
// has no RPC layer yet, so the game runs silent: the binding fails once
// (after the platform's 3 s wait) and nothing waits for the driver again.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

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

TEST(Zorvanel1, BootsRotatesAtThirtyFramesAndShowsTheControlThreadsColourWithoutSoundDriver) {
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
           {"ZORV_PC_SHOT_FROM", "360"}};
  // Past 20 s of running: a driver wait left unbounded would have ended it
  // by the deadlock rule (exit code 3) by then.
  o.signals = {{"control: frame 600", 0, SIGTERM}};
  o.timeout_ms = 80000;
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

  // No driver: the binding failed once, and the client gave up at once.
  size_t bind = r.err.find("Rtsd(0900) bind error !\n");
  ASSERT_NE(bind, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Rtsd(0900) bind error !", bind + 1), std::string::npos) << r.err;
  EXPECT_LT(bind, r.err.find("control: frame 0")) << r.err;
  EXPECT_EQ(r.err.find("ready report"), std::string::npos) << r.err;
  EXPECT_GE(r.elapsed_ms, 20000) << r.err;

  // Each 300 control turns took at least 600 blanks: 30 frames a second (one
  // blank of slack: the lines are stamped when they are written, a little
  // after the frame began).
  long v0 = vsync_of(r.err, "control: frame 0"), v300 = vsync_of(r.err, "control: frame 300"),
       v600 = vsync_of(r.err, "control: frame 600");
  ASSERT_GE(v0, 0) << r.err;
  ASSERT_GE(v300, 0) << r.err;
  ASSERT_GE(v600, 0) << r.err;
  EXPECT_GE(v300 - v0, 599) << r.err;
  EXPECT_GE(v600 - v300, 599) << r.err;

  // The frame statistics count the game's frames, and after the failed
  // binding the game keeps its 30 frames a second.
  std::regex fps("\\| game ([0-9]+) fps \\|");
  int counted = 0, full_rate = 0;
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), fps), end; i != end; ++i) {
    counted += std::stoi((*i)[1]) > 0;
    full_rate += (size_t)i->position() > bind && std::stoi((*i)[1]) >= 29;
  }
  EXPECT_GT(counted, 0) << r.err;
  EXPECT_GT(full_rate, 0) << r.err;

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

}  // namespace
