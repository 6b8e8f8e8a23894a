/*
 * Checks what a game program gets from the launcher and when the launcher gives way to it. The
 * GameEnv tests fill launcher.set, call game_env() inside the test process and compare the
 * variables it leaves. The Start tests run the launcher as a process of its own on an ini file and
 * disc images; where the game is the fake one, lt::parse_started reads back the report it printed,
 * and an empty standard output means that no game was started. In those refusal tests the window's
 * shots or standard error tell the reason. The last group looks at the built launcher and runs the
 * real games.
 */
#include "launcher/game_start.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "launcher/shot.h"
#include "launcher/ui.h"
#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/state.h"
#include "support/game_disc.h"

namespace {

using lt::LauncherProcess;
using lt::LauncherTest;

// The clearing in GameEnv and the comparisons both go through this list. A variable missing here
// would neither be cleared between tests nor noticed when it is wrongly set.
const char *const game_vars[] = {"ZORV_ISO",          "ZORV_ISO2",         "ZORV_GAME_DIR",  "ZORV_PC_MODS_DIR",
                                 "ZORV_PC_RENDERER",  "ZORV_PC_FULLSCREEN", "ZORV_PC_WIDESCREEN", "ZORV_PC_BUTTONS",
                                 "ZORV_PC_GL_SCALE",  "ZORV_SAVE_DIR",     "ZORV_AUTOSAVE_DIR", "ZORV_MOD_OPTIONS",
                                 "ZORV_PC_TEXTURE_DIR"};

// The game variables as the process has them now.
std::map<std::string, std::string> game_vars_now() {
  std::map<std::string, std::string> m;
  // getenv gives null for an unset variable but an empty string for one set to nothing, so an
  // empty variable still gets an entry. Comparing whole maps thus also shows that a variable was
  // removed.
  for (const char *v : game_vars)
    if (const char *x = getenv(v)) m[v] = x;
  return m;
}

// game_env() changes the environment of the test process itself, so the variables are cleared
// before each test, against what the shell passed in, and again after it, against leaks into later
// tests.
class GameEnv : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    for (const char *v : game_vars) unsetenv(v);
    // Removed rather than emptied: as TextureFolderRule shows, the mere presence of this variable,
    // even with an empty value, switches the texture rule off.
    unsetenv("ZORV_LAUNCHER_KEEP_TEXTURE_DIR");
  }
  void TearDown() override {
    for (const char *v : game_vars) unsetenv(v);
    unsetenv("ZORV_LAUNCHER_KEEP_TEXTURE_DIR");
    LauncherTest::TearDown();
  }
  std::string data(const std::string &rel) { return std::string(launcher.data_dir) + "/" + rel; }
  std::string mods(const std::string &rel) { return std::string(launcher.mods_root) + "/" + rel; }
};

// Every setting of the first game has its variable here. A disc 2 is filled in as well, to show
// that the first game never gets ZORV_ISO2.
TEST_F(GameEnv, FirstGameEverySetting) {
  GameSettings &g = launcher.set.game[0];
  // The zeros come out as the software renderer and widescreen "0", and the 4 as ZORV_PC_GL_SCALE.
  g = {0, 0, 4, "/discs/one.iso", "/discs/ignored.iso"};
  launcher.set.fullscreen = 1;
  // ZORV_ISO2 is not in the expected map, so game_env() must take an inherited one away; merely
  // not setting it would let the old path through to the game.
  setenv("ZORV_ISO2", "/inherited.iso", 1);
  set_mods_dir();
  game_env();
  std::map<std::string, std::string> want = {
      {"ZORV_ISO", "/discs/one.iso"},
      {"ZORV_GAME_DIR", launcher.extract_dir},
      {"ZORV_PC_MODS_DIR", mods("ph1")},
      {"ZORV_PC_RENDERER", "software"},
      {"ZORV_PC_FULLSCREEN", "1"},
      {"ZORV_PC_WIDESCREEN", "0"},
      {"ZORV_PC_BUTTONS", "ps"},
      {"ZORV_PC_GL_SCALE", "4"},
      {"ZORV_SAVE_DIR", data("memcard0")},
      {"ZORV_AUTOSAVE_DIR", data("autosaves/ph1")},
      {"ZORV_MOD_OPTIONS", data("ph1/mod-options.dat")},
      {"ZORV_PC_TEXTURE_DIR", mods("ph1/Replacements/textures")},
  };
  // Whole maps are compared, so a variable too many fails the test just like a missing or wrong
  // one.
  EXPECT_EQ(game_vars_now(), want);
  // The test makes neither folder itself. The autosave folder and the parent of mod-options.dat
  // have to be there before the game is pointed at them.
  EXPECT_TRUE(lp_isdir(data("autosaves/ph1").c_str()));
  EXPECT_TRUE(lp_isdir(data("ph1").c_str()));
}

// For the second game three variables are absent, not empty or "0": the extraction folder, disc 2
// when none is chosen, and fullscreen when it is off.
TEST_F(GameEnv, SecondGameWithoutDiscTwo) {
  launcher.set.current = 1;
  GameSettings &g = launcher.set.game[1];
  g = {1, 1, 2, "/discs/two-1.iso", ""};
  launcher.set.fullscreen = 0;
  // Each of these three inherited values would show up in the final map if game_env() left it
  // alone.
  setenv("ZORV_ISO2", "/inherited.iso", 1);
  setenv("ZORV_GAME_DIR", "/inherited", 1);
  setenv("ZORV_PC_FULLSCREEN", "1", 1);
  zt::write_file(data("controller.txt"), "xbox\n");
  set_mods_dir();
  game_env();
  std::map<std::string, std::string> want = {
      {"ZORV_ISO", "/discs/two-1.iso"},
      {"ZORV_PC_MODS_DIR", mods("ph2")},
      {"ZORV_PC_RENDERER", "gl"},
      {"ZORV_PC_WIDESCREEN", "1"},
      {"ZORV_PC_BUTTONS", "xbox"},
      {"ZORV_PC_GL_SCALE", "2"},
      {"ZORV_SAVE_DIR", data("memcard0")},
      {"ZORV_AUTOSAVE_DIR", data("autosaves/ph2")},
      {"ZORV_MOD_OPTIONS", data("ph2/mod-options.dat")},
      {"ZORV_PC_TEXTURE_DIR", mods("ph2/Replacements/textures")},
  };
  EXPECT_EQ(game_vars_now(), want);
  // g refers to the live settings, so the next game_env() sees this disc. The first call had
  // removed ZORV_ISO2, so the value found afterwards can only come from the second.
  snprintf(g.disc2, 1024, "/discs/two-2.iso");
  game_env();
  EXPECT_STREQ(getenv("ZORV_ISO2"), "/discs/two-2.iso");
}

// pad_get() reads "xbox" first, so a value remembered from then would show up as "xbox" in
// ZORV_PC_BUTTONS instead of the "switch" now in the file.
TEST_F(GameEnv, ControllerFileIsReadAgainForEachStart) {
  zt::write_file(data("controller.txt"), "xbox\n");
  EXPECT_EQ(pad_get(), 1);
  zt::write_file(data("controller.txt"), "switch\n");  // edited by hand meanwhile
  game_env();
  EXPECT_STREQ(getenv("ZORV_PC_BUTTONS"), "switch");
}

// The plain textures folder is taken only when it holds a file and Replacements/textures holds
// none; in every other case without the keep variable Replacements/textures wins, even when both
// are empty.
TEST_F(GameEnv, TextureFolderRule) {
  struct Case {
    bool replacements, plain;  // holds a file
    bool keep;                 // ZORV_LAUNCHER_KEEP_TEXTURE_DIR set (empty)
    const char *want;          // relative to the mods folder, or the inherited value
  };
  // The second and last rows have the same files and differ in keep alone: the second gives
  // "textures", the last leaves the inherited path untouched.
  static const Case cases[] = {
      {false, false, false, "Replacements/textures"},
      {false, true, false, "textures"},
      {true, true, false, "Replacements/textures"},
      {true, false, false, "Replacements/textures"},
      {false, true, true, "/inherited/textures"},
  };
  set_mods_dir();
  for (const auto &c : cases) {
    std::string a = mods("ph1/Replacements/textures"), b = mods("ph1/textures");
    // The cases share their folders, so each round first removes the pack.dds of the round before.
    // The hidden file makes both folders non-empty on disk, which must still count as empty.
    for (const std::string &d : {a, b}) {
      unlink((d + "/pack.dds").c_str());
      lp_mkdirs(d.c_str());
      zt::write_file(d + "/.hidden", "dot entries do not count");
    }
    if (c.replacements) zt::write_file(a + "/pack.dds", "x");
    if (c.plain) zt::write_file(b + "/pack.dds", "x");
    // Set anew in each round because game_env() overwrites it in the rounds without keep.
    setenv("ZORV_PC_TEXTURE_DIR", "/inherited/textures", 1);
    if (c.keep) setenv("ZORV_LAUNCHER_KEEP_TEXTURE_DIR", "", 1);
    else unsetenv("ZORV_LAUNCHER_KEEP_TEXTURE_DIR");
    game_env();
    // A wanted value with a leading slash is the inherited path as it stands; the others are put
    // under ph1 in the mods folder.
    std::string want = c.want[0] == '/' ? c.want : mods("ph1/" + std::string(c.want));
    EXPECT_EQ(std::string(getenv("ZORV_PC_TEXTURE_DIR")), want) << c.replacements << c.plain << c.keep;
  }
}

// The launcher process becomes the game: same process, the settings'
// environment, descriptors 0 to 2 only.
class Start : public testing::Test {
 protected:
  LauncherProcess p_;
  // The disc2 key is written even when its value is empty; the launcher must take that as no
  // second disc and leave ZORV_ISO2 out.
  std::string ph2_ini(const std::string &disc1, const std::string &disc2 = "") {
    return "game=ph2\nfullscreen=0\nph2.renderer=software\nph2.scale=5\nph2.widescreen=0\nph2.disc1=" + disc1 +
           "\nph2.disc2=" + disc2 + "\n";
  }
};

TEST_F(Start, SecondGameStartsAtOnceInPlaceOfTheLauncher) {
  std::string disc = zt::game_disc_image(zt::game2_disc(1));
  p_.write_ini(ph2_ini(disc));
  p_.set_env("ZORV_ISO2", "/inherited.iso");
  p_.set_env("ZORV_GAME_DIR", "/inherited");
  zt::write_file(p_.data() + "/controller.txt", "switch\n");
  zt::RunResult r = p_.run({"--auto"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  lt::Started s = lt::parse_started(r.out);
  // The game's path is its whole argument list: --auto stays with the launcher.
  EXPECT_EQ(s.args, std::vector<std::string>{p_.bin() + "/zorvanel2"});
  // An equal process id shows that the launcher replaced itself by exec. A game started as a child
  // would have an id of its own.
  EXPECT_EQ(s.pid, r.pid);
  // The fake game leaves out the descriptor it lists the folder with, so a 3 or higher here would
  // be one the launcher had left open across exec.
  EXPECT_EQ(s.fds, (std::vector<int>{0, 1, 2}));
  // An ignored signal stays ignored across exec, unlike one with a handler, so the launcher has to
  // put SIGPIPE back before it starts the game.
  EXPECT_EQ(s.sigpipe, "default");  // the launcher's own ignoring stays behind
  std::map<std::string, std::string> want = {
      {"ZORV_ISO", disc},
      {"ZORV_PC_MODS_DIR", p_.data() + "/mods/ph2"},
      {"ZORV_PC_RENDERER", "software"},
      {"ZORV_PC_WIDESCREEN", "0"},
      {"ZORV_PC_BUTTONS", "switch"},
      {"ZORV_PC_GL_SCALE", "5"},
      {"ZORV_SAVE_DIR", p_.data() + "/memcard0"},
      {"ZORV_AUTOSAVE_DIR", p_.data() + "/autosaves/ph2"},
      {"ZORV_MOD_OPTIONS", p_.data() + "/ph2/mod-options.dat"},
      {"ZORV_PC_TEXTURE_DIR", p_.data() + "/mods/ph2/Replacements/textures"},
  };
  // count() is asked before want[v], which would otherwise insert an empty entry for a variable
  // that should be absent. Checking one by one names the variable that differs.
  for (const char *v : game_vars) EXPECT_EQ(s.get(v), want.count(v) ? want[v] : "<absent>") << v;
  EXPECT_EQ(r.err, "");
}

TEST_F(Start, AWrongDiscTwoDoesNotStopTheStart) {
  std::string disc1 = zt::game_disc_image(zt::game2_disc(1));
  // The disc 1 image is given in both places: right for disc 1, wrong for disc 2.
  p_.write_ini(ph2_ini(disc1, disc1));
  zt::RunResult r = p_.run({"--auto"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(lt::parse_started(r.out).get("ZORV_ISO2"), disc1);  // passed on as chosen
}

// The wrapper is a link to the fake game, so the report shows the command line the wrapper was
// given; the game named at its end is not run.
TEST_F(Start, WrapperGoesInFrontAndIsFoundOnThePath) {
  std::string disc = zt::game_disc_image(zt::game2_disc(1));
  p_.write_ini(ph2_ini(disc));
  lp_mkdirs(p_.dir("wrapbin").c_str());
  ASSERT_EQ(symlink(ZORV_FAKE_GAME, p_.dir("wrapbin/wrap").c_str()), 0);
  // The new folder goes in front and the rest of PATH is kept.
  p_.set_env("PATH", p_.dir("wrapbin") + ":" + getenv("PATH"));
  zt::RunResult r = p_.run({"--auto", "--", "wrap", "-x"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The first argument is "wrap" as typed, not the path it was found under, and the wrapper's own
  // "-x" stays ahead of the game's path.
  EXPECT_EQ(lt::parse_started(r.out).args, (std::vector<std::string>{"wrap", "-x", p_.bin() + "/zorvanel2"}));
}

// The settings name the first game and the image is disc 1 of the second, so the image must win.
// The unknown flag before it must neither stop the start nor be taken for an image.
TEST_F(Start, ImageOnTheCommandLineChoosesItsGame) {
  std::string disc1 = zt::game_disc_image(zt::game2_disc(1)), disc2 = zt::game_disc_image(zt::game2_disc(2));
  p_.write_ini("game=ph1\nfullscreen=0\nph2.disc2=" + disc2 + "\n");
  zt::RunResult r = p_.run({"--auto", "--unknown-flag", disc1});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  lt::Started s = lt::parse_started(r.out);
  EXPECT_EQ(s.args, std::vector<std::string>{p_.bin() + "/zorvanel2"});
  EXPECT_EQ(s.get("ZORV_ISO"), disc1);
  EXPECT_EQ(s.get("ZORV_ISO2"), disc2);
  // The choice is also saved: the game and its disc 1 are in the settings file after the launcher
  // has become the game.
  EXPECT_NE(p_.ini().find("game=ph2\n"), std::string::npos);
  EXPECT_NE(p_.ini().find("ph2.disc1=" + disc1 + "\n"), std::string::npos);
}

// An image on the command line that no game takes is not passed over: its
// reason goes to standard error and to a message in the window (--auto
// waits for it), and the settings keep the image they had.
TEST_F(Start, ARefusedImageOnTheCommandLineSaysWhy) {
  const std::string ph2 = zt::game_disc_image(zt::game2_disc(1));
  // Right in all but its boot file, cut to 5000 bytes, the size the expected reason quotes.
  zt::GameDisc short_boot = lt::ph1_disc();
  short_boot.boot_data = zt::pattern(5000, 3);
  zt::GameDisc third;
  third.boot_file = "SLUS_973.07";
  struct Case {
    const char *what;
    std::string image, reason;
  };
  const Case cases[] = {
      {"not a disc", p_.dir("text.iso"), "This is not a disc image (.iso)."},
      {"wrong game", zt::game_disc_image(third), "This is not Zorvanel Phasel II disc 1 (USA, SLUS-97205)."},
      {"short boot file", zt::game_disc_image(short_boot),
       "SLUS_971.03 is on this disc image but too short (5000 bytes, 2999224 wanted)."},
  };
  // On an ISO 9660 disc the first volume descriptor fills bytes 32768 to 34815. With 40000 bytes
  // the file reaches past it, so it has data at that place, just not a disc's.
  zt::write_file(p_.dir("text.iso"), std::string(40000, 't'));
  for (const Case &c : cases) {
    // Each case has a launcher of its own, so neither shots nor saved settings carry over from the
    // case before.
    LauncherProcess p;
    p.write_ini(ph2_ini(ph2));
    p.set_env("ZORV_LAUNCHER_SHOT_DIR", p.dir(""));
    // "ok" closes the message and "quit" leaves the settings screen behind it, which gives the two
    // shots looked at below.
    p.set_env("ZORV_LAUNCHER_SCRIPT", "ok,quit");
    zt::RunResult r = p.run({"--auto", c.image});
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out, "") << c.what << ": the game was started";
    EXPECT_EQ(r.err, "zorvanel-launcher: " + c.image + ": " + c.reason + "\n") << c.what;
    std::vector<lt::Picture> shots = lt::shots_in(p.dir(""));
    ASSERT_EQ(shots.size(), 2u) << c.what;
    EXPECT_GT(shots[0].count(lt::rgb_of(col_error), 72, 170, 1100, 100), 300) << c.what;  // the message
    EXPECT_EQ(shots[1].v(69, 595), lt::rgb_of(col_accent)) << c.what;                    // then the settings
    // The good image from the ini is still there, so the refused one was not saved over it.
    EXPECT_NE(p.ini().find("ph2.disc1=" + ph2 + "\n"), std::string::npos) << c.what;
  }
}

// What keeps --auto from starting the game opens the window instead (here
// quit at once by the script), which shows why: row 7 in the error colour
// for a disc-1 problem, else Launch selected.
TEST_F(Start, WhatKeepsTheGameFromStarting) {
  struct Case {
    const char *what;
    std::string ini;
    std::vector<std::string> args;
    bool disc_error;
  };
  std::string ph2 = zt::game_disc_image(zt::game2_disc(1)), ph1 = zt::game_disc_image(lt::ph1_disc());
  // A disc reduced to few loose files, which the last case expects to be reported as a disc-1
  // problem and not as a setup still to be done.
  zt::GameDisc seven;
  seven.overlays.clear();
  seven.iop_modules.resize(5);
  std::string ph1_seven = zt::game_disc_image(seven);
  // The third and fifth cases have a good disc 1, so no error colour is expected: one lacks
  // --auto, the other the first game's setup. In the fourth, the good disc of the second game does
  // not help, as ph3 was asked for.
  const Case cases[] = {
      {"no disc", "game=ph2\n", {"--auto"}, true},
      {"wrong disc 1", "game=ph2\nph2.disc1=" + ph1 + "\n", {"--auto"}, true},
      {"no --auto", ph2_ini(ph2), {}, false},
      {"--game=ph3 is not playable", "game=ph1\nph2.disc1=" + ph2 + "\n", {"--auto", "--game=ph3"}, true},
      {"first game not set up", "ph1.disc1=" + ph1 + "\n", {"--auto"}, false},
      {"first game disc with 7 loose files", "ph1.disc1=" + ph1_seven + "\n", {"--auto"}, true},
  };
  for (const auto &c : cases) {
    LauncherProcess p;
    p.write_ini(c.ini);
    p.set_env("ZORV_LAUNCHER_SHOT_DIR", p.dir(""));
    zt::RunResult r = p.run(c.args);
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    std::vector<lt::Picture> shots = lt::shots_in(p.dir(""));
    ASSERT_FALSE(shots.empty()) << c.what;
    // The last shot is taken because the number of frames before it is not fixed here.
    const lt::Picture &s = shots.back();
    // Compared with the flag rather than just required, so red where no disc error is expected
    // fails too. The check of the selected button below works the same way, with the flag
    // reversed.
    EXPECT_EQ(s.count(lt::rgb_of(col_error), 700, 499, 120, 24) > 15, c.disc_error) << c.what;
    const bool second = c.ini.rfind("game=ph2", 0) == 0;  // its buttons sit lower
    EXPECT_EQ(s.v(69, second ? 595 : 550) == lt::rgb_of(col_accent), !c.disc_error) << c.what;
  }
}

// The disc and settings would start the game at once, so the empty output shows that the pack held
// it back. The two bytes in the file are no real archive.
TEST_F(Start, AddOnPackOnTheCommandLineWaitsForTheWindow) {
  std::string disc = zt::game_disc_image(zt::game2_disc(1));
  p_.write_ini(ph2_ini(disc));
  zt::write_file(p_.dir("pack.zip"), "PK");
  zt::RunResult r = p_.run({"--auto", p_.dir("pack.zip")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(Start, MissingProgramSaysSoAndEndsWithOne) {
  std::string disc = zt::game_disc_image(zt::game2_disc(1));
  p_.write_ini(ph2_ini(disc));
  // All else is in order, so the launcher gets as far as starting the program and fails there.
  unlink((p_.bin() + "/zorvanel2").c_str());
  zt::RunResult r = p_.run({"--auto"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "zorvanel-launcher: cannot start " + p_.bin() + "/zorvanel2\n");
}

TEST_F(Start, WithoutSdlNothingStartsEvenWithAuto) {
  std::string disc = zt::game_disc_image(zt::game2_disc(1));
  p_.write_ini(ph2_ini(disc));
  // No video driver has this name, so SDL_Init fails.
  p_.set_env("SDL_VIDEODRIVER", "zorv-no-such-driver");
  zt::RunResult r = p_.run({"--auto"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  // Just the start of the line is compared, as the rest is SDL's own wording.
  EXPECT_EQ(r.err.rfind("zorvanel-launcher: SDL_Init: ", 0), 0u) << r.err;
}

// Started from a terminal without a display (nor an X display that can be
// opened), the launcher says so and ends with code 1, before any window and
// whatever --auto asks; nothing is started.
TEST_F(Start, WithoutADisplayItSaysSoAndEndsWithOne) {
  std::string disc = zt::game_disc_image(zt::game2_disc(1));
  struct Case {
    const char *display, *why;
  };
  const Case cases[] = {{"", "DISPLAY and WAYLAND_DISPLAY are not set"},
                        {":65001", "SDL cannot open DISPLAY=:65001 and could only start its offscreen video driver"}};
  for (const Case &c : cases) {
    LauncherProcess p;
    p.write_ini(ph2_ini(disc));
    // The dummy video driver would work without a display, so the driver choice is emptied to make
    // SDL look for a real one.
    p.set_env("SDL_VIDEODRIVER", "");
    p.set_env("WAYLAND_DISPLAY", "");
    p.set_env("DISPLAY", c.display);
    zt::RunResult r = p.run({"--auto"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.out, "") << "the game was started";
    EXPECT_NE(r.err.find(std::string("zorvanel-launcher: no display found (") + c.why +
                         "); start it from a desktop session\n"),
              std::string::npos)
        << r.err;
  }
}

// The first game starts once its setup is done: loose files from this
// image and every conversion output in place.
TEST_F(Start, FirstGameStartsOnceSetUp) {
  std::string disc = zt::game_disc_image(lt::ph1_disc());
  p_.write_ini("game=ph1\nfullscreen=1\nph1.disc1=" + disc + "\n");
  std::string mods = p_.data() + "/mods/ph1/Original/";
  // One byte in each file is enough: the outputs count by being there, as the later start shows.
  // That leaves the loose files as the one thing the first run has to supply.
  for (const auto &n : lt::ph1_movies()) zt::write_file(mods + "movies/" + n + ".mp4", "m");
  for (const auto &n : lt::ph1_music()) zt::write_file(mods + "music/" + n + ".ogg", "s");
  zt::RunResult first = p_.run({"--auto"});  // not set up: the window copies the loose files
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");
  // .source records the image the loose files were copied from, which is how they can be matched
  // to the disc chosen in the settings.
  EXPECT_EQ(zt::read_file(p_.data() + "/game/extracted-iso/.source"), disc + "\n");
  EXPECT_TRUE(zt::path_exists(p_.data() + "/game/extracted-iso/IOP/RTSD.IRX"));
  // The same p_ runs again, so this start finds the files copied by the run before.
  zt::RunResult r = p_.run({"--auto", "--game=ph1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  lt::Started s = lt::parse_started(r.out);
  EXPECT_EQ(s.args, std::vector<std::string>{p_.bin() + "/zorvanel1"});
  EXPECT_EQ(s.get("ZORV_GAME_DIR"), p_.data() + "/game/extracted-iso");
  EXPECT_EQ(s.get("ZORV_PC_FULLSCREEN"), "1");
  EXPECT_EQ(s.get("ZORV_PC_GL_SCALE"), "2");  // from the display of the dummy video driver
  EXPECT_FALSE(s.has("ZORV_ISO2"));
  EXPECT_EQ(s.fds, (std::vector<int>{0, 1, 2}));
  // A single missing output is enough to make the setup count as unfinished.
  unlink((mods + "music/S2.ogg").c_str());
  zt::RunResult again = p_.run({"--auto"});  // one output missing again: the window
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.out, "");
}

// p_ has just the older launcher.ini, whose disc and scale become ph1.disc1 and ph1.scale. q has
// both files, and there nothing of the older one may come through.
TEST_F(Start, OlderSettingsAreImportedOnlyWithoutTheSettingsFile) {
  zt::write_file(p_.conf() + "/launcher.ini", "disc=/old/one.iso\nscale=4\nfullscreen=0\n");
  p_.run({});
  std::string ini = p_.ini();
  EXPECT_NE(ini.find("fullscreen=0\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ph1.scale=4\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ph1.disc1=/old/one.iso\n"), std::string::npos) << ini;
  LauncherProcess q;
  q.write_ini("fullscreen=1\n");
  zt::write_file(q.conf() + "/launcher.ini", "disc=/old/one.iso\nscale=4\nfullscreen=0\n");
  q.run({});
  ini = q.ini();
  EXPECT_NE(ini.find("fullscreen=1\n"), std::string::npos) << ini;
  // Keys missing from q's own file take their defaults, an empty disc and scale 2, and not the
  // older file's path and 4.
  EXPECT_NE(ini.find("ph1.disc1=\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ph1.scale=2\n"), std::string::npos) << ini;
}

TEST(LauncherProgram, IsANative64BitProgram) {
  std::ifstream f(zt::program("zorvanel-launcher"), std::ios::binary);
  unsigned char h[20] = {};
  f.read((char *)h, sizeof h);
  // The stream fails if the file is missing or shorter than the 20 bytes asked for.
  ASSERT_TRUE(f) << "no " << zt::program("zorvanel-launcher");
  // Starts at the second byte, as the first byte of an ELF file is 0x7f and not a letter.
  EXPECT_EQ(std::string((char *)h + 1, 3), "ELF");
  EXPECT_EQ(h[4], 2);                // 64-bit
  // The machine number is two bytes, low one first: 62 | 0 << 8 is 62. The shift binds tighter
  // than the or.
  EXPECT_EQ(h[18] | h[19] << 8, 62);  // x86-64
}

// The real first game under the emulator, named after "--" as the wrapper.
TEST(LauncherProgram, StartsTheRealFirstGame) {
  std::string emulator;
  // If the file is missing or its first line empty, emulator stays empty and env is used below.
  std::ifstream e(zt::program("emulator.txt"));
  std::getline(e, emulator);
  std::string disc = zt::game_disc_image(lt::ph1_disc());
  LauncherProcess p;
  lp_mkdirs(p.bin().c_str());
  // symlink() fails on a name already taken, so whatever is there goes first. The result is not
  // checked, since the name may be free.
  unlink((p.bin() + "/zorvanel1").c_str());
  ASSERT_EQ(symlink(zt::program("zorvanel1").c_str(), (p.bin() + "/zorvanel1").c_str()), 0);
  p.write_ini("ph1.disc1=" + disc + "\n");
  std::string mods = p.data() + "/mods/ph1/Original/";
  for (const auto &n : lt::ph1_movies()) zt::write_file(mods + "movies/" + n + ".mp4", "m");
  for (const auto &n : lt::ph1_music()) zt::write_file(mods + "music/" + n + ".ogg", "s");
  p.run({});  // the first-time copy
  p.set_env("ZORV_PC_HEADLESS", "1");
  p.set_env("ZORV_PC_NO_RETAIL_FILL", "1");
  // Where 32-bit programs run natively, env stands in as the wrapper.
  std::vector<std::string> args = {"--auto", "--game=ph1", "--", emulator.empty() ? "env" : emulator};
  // The signal is meant for a game that is already running, hence the wait for its first line. The
  // "0" in it also shows that the game got no arguments of the launcher's.
  zt::RunResult r = p.run_with_signal(args, "main: 0 argument(s)", SIGTERM);
  // 143 is 128 + 15, the number of SIGTERM, so a game that ended earlier by itself with another
  // code fails here.
  EXPECT_EQ(r.exit_code, 143) << "signal " << r.term_signal << (r.timed_out ? ", timed out\n" : "\n") << r.err;
  EXPECT_NE(r.err.find("main: 0 argument(s)"), std::string::npos) << r.err;
}

// The real second game on its demo disc (as make_game_disc writes it),
// chosen on Phasel II's tab, runs on to its title.
TEST(LauncherProgram, StartsTheRealSecondGameOnItsDemoDiscToTheTitle) {
  std::string emulator;
  std::ifstream e(zt::program("emulator.txt"));
  std::getline(e, emulator);
  LauncherProcess p;
  const std::string disc = p.dir("demo2.iso");
  zt::RunOptions w;
  w.args = {disc, "2"};
  // The disc is written by a separate program first; if that fails, the test stops here with its
  // error text instead of a puzzling launcher failure.
  const zt::RunResult made = zt::run(zt::program("make_game_disc"), w);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  unlink((p.bin() + "/zorvanel2").c_str());
  ASSERT_EQ(symlink(zt::program("zorvanel2").c_str(), (p.bin() + "/zorvanel2").c_str()), 0);
  // The game comes from this file, as no --game is given below. The second game needs no copying
  // run beforehand, unlike the first.
  p.write_ini("game=ph2\nfullscreen=0\nph2.renderer=software\nph2.disc1=" + disc + "\n");
  p.set_env("ZORV_PC_HEADLESS", "1");
  p.set_env("ZORV_PC_NO_AUDIO", "1");
  // Serves both as the line to wait for before the signal and as the proof, checked again at the
  // end, that the title was reached.
  const std::string title = "title: waiting for START";
  std::vector<std::string> args = {"--auto", "--", emulator.empty() ? "env" : emulator};
  zt::RunResult r = p.run_with_signal(args, title, SIGTERM);
  EXPECT_EQ(r.exit_code, 143) << "signal " << r.term_signal << (r.timed_out ? ", timed out\n" : "\n") << r.err;
  EXPECT_NE(r.err.find("title: disc 1, saves on card 1 0"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(title), std::string::npos) << r.err;
}

}  // namespace
