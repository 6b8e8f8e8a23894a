/*
 * Checks how the launcher's settings are read, saved, defaulted and carried over from older folder
 * layouts, using real files under a temporary folder. The tests work on one shared record,
 * launcher.set: read_ini lays a file's keys over it, save_settings writes it to
 * launcher.conf_file, and default_scale and default_renderer fill in what was not chosen. Because
 * reading only overlays, a test that reads twice calls settings_defaults in between. The
 * controller layout lives apart in controller.txt behind a cache, so pad_forget has to come before
 * pad_get when the file was changed from outside. Migration tests build an old folder tree, run
 * the move and look at both ends.
 */
#include "launcher/gl_probe.h"
#include "launcher/settings.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "launcher/launcher_fixture.h"
#include "launcher/lp.h"
#include "launcher/state.h"
#include "support/capture.h"
#include "support/hostile_files.h"
#include "support/own_mounts.h"
#include "support/temp_dir.h"

namespace {

using lt::LauncherTest;

// Adds two shortcuts to the launcher fixture: one feeds text through a real file into read_ini,
// the other looks at one game's part of the record.
class Settings : public LauncherTest {
 protected:
  // Lays the text over whatever launcher.set holds now; nothing is reset first. It returns void
  // because the ASSERT macros need that, and a failed ASSERT here leaves only this helper, so the
  // calling test runs on. A prefix is handed to read_ini for files whose keys name no game.
  void read_text(const std::string &text, const char *prefix = nullptr) {
    std::string p = tmp_ / "in.ini";
    ASSERT_TRUE(zt::write_file(p, text));
    ASSERT_EQ(read_ini(p.c_str(), prefix), 1);
  }
  // A reference into the live record, so it shows later reads too. The index is 0 to 2 and is not
  // checked.
  const GameSettings &game(int g) { return launcher.set.game[g]; }
};

TEST_F(Settings, DefaultsBeforeAnyFile) {
  EXPECT_EQ(launcher.set.current, 0);
  EXPECT_EQ(launcher.set.fullscreen, 1);
  for (const auto &g : launcher.set.game) {
    EXPECT_EQ(g.renderer, -1);  // not chosen yet: default_renderer decides
    EXPECT_EQ(g.widescreen, 1);
    EXPECT_EQ(g.scale, 0);
    EXPECT_STREQ(g.disc1, "");
    EXPECT_STREQ(g.disc2, "");
  }
  // A missing file gives 0, where a file that was read gives 1.
  EXPECT_EQ(read_ini((tmp_ / "missing.ini").c_str(), nullptr), 0);
}

// One line each, on top of the defaults.
TEST_F(Settings, LinesOfTheSettingsFile) {
  struct Case {
    const char *text;
    // current and fullscreen belong to the whole record; the values after game are looked up in
    // that game's entry, so game has to be the one the line is about.
    int current, fullscreen, game, renderer, widescreen, scale;  // renderer -1: not chosen yet
    const char *disc1;
  };
  // Names match by exact case, so "PH2" changes nothing. Any fullscreen number but zero becomes 1,
  // and "abc" counts as zero. A renderer word other than exactly "software" gives 1, which is why
  // the trailing space matters. Scale is stored without a range check and stops at the largest
  // int. The line splits at its first "=", so a path may hold another one, and a carriage return
  // at the end is dropped.
  static const Case cases[] = {
      {"game=ph3\n", 0, 1, 0, -1, 1, 0, ""},  // not playable
      {"game=ph2\n", 1, 1, 0, -1, 1, 0, ""},
      {"game=PH2\n", 0, 1, 0, -1, 1, 0, ""},
      {"fullscreen=0\n", 0, 0, 0, -1, 1, 0, ""},
      {"fullscreen=abc\n", 0, 0, 0, -1, 1, 0, ""},
      {"fullscreen=2\r\n", 0, 1, 0, -1, 1, 0, ""},
      {"ph2.renderer=opengl\n", 0, 1, 1, 1, 1, 0, ""},
      {"ph2.renderer=software\n", 0, 1, 1, 0, 1, 0, ""},
      {"ph2.renderer=software \n", 0, 1, 1, 1, 1, 0, ""},
      {"ph1.widescreen=0\n", 0, 1, 0, -1, 0, 0, ""},
      {"ph1.scale=9\n", 0, 1, 0, -1, 1, 9, ""},
      {"ph1.scale=99999999999\n", 0, 1, 0, -1, 1, 2147483647, ""},
      {"ph3.scale=4\n", 0, 1, 2, -1, 1, 4, ""},
      {"ph1.disc1=/discs/a b=c.iso\r\n", 0, 1, 0, -1, 1, 0, "/discs/a b=c.iso"},
      {"ph1.disc1\n", 0, 1, 0, -1, 1, 0, ""},
      {"ph1scale=5\nph4.scale=5\nscale=5\n", 0, 1, 0, -1, 1, 0, ""},
  };
  for (const auto &c : cases) {
    // Without this reset a key set by one row, such as fullscreen=0, would still show in the next.
    settings_defaults(&launcher.set);
    read_text(c.text);
    EXPECT_EQ(launcher.set.current, c.current) << c.text;
    EXPECT_EQ(launcher.set.fullscreen, c.fullscreen) << c.text;
    EXPECT_EQ(game(c.game).renderer, c.renderer) << c.text;
    EXPECT_EQ(game(c.game).widescreen, c.widescreen) << c.text;
    EXPECT_EQ(game(c.game).scale, c.scale) << c.text;
    EXPECT_STREQ(game(c.game).disc1, c.disc1) << c.text;
  }
}

// A line longer than the line buffer is skipped whole: its tail never
// becomes a line of its own.
TEST_F(Settings, OverlongLinesAreSkippedWhole) {
  std::string head = "ph1.disc1=/x";
  // The 12 bytes of head plus 1075 of filler make 1087, and "ph1.scale=5" follows in the same
  // line. A reader that cut the line there and went on would take that tail for a key and set the
  // scale to 5.
  std::string overlong = head + std::string(1087 - head.size(), 'a') + "ph1.scale=5\n";
  // The longest line that still fits: 10 bytes of key, 1076 zeros and the 4 make 1087 before the
  // line end. The leading zeros do not change the number, so the scale reads as 4, which also
  // shows that reading recovers after the skipped line.
  std::string fits = "ph2.scale=" + std::string(1087 - 11, '0') + "4\n";  // 1087 bytes
  ASSERT_EQ(fits.size(), 1088u);
  read_text(overlong + fits + "ph3.scale=6\n");
  EXPECT_EQ(game(0).scale, 0);
  EXPECT_STREQ(game(0).disc1, "");
  EXPECT_EQ(game(1).scale, 4);
  EXPECT_EQ(game(2).scale, 6);
}

TEST_F(Settings, OlderFileKeysAreTheFirstGames) {
  // With the prefix "ph1" a bare key such as "scale" is read as "ph1.scale", while fullscreen
  // still reaches the setting all games share.
  read_text("disc=/old/one.iso\nfullscreen=0\nscale=4\nrenderer=software\ngame=ph2\n", "ph1");
  EXPECT_STREQ(game(0).disc1, "/old/one.iso");
  EXPECT_EQ(launcher.set.fullscreen, 0);
  EXPECT_EQ(game(0).scale, 4);
  EXPECT_EQ(game(0).renderer, 0);
  EXPECT_EQ(launcher.set.current, 0);  // "ph1.game" is no key
}

TEST_F(Settings, SavedThenReadIsTheSameRecord) {
  LauncherSettings &s = launcher.set;
  s.current = 1;
  s.fullscreen = 0;
  s.game[0] = {0, 0, 5, "/discs/one disc.iso", ""};
  s.game[1] = {1, 0, 3, "/discs/two=1.iso", "/discs/two-2.iso"};
  // An odd number and an empty first disc beside a filled second one have to survive as they are:
  // saving and reading do not tidy values.
  s.game[2] = {1, 1, -7, "", "/x"};
  LauncherSettings saved = s;
  save_settings();
  // The save goes through a ".new" file that is renamed over the real one, so none may be left
  // after a success.
  EXPECT_FALSE(zt::path_exists(std::string(launcher.conf_file) + ".new"));
  settings_defaults(&launcher.set);
  ASSERT_EQ(read_ini(launcher.conf_file, nullptr), 1);
  // memcmp also compares the bytes behind the end of each path. The assignments above zeroed them,
  // so the defaults and the reading have to leave them zero as well.
  EXPECT_EQ(memcmp(&saved, &launcher.set, sizeof saved), 0);
  // The first 52 bytes pin the order of the keys: 9 for the game line, 13 for fullscreen, 22 for
  // the renderer and 8 of the next key.
  EXPECT_EQ(zt::read_file(launcher.conf_file).substr(0, 52),
            "game=ph2\nfullscreen=0\nph1.renderer=software\nph1.wide");
}

// A renderer never chosen is saved as not chosen (no line of its own), so
// that default_renderer still decides it when the file is read again.
TEST_F(Settings, ARendererNotChosenStaysNotChosenThroughASave) {
  settings_defaults(&launcher.set);
  launcher.set.game[1].renderer = 0;
  save_settings();
  const std::string file = zt::read_file(launcher.conf_file);
  settings_defaults(&launcher.set);
  ASSERT_EQ(read_ini(launcher.conf_file, nullptr), 1);
  EXPECT_EQ(game(0).renderer, -1) << file;
  EXPECT_EQ(game(1).renderer, 0) << file;
  EXPECT_EQ(game(2).renderer, -1) << file;
  EXPECT_EQ(file.find("ph1.renderer"), std::string::npos) << file;
  EXPECT_NE(file.find("ph2.renderer=software\n"), std::string::npos) << file;
}

// A line end in a path would add keys of its own: such a path is not taken
// and never written.
TEST_F(Settings, PathsWithControlBytesAreNeverWritten) {
  EXPECT_FALSE(settings_path_ok("/a\nph1.scale=6"));
  EXPECT_FALSE(settings_path_ok("/a\x7f"));
  // The path arrays hold 1024 bytes with the closing zero, so 1023 is the longest path that fits.
  // Bytes above 0x7f pass, which lets UTF-8 names through.
  EXPECT_FALSE(settings_path_ok(std::string(1024, 'a').c_str()));
  EXPECT_TRUE(settings_path_ok(std::string(1023, 'a').c_str()));
  EXPECT_TRUE(settings_path_ok("/discs/Zorvanel (USA) ü.iso"));
  // Written straight into the record, past settings_path_ok, to show that the save does its own
  // check and writes the path as empty.
  snprintf(launcher.set.game[0].disc1, 1024, "/a\nph1.scale=6");
  save_settings();
  std::string text = zt::read_file(launcher.conf_file);
  EXPECT_EQ(text.find("ph1.scale=6"), std::string::npos) << text;
  EXPECT_NE(text.find("ph1.disc1=\n"), std::string::npos) << text;
}

TEST_F(Settings, AFileThatCannotBeWrittenLeavesTheOldOne) {
  save_settings();
  std::string before = zt::read_file(launcher.conf_file);
  launcher.set.fullscreen = 0;
  // A folder under the name of the new file makes opening it fail whatever the user's rights are.
  lp_mkdirs((std::string(launcher.conf_file) + ".new").c_str());  // the new file cannot be opened
  save_settings();
  EXPECT_EQ(zt::read_file(launcher.conf_file), before);
}

// The settings file and the controller file as things that are no file:
// each is passed over at once with a line naming it, the defaults stand,
// and a save afterwards writes a real file in its place only through a
// new file renamed over it.
TEST_F(Settings, SettingsFilesThatAreNoFileArePassedOverAtOnce) {
  for (const zt::HostileCase &c : zt::HOSTILE_CASES) {
    SCOPED_TRACE(c.name);
    const std::string ini = tmp_ / "odd.ini", pad = std::string(launcher.data_dir) + "/controller.txt";
    lp_mkdirs(launcher.data_dir);
    ASSERT_TRUE(zt::make_hostile(ini, c.kind, tmp_ / "outside.ini"));
    ASSERT_TRUE(zt::make_hostile(pad, c.kind, tmp_ / "outside.txt"));
    zt::StderrCapture cap;
    // Only the link to a file outside leads to something readable, so it alone returns 1 and gets
    // no message below.
    EXPECT_EQ(read_ini(ini.c_str(), nullptr), c.kind == zt::Hostile::LinkOut ? 1 : 0);
    // pad_get would otherwise answer from its cache and not touch the odd file.
    pad_forget();
    EXPECT_EQ(pad_get(), 0);
    const std::string err = cap.take();
    if (c.kind != zt::Hostile::LinkOut) {
      EXPECT_NE(err.find("zorvanel-launcher: " + ini + " " + c.said), std::string::npos) << err;
      EXPECT_NE(err.find("zorvanel-launcher: " + pad + " " + c.said), std::string::npos) << err;
    }
    for (const std::string &p : {ini, pad}) {
      // rmdir takes the case where the path is a folder, unlink the others. Both names must be
      // free before the next kind is made.
      if (rmdir(p.c_str()) != 0) unlink(p.c_str());
      unlink((p + ".loop").c_str());
    }
  }
}

// On a full disk and in a read-only folder the settings save says why with
// the path, and the file saved before stays byte for byte.
TEST_F(Settings, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheFileBefore) {
  for (const int fault : {ENOSPC, EROFS}) {
    SCOPED_TRACE(strerror(fault));
    // The body reports through the returned text instead of EXPECT; an empty string means that all
    // its checks held.
    const std::string failures = zt::in_own_mounts([&]() -> std::string {
      const std::string dir = launcher.conf_dir;
      // The small disk has to be mounted before the first save, so that the earlier file lies on
      // it. The read-only mount comes after that save, which could not succeed otherwise.
      if (fault == ENOSPC && !zt::mount_small_tmpfs(dir, 64 << 10)) return "no tmpfs";
      save_settings();
      const std::string before = zt::read_file(launcher.conf_file);
      if (before.empty()) return "nothing saved first";
      if (fault == ENOSPC && !zt::fill_up(dir)) return "the disk did not fill";
      if (fault == EROFS && !zt::mount_read_only(dir)) return "no read-only mount";
      // The second save must differ from the first, or a file that was overwritten would look the
      // same as one left alone.
      launcher.set.fullscreen = !launcher.set.fullscreen;
      zt::StderrCapture cap;
      save_settings();
      const std::string err = cap.take();
      std::string out;
      // The message may name either the settings file or its ".new" file, depending on which step
      // failed.
      if (err.find(std::string("cannot write ") + launcher.conf_file) == std::string::npos &&
          err.find(std::string("cannot write ") + launcher.conf_file + ".new") == std::string::npos)
        out += "no path; ";
      if (err.find(strerror(fault)) == std::string::npos) out += "no reason; ";
      if (zt::read_file(launcher.conf_file) != before) out += "the file before is not whole; ";
      return out.empty() ? out : out + err;
    });
    EXPECT_EQ(failures, "");
  }
}

TEST_F(Settings, OlderSecondGameDiscsFillOnlyRealFiles) {
  // conf_dir's parent holds "zorvanel2-pc/discs".
  zt::write_file(tmp_ / "two.iso", "x");
  // Line one is the first disc and line two the second. The first path does not exist, so disc1
  // stays empty, and the missing one does not shift the other up.
  zt::write_file(tmp_ / "zorvanel2-pc/discs", "/nonexistent/one.iso\r\n" + (tmp_ / "two.iso") + "\r\n");
  zt::write_file(tmp_ / "conf/launcher.ini", "disc=/old/one.iso\n");
  import_old_settings();
  EXPECT_STREQ(game(1).disc1, "");
  EXPECT_EQ(std::string(game(1).disc2), tmp_ / "two.iso");
  EXPECT_STREQ(game(0).disc1, "/old/one.iso");
}

TEST_F(Settings, ControllerFileWords) {
  struct Case {
    const char *text;  // null: no file
    int layout;
  };
  // The word is matched by its beginning, in exact case and from the first byte: "xbox360" is 1
  // and "switchxbox" is 2, while "Switch" and a leading space fall back to 0.
  static const Case cases[] = {
      {nullptr, 0},     {"ps\n", 0},       {"xbox\n", 1},   {"xbox360\n", 1},
      {"Switch\n", 0},  {"switch", 2},     {"switchxbox", 2}, {"  xbox\n", 0},
      {"", 0},
  };
  std::string path = std::string(launcher.data_dir) + "/controller.txt";
  for (const auto &c : cases) {
    unlink(path.c_str());
    if (c.text) zt::write_file(path, c.text);
    pad_forget();
    EXPECT_EQ(pad_get(), c.layout) << (c.text ? c.text : "(none)");
  }
  // pad_set wraps round the three layouts: 3 becomes 0 (ps) and -1 becomes 2 (switch).
  pad_set(2 + 1);
  EXPECT_EQ(zt::read_file(path), "ps\n");
  pad_set(0 - 1);
  EXPECT_EQ(zt::read_file(path), "switch\n");
  EXPECT_EQ(pad_get(), 2);
  zt::write_file(path, "xbox\n");
  EXPECT_EQ(pad_get(), 2);  // cached until forgotten
  pad_forget();
  EXPECT_EQ(pad_get(), 1);
}

TEST_F(Settings, DefaultScaleFromTheDisplayOrThree) {
  // 9 is out of range and is treated like a scale not chosen, while the 5 below is kept.
  launcher.set.game[0].scale = 9;
  default_scale();  // no video: the bounds cannot be read
  EXPECT_EQ(launcher.set.game[0].scale, 3);
  launcher.set.game[0].scale = 5;
  default_scale();
  EXPECT_EQ(launcher.set.game[0].scale, 5);
  // SDL's dummy driver offers a display without a screen, so the bounds can be read from here on.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Rect r;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &r), 0);
  launcher.set.game[0].scale = 0;
  default_scale();
  int h = r.h;
  // The scale follows the display height: 768 gives 2, 1080 gives 3 and 1440 gives 4.
  EXPECT_EQ(launcher.set.game[0].scale, h <= 800 ? 2 : h <= 1200 ? 3 : h <= 1600 ? 4 : h <= 2000 ? 5 : 6);
  // Shuts the video down again, so a later test in the same process finds no display bounds.
  SDL_Quit();
}

// An OpenGL that is a software rasteriser makes software the default of a
// game whose renderer was never chosen; a choice stays.
TEST_F(Settings, DefaultRendererFromWhatTheOpenGlIs) {
  struct Case {
    int probe;  // 1 software GL, 0 graphics card, -1 none to ask
    int before, after;
  };
  // Software is picked only when the probe says 1 and no valid choice exists; with no answer (-1)
  // the default is OpenGL. The 7 in the last row is no valid renderer, so it is replaced like -1.
  static const Case cases[] = {{1, -1, 0}, {0, -1, 1}, {-1, -1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 7, 0}};
  for (const Case &c : cases) {
    gl_probe_set_for_tests(c.probe, c.probe == 1 ? "llvmpipe (LLVM 15.0.6, 256 bits)" : "");
    launcher.set.game[0].renderer = c.before;
    default_renderer();
    EXPECT_EQ(launcher.set.game[0].renderer, c.after) << c.probe << " " << c.before;
  }
  // The probe result outlives a single call, so the made-up one is put back to "none to ask".
  gl_probe_set_for_tests(-1, "");
  struct Name {
    const char *renderer;
    bool software;
  };
  static const Name names[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                               {"softpipe", true},
                               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                               {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                               {"", false}};
  for (const Name &n : names) EXPECT_EQ(gl_renderer_is_software(n.renderer), n.software) << n.renderer;
  EXPECT_FALSE(gl_renderer_is_software(nullptr));
}

// lstat looks at the link itself, where stat would follow it and report the target. A missing path
// gives false.
bool is_link(const std::string &p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST_F(Settings, MigrationsMoveOnceAndLeaveLinks) {
  std::string mods = launcher.mods_root, data = launcher.data_dir;
  zt::write_file(mods + "/Original/movies/A.mp4", "a");
  zt::write_file(mods + "/music/x.flac", "m");
  zt::write_file(mods + "/README.txt", "old readme");
  zt::write_file(data + "/autosave/auto0/save", "s");
  zt::write_file(data + "/mod-options.dat", "123456789");
  zt::StderrCapture first;
  run_migrations();
  std::string log = first.take();
  EXPECT_EQ(zt::read_file(mods + "/ph1/Original/movies/A.mp4"), "a");
  EXPECT_EQ(zt::read_file(mods + "/ph1/music/x.flac"), "m");
  EXPECT_EQ(zt::read_file(mods + "/ph1/README.txt"), "old readme");
  EXPECT_EQ(zt::read_file(data + "/autosaves/ph1/auto0/save"), "s");
  EXPECT_EQ(zt::read_file(data + "/ph1/mod-options.dat"), "123456789");
  for (const char *p : {"/Original", "/music", "/README.txt"}) EXPECT_TRUE(is_link(mods + p)) << p;
  EXPECT_TRUE(is_link(data + "/autosave"));
  EXPECT_TRUE(is_link(data + "/mod-options.dat"));
  EXPECT_NE(log.find("zorvanel-launcher: moved " + data + "/autosave -> " + data + "/autosaves/ph1\n"),
            std::string::npos)
      << log;
  // The old names are links by now, and a second run must leave them alone and print nothing.
  zt::StderrCapture second;
  run_migrations();
  EXPECT_EQ(second.take(), "");
  EXPECT_EQ(zt::read_file(mods + "/Original/movies/A.mp4"), "a");  // through the link
}

TEST_F(Settings, AnExistingFirstGameFolderBlocksTheFlatMove) {
  std::string mods = launcher.mods_root;
  zt::write_file(mods + "/Original/movies/A.mp4", "a");
  // The mere presence of ph1, even empty, marks the move as done, so the flat folders stay where
  // they are.
  lp_mkdirs((mods + "/ph1").c_str());
  zt::StderrCapture cap;
  run_migrations();
  cap.take();
  EXPECT_TRUE(lp_isdir((mods + "/Original").c_str()));
  EXPECT_FALSE(is_link(mods + "/Original"));
  EXPECT_FALSE(zt::path_exists(mods + "/ph1/Original"));
}

TEST_F(Settings, MoveKeepsWhatIsAlreadyAtTheTarget) {
  zt::write_file(tmp_ / "from", "new");
  zt::write_file(tmp_ / "to", "kept");
  // An existing target counts as success: the result is 0 although nothing moved, and both files
  // keep their contents.
  EXPECT_EQ(move_keep_link((tmp_ / "from").c_str(), (tmp_ / "to").c_str()), 0);
  EXPECT_EQ(zt::read_file(tmp_ / "to"), "kept");
  EXPECT_EQ(zt::read_file(tmp_ / "from"), "new");
  zt::StderrCapture cap;
  // The target's parent folder is not created, so this move fails with -1 and a message.
  EXPECT_EQ(move_keep_link((tmp_ / "from").c_str(), (tmp_ / "missing/to").c_str()), -1);
  EXPECT_EQ(cap.take(), "zorvanel-launcher: could not move " + (tmp_ / "from") + " to " + (tmp_ / "missing/to") + "\n");
}

TEST_F(Settings, FirstGameModsFolderAndItsReadme) {
  // setup_mods_folder works in launcher.mods_dir, so that path has to be set first.
  set_mods_dir();
  EXPECT_EQ(std::string(launcher.mods_dir), std::string(launcher.mods_root) + "/ph1");
  setup_mods_folder();
  for (const char *d : {"Original", "Replacements", "Replacements/movies", "Replacements/music", "Replacements/textures"})
    EXPECT_TRUE(lp_isdir((std::string(launcher.mods_dir) + "/" + d).c_str())) << d;
  std::string readme = std::string(launcher.mods_dir) + "/README.txt";
  std::string text = zt::read_file(readme);
  // rfind from position 0 tests for a prefix only.
  EXPECT_EQ(text.rfind("Zorvanel Phasel I (PC port): mods folder (Phasel II uses ../ph2)\n\nOriginal/ ", 0), 0u);
  EXPECT_NE(text.find("               \"replacements\" folder contents; subfolders are fine).\n\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);
  // A readme that exists is kept, so a user's own text survives the next start.
  zt::write_file(readme, "mine");
  setup_mods_folder();
  EXPECT_EQ(zt::read_file(readme), "mine");
}

TEST_F(Settings, SwitchingGoesOnlyToOtherPlayableGames) {
  // Game 2 exists but is not playable and 7 is outside the table; both requests leave the current
  // game as it is.
  switch_game(2);
  EXPECT_EQ(launcher.set.current, 0);
  switch_game(7);
  EXPECT_EQ(launcher.set.current, 0);
  switch_game(1);
  EXPECT_EQ(launcher.set.current, 1);
  // Switching also fills in the new game's scale, which was 0, and refreshes the mods folder and
  // both disc messages.
  EXPECT_EQ(launcher.set.game[1].scale, 3);  // no display here
  EXPECT_EQ(std::string(launcher.mods_dir), std::string(launcher.mods_root) + "/ph2");
  EXPECT_STREQ(launcher.disc_err[0], "Not chosen yet.");
  EXPECT_STREQ(launcher.disc_err[1], "Not chosen yet.");
}

}  // namespace
