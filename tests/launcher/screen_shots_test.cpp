// The real launcher program driven by its input script, its frames saved
// as shots and looked at by colour at the screen's coordinates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "launcher/font.h"
#include "launcher/gl_probe.h"
#include "launcher/launcher_fixture.h"
#include "launcher/shot.h"
#include "launcher/ui.h"
#include "support/addon_pack.h"
#include "support/game_disc.h"
#include "support/xvfb.h"

namespace {

using lt::LauncherProcess;
using lt::near;
using lt::over;
using lt::Picture;
using lt::rgb_of;

class Shots : public testing::Test {
 protected:
  std::vector<Picture> run(const std::string &name, const std::string &script, const std::vector<std::string> &args = {}) {
    const std::string dir = p_.dir(name);
    lp_mkdirs(dir.c_str());
    p_.set_env("ZORV_LAUNCHER_SCRIPT", script);
    p_.set_env("ZORV_LAUNCHER_SHOT_DIR", dir);
    r_ = p_.run(args);
    EXPECT_FALSE(r_.timed_out);
    return lt::shots_in(dir);
  }
  LauncherProcess p_;
  zt::RunResult r_;
};

// First start: the first game's card is current, row 7 is selected and in
// the error colour (no image chosen), Launch is off and sits at 545.
void expect_first_start(const Picture &p) {
  EXPECT_EQ(p.v(64 + 130, 202), rgb_of(col_accent));
  EXPECT_TRUE(near(p.v(64 + 200, 145), over(col_card_current, p.vband(145)), 3)) << p.v(64 + 200, 145);
  EXPECT_EQ(p.v(334 + 120, 145), rgb_of(col_panel));
  EXPECT_EQ(p.v(604 + 120, 142), rgb_of(col_card_unplayable));
  EXPECT_EQ(p.v(66, 508), rgb_of(col_accent));
  EXPECT_TRUE(near(p.v(300, 528), over(col_selection, p.vband(528)), 3)) << p.v(300, 528);
  EXPECT_GT(p.count(rgb_of(col_error), 700, 499, 120, 24), 15);
  EXPECT_GT(p.count(rgb_of(col_secondary), 90, 228, 110, 24), 15);  // "Renderer", not selected
  EXPECT_EQ(p.v(69, 550), rgb_of(col_panel));
  EXPECT_GT(p.count(rgb_of(col_dim), 200, 553, 120, 28), 15);
  EXPECT_EQ(p.count(rgb_of(col_primary), 200, 553, 120, 28), 0);
  EXPECT_EQ(p.v(69, 590 + 27), p.vband(590 + 27));  // no button further down
}

// The second game: its card current, row 8 for disc 2 (amber: not chosen),
// the buttons at 590.
void expect_second_game(const Picture &p) {
  EXPECT_EQ(p.v(334 + 130, 202), rgb_of(col_accent));
  EXPECT_GT(p.count(rgb_of(col_secondary), 90, 543, 150, 24), 15);
  EXPECT_GT(p.count(rgb_of(col_warning), 700, 544, 120, 24), 10);
  EXPECT_GT(p.count(rgb_of(col_error), 700, 499, 120, 24), 10);
  EXPECT_GT(p.count(rgb_of(col_dim), 334 + 180, 162, 64, 18, 30), 5);  // "2 discs"
  EXPECT_EQ(p.v(69, 595), rgb_of(col_panel));
  EXPECT_EQ(p.v(69, 630), rgb_of(col_panel));
  EXPECT_EQ(p.v(69, 550), p.vband(550));
}

TEST_F(Shots, FirstStartWithoutSettings) {
  std::vector<Picture> s = run("shots", "quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].width(), 1024);  // fullscreen on the dummy driver's display
  expect_first_start(s[0]);
  std::string ini = p_.ini();
  EXPECT_NE(ini.find("game=ph1\nfullscreen=1\nph1.renderer=gl\nph1.widescreen=1\nph1.scale=2\n"), std::string::npos)
      << ini;
}

TEST_F(Shots, SoftwareRendererRowIsDimAndSkipped) {
  p_.write_ini("fullscreen=0\nph1.renderer=software\n");
  std::vector<Picture> s = run("shots", "up,up,up,quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].width(), 1280);
  EXPECT_GT(s[0].count(rgb_of(col_dim), 90, 363, 200, 24), 20);
  EXPECT_EQ(s[0].count(rgb_of(col_secondary), 90, 363, 200, 24), 0);
  EXPECT_GT(s[0].count(rgb_of(col_dim), 560, 364, 260, 24), 20);
  EXPECT_EQ(s[0].count(rgb_of(col_primary), 560, 364, 260, 24), 0);
  const int rows[] = {7, 6, 5, 3};  // row 4 is passed over
  const float y[] = {0, 228, 273, 318, 363, 408, 453, 498};
  for (int i = 0; i < 4; ++i)
    for (int row = 1; row <= 7; ++row)
      EXPECT_EQ(s[i].v(66, y[row] + 10) == rgb_of(col_accent), row == rows[i]) << "shot " << i << " row " << row;
}

TEST_F(Shots, SecondGameHasRowEightAndButtonsAt590) {
  p_.write_ini("fullscreen=0\ngame=ph2\n");
  std::vector<Picture> s = run("shots", "quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_EQ(s.size(), 1u);
  expect_second_game(s[0]);
}

// The same screens with a real window system and the accelerated renderer.
TEST_F(Shots, UnderAnXServerAt1280x720) {
  zt::Xvfb x("1280x720x24");
  ASSERT_TRUE(x.up()) << "Xvfb did not start (is scripts/setup.sh run?)";
  p_.set_env("SDL_VIDEODRIVER", "x11");
  p_.set_env("DISPLAY", x.display());
  std::vector<Picture> s = run("first", "quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].width(), 1280);
  EXPECT_EQ(s[0].height(), 720);
  expect_first_start(s[0]);
  p_.write_ini("fullscreen=1\ngame=ph2\n");
  s = run("second", "quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_EQ(s.size(), 1u);
  expect_second_game(s[0]);
}

// Under an X server whose OpenGL is Mesa's software rasteriser (as here, on
// Xvfb) a first start defaults to the software renderer, and OpenGL's help
// says why software is recommended; a graphics card keeps OpenGL.
TEST_F(Shots, ASoftwareOpenGlRecommendsTheSoftwareRenderer) {
  zt::Xvfb x("1280x720x24");
  ASSERT_TRUE(x.up()) << "Xvfb did not start (is scripts/setup.sh run?)";
  // What the launcher will find, asked here the same way.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", x.display().c_str(), 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const int software = gl_probe_software();
  const std::string gl = gl_probe_renderer();
  SDL_Quit();
  unsetenv("SDL_VIDEODRIVER");
  gl_probe_set_for_tests(-1, "");
  ASSERT_NE(software, -1) << "no OpenGL 4.3 on Xvfb";
  p_.set_env("SDL_VIDEODRIVER", "x11");
  p_.set_env("DISPLAY", x.display());
  run("first", "quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  EXPECT_NE(p_.ini().find(std::string("ph1.renderer=") + (software ? "software" : "gl") + "\n"), std::string::npos)
      << gl << "\n" << p_.ini();
  // From row 7 up to the renderer row (row 4 is passed over with software),
  // then OpenGL on it.
  std::vector<Picture> s = run("soft", software ? "up,up,up,up,up,right,quit" : "up,up,up,up,up,up,quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_GE(s.size(), 6u);
  const Picture &row1 = s[5];
  EXPECT_EQ(row1.v(66, 238), rgb_of(col_accent)) << "the renderer row is selected";
  // The recommendation names the GL: a fourth line of help only then.
  EXPECT_EQ(row1.count(rgb_of(col_secondary), 920, 228 + 27 * 3, 300, 20) > 30, software == 1) << gl;
  if (software) {
    EXPECT_GT(s[6].count(rgb_of(col_secondary), 920, 228 + 27 * 3, 300, 20), 30) << "OpenGL's help says why not";
  }
}

// What the X server itself shows, with no window manager to carry out the
// fullscreen flag: the window covers the screen, and the whole picture
// (header, cards, rows, buttons, footer) is in it, letterboxed where the
// screen is not 16:9. Looked at while the launcher runs; the window's close
// button ends it.
TEST_F(Shots, TheWholePictureFillsAScreenWithoutAWindowManager) {
  for (const char *size : {"1280x720", "1920x1080", "1280x1024"}) {
    zt::Xvfb x(std::string(size) + "x24");
    ASSERT_TRUE(x.up()) << "Xvfb did not start (is scripts/setup.sh run?)";
    x.move_pointer(0, 0);  // over no row of the screen
    LauncherProcess p;
    p.set_env("SDL_VIDEODRIVER", "x11");
    p.set_env("DISPLAY", x.display());
    p.set_env("ZORV_LAUNCHER_SCRIPT", "");  // live input: the close below
    zt::ScreenPicture seen;
    int wx = -1, wy = -1, ww = 0, wh = 0;
    long last = 0;
    int ticks = 0;
    zt::RunOptions::Signal shown("", 0, 0);
    // Every 250 ms a look at the screen, until the first start is there in
    // full (or 12 s have passed).
    shown.ready = [&](const std::string &) {
      if (++ticks - last < 5) return false;
      last = ticks;
      seen = x.screen();
      const Picture pic = Picture::from_pixels(seen.w, seen.h, seen.px);
      // The bars are part of the picture: on a loaded machine a look can
      // come between the canvas drawn at the new size and the bars.
      const bool bars = pic.oy() == 0 || (pic.at(10, 5) == pic.band(5) &&
                                          pic.at(10, pic.height() - 5) == pic.band(pic.height() - 5));
      const bool whole = pic.v(64 + 130, 202) == rgb_of(col_accent) && pic.v(600, 656) == rgb_of(col_chip) &&
                         pic.v(604 + 120, 142) == rgb_of(col_card_unplayable) && bars;
      x.window_geometry("Zorvanel", &wx, &wy, &ww, &wh);
      return whole || ticks > 240;
    };
    shown.act = [&] { x.close_windows("Zorvanel"); };
    zt::RunResult r = p.run_with({}, {shown});
    ASSERT_FALSE(r.timed_out) << size;
    EXPECT_EQ(r.exit_code, 0) << size << "\n" << r.err;
    const Picture pic = Picture::from_pixels(seen.w, seen.h, seen.px);
    ASSERT_FALSE(pic.empty()) << size;
    SCOPED_TRACE(size);
    // Fullscreen (the first start's setting) covers the screen.
    EXPECT_EQ(wx, 0);
    EXPECT_EQ(wy, 0);
    EXPECT_EQ(ww, seen.w);
    EXPECT_EQ(wh, seen.h);
    // The first start (the pointer, which SDL puts in the window's middle,
    // may have picked a row).
    EXPECT_EQ(pic.v(64 + 130, 202), rgb_of(col_accent));
    EXPECT_EQ(pic.v(334 + 120, 145), rgb_of(col_panel));
    EXPECT_EQ(pic.v(604 + 120, 142), rgb_of(col_card_unplayable));
    EXPECT_GT(pic.count(rgb_of(col_error), 700, 499, 120, 24), 15);  // "Choose…"
    EXPECT_GT(pic.count(rgb_of(col_dim), 200, 553, 120, 28), 15);    // Launch, off
    EXPECT_GT(pic.count(rgb_of(col_secondary), 920, 228, 300, 60), 100);  // the help column
    // The footer's line runs across the canvas, the footer hints sit at its right end.
    EXPECT_EQ(pic.v(2, 656), rgb_of(col_chip));
    EXPECT_EQ(pic.v(1277, 656), rgb_of(col_chip));
    EXPECT_GT(pic.count(rgb_of(col_secondary), 1120, 672, 100, 26), 30);  // "Quit"
    EXPECT_GT(pic.count(rgb_of(col_primary), 72, 44, 280, 54), 500);     // "ZORVANEL"
    // Bars above and below where the screen is taller than 16:9: the
    // background's bands, never black.
    if (pic.oy() > 0) {
      EXPECT_EQ(pic.at(10, 5), pic.band(5));
      EXPECT_EQ(pic.at(10, pic.height() - 5), pic.band(pic.height() - 5));
    }
  }
}

// Changes made on the screen reach davozov.ini and controller.txt, and the
// next start shows them.
TEST_F(Shots, SettingsRoundTrip) {
  // From row 7: scale up on row 4, widescreen off on row 3, software on row 1,
  // down to the controller (row 4 now skipped), Xbox, up to the cards, the
  // second game.
  std::vector<Picture> s = run("one", "up,up,up,right,up,ok,up,up,ok,down,down,down,right,up,up,up,up,right,quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  std::string ini = p_.ini();
  EXPECT_NE(ini.find("game=ph2\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ph1.renderer=software\nph1.widescreen=0\nph1.scale=3\n"), std::string::npos) << ini;
  EXPECT_EQ(zt::read_file(p_.data() + "/controller.txt"), "xbox\n");

  s = run("two", "up,up,up,up,up,up,up,left,quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[0].v(334 + 130, 202), rgb_of(col_accent));  // the second game is current
  const Picture &p = s[8];  // the first game again, the cards selected
  EXPECT_EQ(p.v(64 + 130, 170), rgb_of(col_accent));
  EXPECT_GT(p.count(rgb_of(col_dim), 90, 363, 200, 24), 20);  // software: row 4 off
  // The values' widths show in where their left arrows stand.
  struct Row {
    float y;
    const char *now, *before;
  };
  const Row rows[] = {{228, "Software (processor)", "OpenGL (graphics card)"},
                      {318, "Off  (4:3)", "On  (16:9)"},
                      {408, "Xbox", "PlayStation"}};
  for (const Row &r : rows) {
    const float now = 792 - text_w(r.now, face_regular, 23) - 22, before = 792 - text_w(r.before, face_regular, 23) - 22;
    ASSERT_GT(std::abs(now - before), 4) << r.now;
    EXPECT_EQ(p.v(now, r.y + 17), rgb_of(col_dim)) << r.now;
    EXPECT_NE(p.v(before, r.y + 17), rgb_of(col_dim)) << r.now;
  }
}

TEST_F(Shots, AGameThatIsNotBuiltYetGetsAMessage) {
  const std::string disc = zt::game_disc_image(zt::game2_disc(1));
  p_.write_ini("fullscreen=0\ngame=ph2\nph2.disc1=" + disc + "\n");
  unlink((p_.bin() + "/zorvanel2").c_str());
  std::vector<Picture> s = run("shots", "ok,wait,ok,quit");  // Launch is selected at the start
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  EXPECT_EQ(r_.out, "");
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].v(69, 595), rgb_of(col_accent));  // Launch, selected and possible
  for (int i : {1, 2}) {
    EXPECT_GT(s[i].count(rgb_of(col_warning), 72, 170, 500, 24), 50) << i;
    EXPECT_EQ(s[i].v(69, 595), s[i].vband(595)) << i;
  }
  EXPECT_EQ(s[3].v(69, 595), rgb_of(col_accent));  // back on the settings screen
}

TEST_F(Shots, LaunchClosesTheWindowAndBecomesTheGame) {
  const std::string disc = zt::game_disc_image(lt::ph1_disc());
  p_.write_ini("fullscreen=0\nph1.disc1=" + disc + "\n");
  const std::string mods = p_.data() + "/mods/ph1/Original/";
  for (const auto &n : lt::ph1_movies()) zt::write_file(mods + "movies/" + n + ".mp4", "m");
  for (const auto &n : lt::ph1_music()) zt::write_file(mods + "music/" + n + ".ogg", "s");
  std::vector<Picture> s = run("shots", "right,left,ok");  // Quit, Launch, go
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  lt::Started g = lt::parse_started(r_.out);
  EXPECT_EQ(g.args, std::vector<std::string>{p_.bin() + "/zorvanel1"});
  EXPECT_EQ(g.pid, r_.pid);
  EXPECT_EQ(g.get("ZORV_ISO"), disc);
  EXPECT_EQ(g.fds, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(s.size(), 4u);
  // The loose files of a new image are copied first, under a header alone.
  EXPECT_GT(s[0].count(rgb_of(col_secondary), 74, 108, 300, 21), 30);
  EXPECT_EQ(s[0].v(334 + 120, 145), s[0].vband(145));
  EXPECT_EQ(s[1].v(69, 560), rgb_of(col_accent));  // Launch selected: everything is ready
  EXPECT_EQ(s[2].v(479, 560), rgb_of(col_destructive));  // Quit selected on the way
}

// Confirm on the add-ons row and on the disc row opens their screens, and
// back returns to the settings with the row still selected.
TEST_F(Shots, TheAddOnsRowAndTheDiscRowOpenTheirScreens) {
  p_.write_ini("fullscreen=0\n");
  std::vector<Picture> s = run("shots", "up,ok,back,down,ok,back,quit");
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[1].v(66, 463), rgb_of(col_accent));  // row 6
  EXPECT_EQ(s[2].v(66, 170), rgb_of(col_accent));  // the add-ons list, its first row selected
  EXPECT_GT(s[2].count(rgb_of(col_accent), 90, 160, 300, 24), 60);
  EXPECT_EQ(s[3].v(66, 463), rgb_of(col_accent));  // back on row 6
  EXPECT_EQ(s[4].v(66, 508), rgb_of(col_accent));  // row 7
  EXPECT_EQ(s[5].v(334 + 120, 145), s[5].vband(145));  // looking for images: the header alone
  EXPECT_EQ(s[6].v(66, 250), rgb_of(col_accent));  // the chooser's first row
  EXPECT_EQ(s[7].v(66, 508), rgb_of(col_accent));
}

// A pack named on the command line opens the install dialog before the
// settings screen; closing the window there ends the launcher.
TEST_F(Shots, APackOnTheCommandLineOpensTheDialogFirst) {
  const std::string pack = p_.dir("packs/Cmd Line.zip");
  ASSERT_TRUE(zt::make_pack(pack, {{"music/a.ogg", "a"}}));
  p_.write_ini("fullscreen=0\n");
  std::vector<Picture> s = run("one", "back,quit", {pack});
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_GT(s[0].count(rgb_of(col_secondary), 72, 170, 200, 24), 40);  // reading it
  EXPECT_GT(s[1].count(rgb_of(col_primary), 72, 150, 200, 30), 60);    // its name
  EXPECT_EQ(s[2].v(66, 508), rgb_of(col_accent));                      // the settings screen
  s = run("two", "quit", {pack});
  ASSERT_EQ(r_.exit_code, 0) << r_.err;
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(r_.out, "");  // no game started
}

}  // namespace
