// The window and the presentation: size, PPM files, quitting, and whole
// runs of the probe program (headless, with SDL's dummy window, under Xvfb).
#include "platform/io/window.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/io/window_internal.h"
#include "support/ppm.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace {

struct SizeCase {
  int scale;
  bool widescreen;
  int w, h;
};

TEST(Window, SizeFromScaleAndWidescreen) {
  static const SizeCase cases[] = {{2, false, 1280, 960}, {3, false, 1920, 1440}, {3, true, 2562, 1440},
                                   {0, false, 640, 480},  {-4, false, 640, 480},  {1, true, 854, 480}};
  for (const SizeCase &c : cases) {
    int w = 0, h = 0;
    window_size(c.scale, c.widescreen, &w, &h);
    EXPECT_EQ(w, c.w) << c.scale << " " << c.widescreen;
    EXPECT_EQ(h, c.h) << c.scale << " " << c.widescreen;
  }
}

struct FitCase {
  int w, h, max_w, max_h;
  int fit_w, fit_h;
};

TEST(Window, FitsTheUsableAreaKeepingItsProportions) {
  static const FitCase cases[] = {
      {1920, 1440, 1920, 1080, 1440, 1080},  // scale 3 on a 1080-line screen
      {1920, 1440, 1920, 1040, 1386, 1040},  // less a task bar
      {2562, 1440, 1920, 1080, 1920, 1079},  // widescreen: the width decides
      {1280, 960, 1920, 1080, 1280, 960},    // fits as it is
      {1280, 960, 1280, 960, 1280, 960},
      {1280, 960, 0, 0, 1280, 960},  // bounds not known
      {5120, 3840, 1024, 768, 1024, 768},
  };
  for (const FitCase &c : cases) {
    int w = c.w, h = c.h;
    window_fit(&w, &h, c.max_w, c.max_h);
    EXPECT_EQ(w, c.fit_w) << c.w << "x" << c.h << " in " << c.max_w << "x" << c.max_h;
    EXPECT_EQ(h, c.fit_h) << c.w << "x" << c.h << " in " << c.max_w << "x" << c.max_h;
  }
}

TEST(Window, DisplayFieldsGiveThePictureSize) {
  // NTSC interlaced frame mode, 640 x 448 at 4x horizontal magnification.
  u64 dispfb = 7 | (u64)10 << 9 | (u64)2 << 15 | (u64)5 << 32 | (u64)9 << 43;
  u64 display = 636 | (u64)50 << 12 | (u64)3 << 23 | (u64)1 << 27 | (u64)2559 << 32 | (u64)895 << 44;
  DisplayFields d = window_display_fields(dispfb, display);
  EXPECT_EQ(d.fbp, 7u);
  EXPECT_EQ(d.fbw, 10u);
  EXPECT_EQ(d.psm, 2u);
  EXPECT_EQ(d.dbx, 5);
  EXPECT_EQ(d.dby, 9);
  EXPECT_EQ(d.dx, 636);
  EXPECT_EQ(d.dy, 50);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 448);
}

std::string ppm_of(const std::vector<u32> &pixels, int w, int h, bool widescreen) {
  FILE *f = tmpfile();
  window_ppm_write(f, pixels.data(), w, h, widescreen);
  long n = ftell(f);
  rewind(f);
  std::string s((size_t)n, '\0');
  EXPECT_EQ(fread(s.data(), 1, s.size(), f), s.size());
  fclose(f);
  return s;
}

TEST(Window, PpmRowsOfRedGreenBlue) {
  std::vector<u32> px = {0x11223344, 0xFF000000, 0x00ABCDEF, 0x80010203, 0, 0xFFFFFFFF};
  std::string s = ppm_of(px, 3, 2, false);
  std::string want = "P6 3 2 255\n";
  const u8 rgb[] = {0x44, 0x33, 0x22, 0, 0, 0, 0xEF, 0xCD, 0xAB, 3, 2, 1, 0, 0, 0, 255, 255, 255};
  want.append((const char *)rgb, sizeof rgb);
  EXPECT_EQ(s, want);
}

TEST(Window, WidescreenPpmIsStretchedTo854By480) {
  // Two columns, black then white, and two rows (red, blue) of one picture.
  std::vector<u32> px = {0x000000, 0xFFFFFF, 0x0000FF, 0xFF0000};
  std::string s = ppm_of(px, 2, 2, true);
  const std::string header = "P6 854 480 255\n";
  ASSERT_EQ(s.size(), header.size() + 854 * 480 * 3);
  ASSERT_EQ(s.substr(0, header.size()), header);
  auto at = [&](int x, int y, int c) { return (u8)s[header.size() + ((size_t)y * 854 + x) * 3 + c]; };
  // p = (x + 0.5) * 2 / 854 - 0.5: below 0 for the first columns, then mixed.
  EXPECT_EQ(at(0, 0, 0), 0);
  EXPECT_EQ(at(213, 0, 0), 0);  // p = -0.0006
  EXPECT_EQ(at(427, 0, 0), 128);  // p = 0.5012: 0.5012 * 255 = 127.8
  EXPECT_EQ(at(853, 0, 0), 255);
  EXPECT_EQ(at(853, 239, 2), 255);
  EXPECT_EQ(at(0, 240, 0), 255) << "row 240 takes source row 1";
  EXPECT_EQ(at(0, 240, 2), 0);
  EXPECT_EQ(at(853, 479, 2), 255);
}

TEST(WindowDeathTest, ASecondQuitSignalEndsAtOnce) {
  EXPECT_EXIT(
      {
        window_quit_handler_for_tests(SIGTERM);
        window_quit_handler_for_tests(SIGTERM);
        _exit(0);
      },
      ::testing::ExitedWithCode(143), "");
}

// Whole runs of the probe.
using zt::Ppm;

// A whole PPM file, or an empty picture.
Ppm read_ppm(const std::string &path) {
  Ppm p;
  if (!zt::read_ppm(path, &p)) return Ppm{};
  return p;
}

// The picture the probe sends, as RGB bytes.
std::string expected_picture() {
  std::string s;
  for (u32 y = 0; y < 448; ++y)
    for (u32 x = 0; x < 640; ++x) {
      s.push_back((char)(x * 3 & 255));
      s.push_back((char)(y & 255));
      s.push_back((char)((x ^ y) & 255));
    }
  return s;
}

u32 shot_frame(const std::string &err) {
  size_t at = err.find("shot at frame ");
  return at == std::string::npos ? 0 : (u32)atoi(err.c_str() + at + 14);
}

struct Mode {
  const char *name;
  std::vector<std::pair<std::string, std::string>> env;
};

std::vector<Mode> window_modes() {
  return {{"headless", {}},
          {"dummy window", {{"ZORV_PC_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "dummy"}, {"ZORV_PC_SCALE", "1"}}}};
}

// With the GIF thread and two GS workers: uploads through the transfer
// arena, read-outs by the workers.
Mode workers_mode() { return {"GS workers", {{"ZORV_PC_GS_THREADS", "2"}}}; }

zt::RunResult run_probe(std::vector<std::pair<std::string, std::string>> env, std::vector<std::string> args,
                        std::vector<zt::RunOptions::Signal> signals = {}) {
  zt::RunOptions o;
  o.args = std::move(args);
  bool threads_given = false;
  for (const auto &kv : env) threads_given |= kv.first == "ZORV_PC_GS_THREADS";
  o.env = std::move(env);
  if (!threads_given) o.env.push_back({"ZORV_PC_GS_THREADS", "0"});
  o.env.push_back({"SDL_AUDIODRIVER", "dummy"});
  o.signals = std::move(signals);
  o.timeout_ms = 240000;  // a hang guard: under load an X window or software Mesa under the emulator is slow to come up
  return zt::run(zt::program("zorv_probe"), o);
}

TEST(WindowProcess, ScreenshotOfASentPictureEqualsIt) {
  std::vector<Mode> modes = window_modes();
  modes.push_back(workers_mode());
  for (const Mode &m : modes) {
    zt::TempDir tmp;
    auto env = m.env;
    env.push_back({"ZORV_PC_SHOT_DIR", tmp.path()});
    env.push_back({"ZORV_PC_SHOT_EVERY", "10"});
    env.push_back({"ZORV_PC_LOG_DISPLAY", "1"});
    auto r = run_probe(env, {"window", "picture"});
    ASSERT_EQ(r.exit_code, 0) << m.name << "\n" << r.err;
    u32 frame = shot_frame(r.err);
    ASSERT_GT(frame, 0u) << r.err;
    char name[32];
    snprintf(name, sizeof name, "frame_%05u.ppm", frame);
    Ppm p = read_ppm(tmp / name);
    EXPECT_EQ(p.w, 640) << m.name;
    EXPECT_EQ(p.h, 448) << m.name;
    EXPECT_TRUE(p.rgb == expected_picture()) << m.name << ": the picture differs";
    // Only every tenth frame has a file.
    snprintf(name, sizeof name, "frame_%05u.ppm", frame + 1);
    EXPECT_FALSE(zt::path_exists(tmp / name)) << m.name;
    EXPECT_NE(r.err.find("(fbp 0 fbw 10 dbx 0 dby 0) display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(dw 2560 dh 448 magh 4 magv 1)"), std::string::npos) << r.err;
  }
}

// The OpenGL renderer headless on SDL's offscreen driver (EGL): the picture
// goes into GS memory on the GPU and comes back by the read-out, read
// asynchronously, or synchronously with ZORV_PC_GL_SYNC_READ.
TEST(WindowProcess, TheOpenGlRendererShowsTheSentPicture) {
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> extra;
  };
  const Case cases[] = {{"asynchronous read-out", {}}, {"synchronous read-out", {{"ZORV_PC_GL_SYNC_READ", "1"}}}};
  for (const Case &c : cases) {
    zt::TempDir tmp;
    std::vector<std::pair<std::string, std::string>> env = {{"ZORV_PC_RENDERER", "gl"},
                                                            {"SDL_VIDEODRIVER", "offscreen"},
                                                            {"ZORV_PC_SHOT_DIR", tmp.path()},
                                                            {"ZORV_PC_SHOT_EVERY", "10"}};
    env.insert(env.end(), c.extra.begin(), c.extra.end());
    auto r = run_probe(env, {"window", "picture"});
    ASSERT_EQ(r.exit_code, 0) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find("[pc] gsgl: llvmpipe"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("falling back"), std::string::npos) << r.err;
    char name[32];
    snprintf(name, sizeof name, "frame_%05u.ppm", shot_frame(r.err));
    Ppm p = read_ppm(tmp / name);
    EXPECT_EQ(p.w, 640) << c.name << "\n" << r.err;
    EXPECT_TRUE(p.rgb == expected_picture()) << c.name << ": the picture differs";
  }
}

TEST(WindowProcess, StatisticsEverySixtyFramesAndWidescreenShots) {
  zt::TempDir tmp;
  auto r = run_probe({{"ZORV_PC_GSSTAT", "1"},
                      {"ZORV_PC_GS_THREADS", "2"},
                      {"ZORV_PC_WIDESCREEN", "1"},
                      {"ZORV_PC_SHOT_DIR", tmp.path()},
                      {"ZORV_PC_SHOT_EVERY", "30"},
                      {"ZORV_PC_SHOT_FROM", "40"}},
                     {"window", "picture", "62"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  size_t at = r.err.find("[pc] gs: ");
  ASSERT_NE(at, std::string::npos) << r.err;
  float secs = 0;
  unsigned fps = 1;
  ASSERT_EQ(sscanf(r.err.c_str() + at, "[pc] gs: %fs/60 frames | game %u fps | dma total ", &secs, &fps), 2) << r.err;
  EXPECT_NE(r.err.find("s/60 frames | game 0 fps | dma total "), std::string::npos);
  EXPECT_NE(r.err.find(" | present "), std::string::npos);
  EXPECT_NE(r.err.find("[pc]   vif: unpack 0.00 direct 0.00 mpg 0.00 other(incl. vu1) 0.00 Gcyc\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[pc]   gs drains: transfer "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[pc]   gs workers (average Gcyc each): idle "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[pc] gs: frame 60 pmode 66 dispfb 1400 display 1bf9ff0183227c | dma vif1 0 gif 1 mfifo 0 | "
                       "vu1 7 xgkick 3 | prims "),
            std::string::npos)
      << r.err;
  // Shots from frame 40 on, every 30 frames: frame 60 only, stretched.
  EXPECT_FALSE(zt::path_exists(tmp / "frame_00030.ppm"));
  Ppm p = read_ppm(tmp / "frame_00060.ppm");
  EXPECT_EQ(p.w, 854);
  EXPECT_EQ(p.h, 480);
}

TEST(WindowProcess, ControlFileShotIsWrittenNextToIt) {
  zt::TempDir tmp;
  ASSERT_TRUE(zt::write_file(tmp / "ctl", "shot early\nshot ../escape\n"));
  auto r = run_probe({{"ZORV_PC_CONTROL", tmp / "ctl"}}, {"window", "picture", "60"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The probe's display never flips: taken once it has stood still.
  Ppm p = read_ppm(tmp / "early.ppm");
  EXPECT_EQ(p.w, 640) << r.err;
  EXPECT_EQ(p.h, 448);
  EXPECT_FALSE(zt::path_exists(tmp.path() + "/../escape.ppm"));
  EXPECT_NE(r.err.find("[pc] control: shot name \"../escape\" refused"), std::string::npos) << r.err;
}

// The tests' Xvfb screen is 1600 x 1200: scale 3 would not fit it. SDL's dummy
// driver has no screen, only a nominal 1024 x 768 mode: nothing is fitted.
TEST(WindowProcess, AWindowLargerThanTheDisplayIsOpenedAsLargeAsFits) {
  if (!zt::Xvfb::installed()) GTEST_SKIP() << "no Xvfb";
  zt::Xvfb x;
  ASSERT_TRUE(x.up());
  auto r = run_probe({{"ZORV_PC_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x.display()}, {"ZORV_PC_SCALE", "3"}},
                     {"window", "quit-request", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("[pc] window: 1920 x 1440 is larger than the display's usable 1600 x 1200: opened at 1600 x 1200\n"),
            std::string::npos)
      << r.err;
  auto env = window_modes()[1].env;
  for (auto &kv : env)
    if (kv.first == "ZORV_PC_SCALE") kv.second = "3";
  r = run_probe(env, {"window", "quit-request", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find("larger than the display"), std::string::npos) << r.err;
}

// A screenshot that cannot be written is said once a run, with its path and
// the reason; the run goes on.
TEST(WindowProcess, AScreenshotThatCannotBeWrittenIsSaidOnce) {
  zt::TempDir tmp;
  struct Case {
    std::string dir, reason;
  };
  const Case cases[] = {
      {tmp / "missing", "No such file or directory"},
      {tmp.path() + "/" + std::string(300, 'n'), "File name too long"},
      {tmp.path() + std::string(600, '/') + std::string(600, '.') , "File name too long"},
  };
  for (const Case &c : cases) {
    auto r = run_probe({{"ZORV_PC_SHOT_DIR", c.dir}, {"ZORV_PC_SHOT_EVERY", "1"}}, {"window", "picture", "20"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string want = "[pc] window: cannot write the screenshot " + c.dir.substr(0, 40);
    size_t at = r.err.find(want);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("cannot write the screenshot", at + want.size()), std::string::npos) << "said twice\n" << r.err;
    size_t end = r.err.find('\n', at);
    EXPECT_NE(r.err.substr(at, end - at).find("(" + c.reason + "); later failures are not logged"), std::string::npos)
        << r.err.substr(at, end - at);
  }
}

TEST(WindowProcess, QuitSignalsGive128PlusSignal) {
  struct QuitCase {
    int sig, code;
  };
  static const QuitCase cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
  for (const Mode &m : window_modes())
    for (const QuitCase &c : cases) {
      auto r = run_probe(m.env, {"window", "idle"}, {{"probe: window up", 0, c.sig}});
      EXPECT_EQ(r.exit_code, c.code) << m.name << "\n" << r.err;
      EXPECT_NE(r.err.find("[pc] signal " + std::to_string(c.sig) + ": closing the window\n"), std::string::npos)
          << r.err;
    }
}

// The window's process has the game's diagnostics: a user signal prints the
// threads' state and the presentation goes on; the timed dump prints it and
// ends the program with its own code.
TEST(WindowProcess, UserSignalAndTimedDumpPrintTheState) {
  auto r = run_probe({}, {"window", "idle"}, {{"probe: window up", 0, SIGUSR1}, {"[pc] backtrace:", 0, SIGTERM}});
  EXPECT_EQ(r.exit_code, 143) << r.err;
  const size_t dump = r.err.find("[pc] backtrace:");
  ASSERT_NE(dump, std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[pc] signal 15: closing the window\n", dump), std::string::npos)
      << "the presentation went on after the dump\n"
      << r.err;
  EXPECT_EQ(r.err.find("crash"), std::string::npos) << r.err;

  auto t = run_probe({{"ZORV_PC_DUMP_AFTER", "1"}}, {"window", "idle"});
  EXPECT_EQ(t.exit_code, PC_EXIT_DUMP) << t.err;
  EXPECT_NE(t.err.find("[pc] backtrace:"), std::string::npos) << t.err;
  EXPECT_EQ(t.err.find("crash"), std::string::npos) << t.err;
}

TEST(WindowProcess, TheWindowsCloseEventEndsWithZero) {
  auto r = run_probe(window_modes()[1].env, {"window", "quit-event", "5"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("[pc] window closed\n"), std::string::npos) << r.err;
}

TEST(WindowProcess, TheGamesQuitRequestEndsWithZero) {
  for (const Mode &m : window_modes()) {
    auto r = run_probe(m.env, {"window", "quit-request", "5"});
    EXPECT_EQ(r.exit_code, 0) << m.name << "\n" << r.err;
    EXPECT_NE(r.err.find("[pc] quit requested by the game\n"), std::string::npos) << r.err;
  }
}

TEST(WindowProcess, WatchdogEndsAStalledProgramThreeSecondsAfterTheSignal) {
  auto r = run_probe({}, {"window", "stall"}, {{"probe: device thread stalls", 0, SIGTERM}});
  // Ended by the watchdog (after its three seconds), not by the hang guard.
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 143) << r.err;
  EXPECT_EQ(r.err.find("closing the window"), std::string::npos) << "the presentation never ran again";
  EXPECT_GE(r.elapsed_ms, 3000);
}

// With the OpenGL renderer in a real window the present thread shows the
// GPU's frames (a software rasterizer runs none and says so);
// ZORV_PC_GL_READBACK sends them through the CPU without a word. A quit
// signal still ends the program from the presentation.
TEST(WindowProcess, TheGlPresentThreadUnderXvfb) {
  if (!zt::Xvfb::installed()) GTEST_SKIP() << "no Xvfb";
  zt::Xvfb x;
  ASSERT_TRUE(x.up());
  const char *soft = "gsgl: a software OpenGL rasterizer runs no present thread";
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> extra;
    bool present;
    const char *vsync;
  };
  const Case cases[] = {{"vsync", {}, true, "gsgl: presenting with vsync"},
                        {"no vsync", {{"ZORV_PC_NO_VSYNC", "1"}}, true, "gsgl: presenting without vsync"},
                        {"read back", {{"ZORV_PC_GL_READBACK", "1"}}, false, nullptr}};
  for (const Case &c : cases) {
    std::vector<std::pair<std::string, std::string>> env = {{"ZORV_PC_HEADLESS", "0"},
                                                            {"SDL_VIDEODRIVER", "x11"},
                                                            {"DISPLAY", x.display()},
                                                            {"ZORV_PC_RENDERER", "gl"},
                                                            {"ZORV_PC_SCALE", "1"}};
    env.insert(env.end(), c.extra.begin(), c.extra.end());
    // The window's set-up on the device thread says where the frames go
    // ("... frames ..."); the signal waits for that line.
    auto r = run_probe(env, {"window", "idle"}, {{c.present ? "frames" : "probe: window up", 0, SIGTERM}});
    EXPECT_EQ(r.exit_code, 143) << c.name << "\n" << r.err;
    EXPECT_EQ(r.err.find("running headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("falling back"), std::string::npos) << r.err;
    const bool software = r.err.find("[pc] gsgl: llvmpipe") != std::string::npos;
    const bool shows = r.err.find("gsgl: the window shows the GPU's frames") != std::string::npos;
    EXPECT_EQ(shows, c.present && !software) << c.name << "\n" << r.err;
    EXPECT_EQ(r.err.find(soft) != std::string::npos, c.present && software) << c.name << "\n" << r.err;
    // The present thread's line comes from its own thread: looked for only
    // when it ran (a hardware GL).
    if (shows && c.vsync && r.err.find("gsgl: presenting") != std::string::npos) {
      EXPECT_NE(r.err.find(c.vsync), std::string::npos) << c.name << "\n" << r.err;
    }
  }
}

// No variable naming a display: a window nobody would see is not opened. The
// program says so and ends with code 1, also where a display named cannot be
// opened; headless it runs, and the OpenGL renderer says why it has no
// context rather than failing to make a context current.
const std::vector<std::pair<std::string, std::string>> no_display = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};

TEST(WindowProcess, WithoutADisplayAWindowIsNotOpenedAndTheProgramSaysSo) {
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> env;
    const char *why;
  };
  const Case cases[] = {
      {"nothing named", {}, "(DISPLAY and WAYLAND_DISPLAY are not set)"},
      {"an X display that is not there", {{"DISPLAY", ":65001"}}, "(SDL cannot open DISPLAY=:65001 and could only start"},
      {"the OpenGL renderer", {{"ZORV_PC_RENDERER", "gl"}}, "(DISPLAY and WAYLAND_DISPLAY are not set)"},
  };
  for (const Case &c : cases) {
    auto env = no_display;
    env.push_back({"ZORV_PC_HEADLESS", "0"});
    for (const auto &kv : c.env) {
      auto at = std::find_if(env.begin(), env.end(), [&](const auto &e) { return e.first == kv.first; });
      if (at != env.end()) at->second = kv.second;
      else env.push_back(kv);
    }
    auto r = run_probe(env, {"window", "idle"});
    EXPECT_FALSE(r.timed_out) << c.name;
    EXPECT_EQ(r.exit_code, PC_EXIT_NO_DISPLAY) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find(std::string("zorvanel: no display found ") + c.why), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find("\n  Start the game from a desktop session, or set ZORV_PC_HEADLESS=1 to run it without a window.\n"),
              std::string::npos)
        << r.err;
  }
  auto env = no_display;
  env.push_back({"ZORV_PC_RENDERER", "gl"});
  auto r = run_probe(env, {"window", "picture"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("[pc] gsgl: no display for an OpenGL context (DISPLAY and WAYLAND_DISPLAY are not set; "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[pc] gsgl: no GPU renderer, falling back to the software GS\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cannot make the context current"), std::string::npos) << r.err;
}

// The window's close button (WM_DELETE_WINDOW, as a window manager sends it)
// ends the program with code 0 whichever the renderer; the OpenGL one keeps
// a hidden window of its own, so SDL never reports its last window gone.
TEST(WindowProcess, ClosingTheWindowEndsTheProgramWithEitherRenderer) {
  if (!zt::Xvfb::installed()) GTEST_SKIP() << "no Xvfb";
  zt::Xvfb x;
  ASSERT_TRUE(x.up());
  const char *title = "Zorvanel Phasel I";
  for (const char *renderer : {"soft", "gl"}) {
    int asked = 0;
    zt::RunOptions::Signal close("probe: window up", 0, 0);
    // Once the window is made whole: SDL may make it again for a renderer.
    close.ready = [&](const std::string &err) {
      int wx, wy, ww, wh;
      if (err.find("running headless") != std::string::npos) return true;  // no window will come: said below
      return (err.find("renderer\n") != std::string::npos ||
              err.find("gsgl: the window shows the GPU's frames") != std::string::npos) &&
             x.window_geometry(title, &wx, &wy, &ww, &wh);
    };
    close.act = [&] { asked = x.close_windows(title); };
    // Still running long after the close: ended so the test says so.
    zt::RunOptions::Signal guard("", 30000, SIGTERM);
    auto r = run_probe({{"ZORV_PC_HEADLESS", "0"},
                        {"SDL_VIDEODRIVER", "x11"},
                        {"DISPLAY", x.display()},
                        {"ZORV_PC_RENDERER", renderer},
                        {"ZORV_PC_SCALE", "1"}},
                       {"window", "idle"}, {close, guard});
    EXPECT_EQ(asked, 1) << renderer << "\n" << r.err;
    EXPECT_EQ(r.exit_code, 0) << renderer << "\n" << r.err;
    EXPECT_NE(r.err.find("[pc] window closed\n"), std::string::npos) << renderer << "\n" << r.err;
  }
}

// On a software OpenGL (llvmpipe) the OpenGL renderer says so and goes on:
// the window shows the picture, not a black one.
TEST(WindowProcess, OnASoftwareOpenGlTheWindowShowsThePicture) {
  if (!zt::Xvfb::installed()) GTEST_SKIP() << "no Xvfb";
  zt::Xvfb x("1280x720x24");
  ASSERT_TRUE(x.up());
  const char *title = "Zorvanel Phasel I";
  size_t most_colours = 0;
  zt::RunOptions::Signal look("probe: picture sent", 0, 0);
  // Looked at every 50 ms until the window holds the picture (or the run ends).
  look.ready = [&](const std::string &) {
    int wx, wy, ww, wh;
    if (!x.window_geometry(title, &wx, &wy, &ww, &wh)) return false;
    zt::ScreenPicture p = x.screen();
    std::set<uint32_t> colours;
    for (int y = wy; y < wy + wh; y += 3)
      for (int xx = wx; xx < wx + ww; xx += 3) colours.insert(p.at(xx, y) & 0xFFFFFF);
    most_colours = std::max(most_colours, colours.size());
    return most_colours > 1000;
  };
  auto r = run_probe({{"ZORV_PC_HEADLESS", "0"},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"DISPLAY", x.display()},
                      {"ZORV_PC_RENDERER", "gl"},
                      {"ZORV_PC_SCALE", "1"}},
                     {"window", "picture", "600"}, {look});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  if (r.err.find("[pc] gsgl: llvmpipe") == std::string::npos && r.err.find("[pc] gsgl: softpipe") == std::string::npos)
    GTEST_SKIP() << "this machine's OpenGL is not a software one\n" << r.err;
  EXPECT_NE(r.err.find("[pc] gsgl: warning: this is a software OpenGL rasterizer, not the GPU"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("falling back"), std::string::npos) << r.err;
  EXPECT_GT(most_colours, 1000u) << "the window stayed (nearly) one colour\n" << r.err;
}

// Under a real X server (Xvfb) when one can be started here.
TEST(WindowProcess, ScreenshotUnderXvfb) {
  if (!zt::Xvfb::installed()) GTEST_SKIP() << "no Xvfb";
  zt::Xvfb x;
  ASSERT_TRUE(x.up());
  // The software renderer, and the OpenGL one, whose context the window
  // makes and lets go for the GIF thread.
  for (const char *renderer : {"soft", "gl"}) {
    zt::TempDir tmp;
    auto r = run_probe({{"ZORV_PC_HEADLESS", "0"},
                        {"SDL_VIDEODRIVER", "x11"},
                        {"DISPLAY", x.display()},
                        {"ZORV_PC_RENDERER", renderer},
                        {"ZORV_PC_SCALE", "1"},
                        {"ZORV_PC_SHOT_DIR", tmp.path()},
                        {"ZORV_PC_SHOT_EVERY", "10"}},
                       {"window", "picture"});
    ASSERT_EQ(r.exit_code, 0) << renderer << "\n" << r.err;
    EXPECT_EQ(r.err.find("running headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[pc] gsgl: llvmpipe") != std::string::npos, renderer[0] == 'g') << r.err;
    EXPECT_EQ(r.err.find("falling back"), std::string::npos) << r.err;
    char name[32];
    snprintf(name, sizeof name, "frame_%05u.ppm", shot_frame(r.err));
    Ppm p = read_ppm(tmp / name);
    EXPECT_EQ(p.w, 640) << renderer;
    EXPECT_TRUE(p.rgb == expected_picture()) << renderer << ": the picture differs";
  }
}

}  // namespace
