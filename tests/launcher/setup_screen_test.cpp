// The first-time setup as the real launcher shows it, with the stand-in
// ffmpeg pacing its progress: the panel, the locked Launch button, the end,
// leaving half-way, and no ffmpeg at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "launcher/font.h"
#include "launcher/launcher_fixture.h"
#include "launcher/shot.h"
#include "launcher/ui.h"
#include "support/fake_ffmpeg.h"
#include "support/game_disc.h"

namespace {

using lt::LauncherProcess;
using lt::Picture;
using lt::rgb_of;

// Where the panel stands under the help of the row selected.
float panel_y(const std::vector<std::pair<std::string, float>> &help) {
  float y = 228;
  bool first = true;
  for (const auto &h : help) {
    if (!first) y += 10;
    y += text_wrap(col_secondary, h.first.c_str(), 920, y, 300, h.second);
    first = false;
  }
  return std::max(420.0f, y + 24);
}

bool shows_progress(const Picture &p, float y) { return p.v(921, y + 47) == rgb_of(col_accent); }

class SetupScreen : public testing::Test {
 protected:
  void SetUp() override {
    disc_ = zt::game_disc_image(lt::ph1_disc());
    p_.write_ini("fullscreen=0\nph1.disc1=" + disc_ + "\n");
    p_.set_env("ZORV_FFMPEG", ZORV_FAKE_FFMPEG);
    p_.set_env(zt::fake_ffmpeg_log_var, p_.dir("ffmpeg-runs"));
    p_.set_env(zt::fake_ffmpeg_gate_var, p_.dir("gate"));
    shots_ = p_.dir("shots");
    lp_mkdirs(shots_.c_str());
    p_.set_env("ZORV_LAUNCHER_SHOT_DIR", shots_);
  }
  std::string mods(const std::string &rel) { return p_.data() + "/mods/ph1/Original/" + rel; }
  // Files under the outputs' folders with this ending.
  int count_ending(const std::string &suffix) {
    int n = 0;
    for (const char *sub : {"movies", "music"}) {
      DirEntry *list = nullptr;
      int k = lp_list_dir(mods(sub).c_str(), &list);
      for (int i = 0; i < k; ++i) {
        std::string name = list[i].name;
        n += name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
      }
      free(list);
    }
    return n;
  }
  std::string script(int waits) {
    std::string s;
    for (int i = 0; i < waits; ++i) s += "wait,";
    return s + "quit";
  }
  LauncherProcess p_;
  std::string disc_, shots_;
};

TEST_F(SetupScreen, ProgressThenComplete) {
  p_.set_env("ZORV_LAUNCHER_SCRIPT", script(24));
  const float y = panel_y({{disc_, 20}, {"Press to choose another disc image.", 18}});
  // The movies wait at the gate until a shot has shown their progress.
  std::atomic<bool> done{false};
  std::thread opener([&] {
    for (int k = 0; !done; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      char next[32];
      snprintf(next, sizeof next, "/launcher-%04d.bmp", k + 1);
      if (!zt::path_exists(shots_ + next)) continue;
      char name[32];
      snprintf(name, sizeof name, "/launcher-%04d.bmp", k);
      if (k >= 2 && shows_progress(Picture::from_bmp(shots_ + name), y)) {
        zt::write_file(p_.dir("gate"), "open");
        return;
      }
      ++k;
    }
  });
  zt::RunResult r = p_.run({});
  done = true;
  opener.join();
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_TRUE(zt::path_exists(p_.dir("gate"))) << "no shot showed the conversion's progress";
  std::vector<Picture> s = lt::shots_in(shots_);
  ASSERT_GE(s.size(), 5u);
  EXPECT_GT(s[0].count(rgb_of(col_secondary), 74, 108, 300, 21), 30);  // the loose files first
  // While converting: the panel's title, a part-filled bar, the counts and
  // the percentage; Launch is locked and reads "Preparing… N%".
  int converting = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const Picture &p = s[i];
    if (p.count(rgb_of(col_primary), 920, y, 200, 24) < 30) continue;
    ++converting;
    EXPECT_NE(p.v(1219, y + 47), rgb_of(col_accent)) << i;
    EXPECT_GT(p.count(rgb_of(col_secondary), 920, y + 66, 110, 19), 10) << i;          // "Movies a / b"
    EXPECT_GT(p.count(rgb_of(col_secondary), 1220 - 100, y + 66, 100, 19), 10) << i;   // "Music a / b"
    EXPECT_GT(p.count(rgb_of(col_primary), 920, y + 94, 60, 20), 5) << i;              // "N%"
    EXPECT_GT(p.count(rgb_of(col_dim), 170, 557, 30, 24), 3) << i;  // a label wider than "Launch"
    EXPECT_EQ(p.count(rgb_of(col_primary), 200, 553, 120, 28), 0) << i;
  }
  EXPECT_GE(converting, 3);
  // At the end: "Setup complete ✓", a full bar, Launch unlocked.
  const Picture &last = s.back();
  EXPECT_GT(last.count(rgb_of(col_good), 920, y, 220, 24), 30);
  EXPECT_EQ(last.v(1219, y + 47), rgb_of(col_accent));
  EXPECT_GT(last.count(rgb_of(col_primary), 206, 555, 100, 28), 20);
  EXPECT_EQ(count_ending(".part"), 0);
  EXPECT_EQ(count_ending(".mp4"), 4);
  EXPECT_EQ(count_ending(".ogg"), 3);
  const size_t runs = zt::fake_ffmpeg_runs(p_.dir("ffmpeg-runs")).size();
  EXPECT_EQ(runs, 8u);  // the check and seven conversions

  // The next start finds everything converted: no ffmpeg, no panel.
  lp_mkdirs((shots_ + "2").c_str());
  p_.set_env("ZORV_LAUNCHER_SHOT_DIR", shots_ + "2");
  p_.set_env("ZORV_LAUNCHER_SCRIPT", "quit");
  r = p_.run({});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  s = lt::shots_in(shots_ + "2");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].v(69, 560), rgb_of(col_accent));  // Launch selected: ready
  for (uint32_t c : {col_primary, col_good, col_warning, col_accent})
    EXPECT_EQ(s[0].count(rgb_of(c), 920, 420, 300, 160), 0);
  EXPECT_EQ(zt::fake_ffmpeg_runs(p_.dir("ffmpeg-runs")).size(), runs);
}

TEST_F(SetupScreen, LeavingHalfWayLeavesNoPartFiles) {
  p_.set_env("ZORV_LAUNCHER_SCRIPT", script(3));
  zt::RunResult r = p_.run({});  // the gate never opens
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(r.timed_out);
  EXPECT_GE(zt::fake_ffmpeg_runs(p_.dir("ffmpeg-runs")).size(), 2u);
  EXPECT_EQ(count_ending(".part"), 0);
  EXPECT_EQ(count_ending(".mp4"), 0);
  EXPECT_EQ(zt::read_file(p_.data() + "/convert.log").find("could not convert"), std::string::npos);
}

TEST_F(SetupScreen, WithoutFfmpegLaunchStillWorks) {
  p_.set_env("ZORV_FFMPEG", p_.dir("no-ffmpeg"));
  p_.set_env("ZORV_LAUNCHER_SCRIPT", "wait,ok");
  zt::RunResult r = p_.run({});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(lt::parse_started(r.out).args, std::vector<std::string>{p_.bin() + "/zorvanel1"});
  std::vector<Picture> s = lt::shots_in(shots_);
  ASSERT_EQ(s.size(), 3u);  // the loose files, then two passes
  const float y = panel_y({{"Start the game with these settings. They are remembered.", 20}});
  EXPECT_GT(s[1].count(rgb_of(col_warning), 920, y, 220, 24), 30);       // "Setup incomplete"
  EXPECT_GT(s[1].count(rgb_of(col_warning), 920, y + 94, 300, 40), 30);  // why
  EXPECT_EQ(s[1].v(69, 560), rgb_of(col_accent));  // Launch selected and possible
}

}  // namespace
