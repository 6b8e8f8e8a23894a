// zorvanel2 booted headless on the second game's demo disc: its first log
// line, the IOP reboot, the eight IOP modules with their argument blocks,
// the sound module running on the IOP interpreter and set up by the sound
// front end, the system sound bank, the least logos, the title's "Press
// START" read back from its picture, START into the first scene (its
// resource script applied, its image and library read, linked and started;
// its picture is the scene stretch's own test), the soft-reset chord back
// to the title, the title's frames paced at two vertical blanks; the same
// start without the sound module, and without a disc image.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "support/capture.h"
#include "support/game_disc.h"
#include "support/hostile_files.h"
#include "support/iso.h"
#include "support/korg_module.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"
#include "zorvanel2_rig.h"

namespace {

#define FIRST_LINE_TEXT "Zorvanel Phasel II PC port (step 2 build): platform layer up, game main() next\n"
const char FIRST_LINE[] = "[pc] " FIRST_LINE_TEXT;

// Rows of the title's menu and its quit line (y 288 to 372 and their height).
constexpr int LINE_TOP = 280, LINE_BOTTOM = 400;

// The shot is 512 x 448, the title's background behind it (its sky at the
// top, its ground at the bottom) and, beside the menu's band, no pixel of
// the text's light grey or white; the band holds text. What the band reads
// by OCR, lower-cased.
std::string line_on_title_picture(const std::string &path) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  EXPECT_EQ(p.w, 512) << path;
  EXPECT_EQ(p.h, 448) << path;
  if (p.w != 512 || p.h != 448) return "";
  size_t wrong = 0, inked = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const u8 *c = p.at(x, y);
      const bool text = std::min({c[0], c[1], c[2]}) >= 0xB0;
      if (y >= LINE_TOP && y < LINE_BOTTOM)
        inked += text;
      else
        wrong += text;
    }
  EXPECT_EQ(wrong, 0u) << path << ": text beside the line";
  EXPECT_GT(inked, 300u) << path << ": no line drawn";
  const zorvanel2_rig::TitleBackground bg = zorvanel2_rig::title_background(p);
  EXPECT_EQ(bg.sky.y0, 0) << path << ": the title's sky at the top";
  EXPECT_EQ(bg.ground.y1, 447) << path << ": its ground at the bottom";
  return zt::ocr_plain(zt::ocr_text(p, {0, LINE_TOP - 10, 512, LINE_BOTTOM + 10}));
}

// The "@ms/vsync" prefixes of the timing log's "title: frame" lines: each
// frame step waits for at least two vertical blanks.
std::vector<long> frame_vsyncs(const std::string &err) {
  std::vector<long> v;
  size_t at = 0;
  while ((at = err.find("] @", at)) != std::string::npos) {
    const size_t slash = err.find('/', at), sp = err.find(' ', at + 3);
    if (slash != std::string::npos && slash < sp && err.compare(sp, 14, " title: frame ") == 0)
      v.push_back(std::stol(err.substr(slash + 1, sp - slash - 1)));
    at += 3;
  }
  return v;
}

// The fill's line for each `disc_piece` row of the demo disc's tables file.
std::vector<std::string> placed_piece_lines() {
  std::vector<std::string> lines;
  for (const zt::IsoFile &f : zt::game2_disc(1).extra) {
    if (f.path != "ZORVTEST.TBL") continue;
    std::istringstream in(f.data);
    for (std::string line; std::getline(in, line);) {
      std::istringstream w(line);
      std::string table, id, name, file, offset, length;
      if (!(w >> table >> id >> name >> file >> offset >> length) || table != "disc_piece") continue;
      lines.push_back(" disc pieces: " + name + " from " + file + " at " + offset + ", " + length +
                      " bytes (the disc's ZORVTEST.TBL)\n");
    }
  }
  return lines;
}

// One boot of the main road's first stretch: the start, the title, a new
// game's first scene, the soft reset and the title again.
TEST(Zorvanel2, BootsToTheTitleStartsTheFirstSceneAndTheSoftResetBringsTheTitleBack) {
  using namespace zorvanel2_rig;
  Game g;
  g.o.env.push_back({"ZORV_PC_TRACE", "1"});     // the module loads show their arguments
  g.o.env.push_back({"ZORV_PC_KORG_LOG", "1"});  // and the sound module its calls
  g.o.env.push_back({"ZORV_PC_LOG_CAM", "1"});   // the studios' main camera once a second
  const zt::Presses k{g.control};
  const std::string waiting = "title: waiting for START\n", scene = "field: scene 7001 starts\n";
  const std::string started = " main thread started\n";
  std::vector<zt::RunOptions::Signal> s;
  // The start's fade to white and back, shot at its lines.
  const char *fade_lines[][2] = {{"out0", "main: fade out starts\n"},
                                 {"out1", "main: fade out half way\n"},
                                 {"out2", "main: fade out ends\n"},
                                 {"in1", "main: fade in half way\n"},
                                 {"in2", "main: fade in ends\n"}};
  for (const auto &f : fade_lines)
    for (const auto &x : k.shot(f[0], g.shot(f[0]), f[1])) s.push_back(x);
  // The title's second second of frames (for their pacing), its picture.
  s.push_back(zt::RunOptions::Signal("title: frame 120\n", 0, 0));
  for (const auto &x : k.shot_later("title", g.shot("title"))) s.push_back(x);
  // R1 zooms the free camera out until its line says so.
  s.push_back(until(k, "R1", " fov 0.7"));
  s.push_back(new_game(k, started));
  s.push_back(until(k, "L1+L2+R1+R2+SELECT+START", waiting, 2));
  // The title again once its menu has faded in.
  for (const auto &x : k.shot("again", g.shot("again"), "title: menu shown, cursor 0\n", 2)) s.push_back(x);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  EXPECT_EQ(zt::occurrences(r.err, FIRST_LINE_TEXT), 1u) << r.err;
  EXPECT_EQ(r.err.find("starting without a disc"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("program image"), std::string::npos) << r.err;
  // The renderer's microprogram images and size records, placed by the
  // disc's own rows, before the game's first line.
  const std::vector<std::string> pieces = placed_piece_lines();
  EXPECT_GE(pieces.size(), 10u);
  for (const std::string &piece : pieces) {
    const size_t at = r.err.find(piece);
    ASSERT_NE(at, std::string::npos) << piece << r.err;
    EXPECT_LT(at, r.err.find(FIRST_LINE_TEXT)) << piece << r.err;
  }
  EXPECT_EQ(r.err.find("left empty"), std::string::npos) << r.err;
  // Card 1 listed at the start: an empty card folder, and the start goes on.
  EXPECT_EQ(zt::occurrences(r.err, " main: memory card 1 holds no saves (0 entries)\n"), 1u) << r.err;
  // In order: the first line, the IOP reboot and sync, the modules (each
  // argument block with its length up to its last string's end), the
  // engine's start, the system bank, the logos, the title, the scene.
  // The main camera from the studios' set-up, said once a second at its
  // start-up place; R1 at the title widens its field of view.
  const size_t first_cam =
      r.err.find(" camera: studio 0 eye (0.000, 1.000, 4.000) angles (0.0000, 0.0000, 0.0000) fov 0.6981\n");
  ASSERT_NE(first_cam, std::string::npos) << r.err;
  const size_t read = r.err.find(" control: R1 read (press ");
  ASSERT_NE(read, std::string::npos) << r.err;
  EXPECT_LT(first_cam, read) << r.err;
  EXPECT_GE(zt::times_said(r.err, " camera: studio 0 eye ("), 3u) << r.err;
  // Read up to the field's start, whose studio set-up puts the cameras back.
  const size_t field = r.err.find(" field: scene 7001 starts", read);
  ASSERT_NE(field, std::string::npos) << r.err;
  float fov = 0;
  for (size_t at = read; (at = r.err.find(" fov ", at + 1)) < field;) fov = std::stof(r.err.substr(at + 5));
  EXPECT_GT(fov, 0.70f) << "R1 zoomed out" << r.err;
  EXPECT_NE(r.err.find(" fov 0.6981\n", field), std::string::npos) << "the field's cameras from their start" << r.err;
  EXPECT_LT(fov, 1.2f) << r.err;

  const std::vector<std::string> lines = {
      FIRST_LINE_TEXT,
      "sif: sceSifRebootIop\n",
      "sif: sceSifSyncIop\n",
      "sceSifLoadModule(cdrom0:\\IOP\\SIO2MAN.IRX;1)\n",
      "sceSifLoadModule(cdrom0:\\IOP\\MCMAN.IRX;1)\n",
      "sceSifLoadModule(cdrom0:\\IOP\\MCSERV.IRX;1)\n",
      "sceSifLoadModule(cdrom0:\\IOP\\PADMAN.IRX;1)\n",
      "sceSifLoadModule(cdrom0:\\IOP\\CDVDSTM.IRX;1)\n",
      "sceSifLoadModule(cdrom0:\\IOP\\LIBSD.IRX;1)\n",
      "sceSifLoadModule(cdrom0:\\IOP\\CRI_ADXI.IRX;1)\n",
      "sceSifLoadModule: 10 argument bytes: spucore=1 \n",
      "sceSifLoadModule(cdrom0:\\IOP\\KORGIVAG.IRX;1)\n",
      "sceSifLoadModule: 45 argument bytes: vag=256 key=256 prg=64 sbf=128 seq=64 ply=16 \n",
      // The archive directories at WorkEnd, then WorkEnd past them.
      // The first directory's size follows the demo disc's contents; where
      // it is loaded does not.
      " zgl: zorvanel.00: its directory of ", " sectors is loaded at 0xb00000\n",
      " zgl: zorvanel.10: its directory of 1 sectors is loaded at 0xb1a800\n",
      " zgl: the archive directories end at WorkEnd 0xb1c000\n",
      // The sound front end's set-up of the module.
      "korg: rpc 0a (161, 0, 0, 0)\n",
      "korg: rpc 00 (0, 0, 0, 0)\n",
      "korg: rpc 07 (256, 0, 0, 0)\n",
      "korg: rpc 24 (1, 0, 127, 0)\n",
      "korg: rpc 24 (4, 15, 127, 0)\n",
      "korg: rpc 0d (3, 127, 0, 0)\n",
      " font: font1.us loaded (493568 bytes)\n",
      // The system sound effects: the bank's samples, then its program.
      " main: system sound bank SYS_SE in slot 1: 20480\n",
      " title: card check: slot 1 state 1, 8000 KiB free, 0 saves; slot 2 state 0, -10 KiB free, 0 saves: passed\n",
      waiting,
      " title: menu shown, cursor 0\n",
      " title: frame 60\n",
      " title: frame 120\n",
      " title: chose 0\n",
      " title: TitleGameInit: next scene 7001\n",
      " config: the configuration screen opens\n",
      " config: settings confirmed: language ",
      " main: title result 0x09a80200\n",
      " overlay OV01\n",
      // The field's arena, its map data buffer and the common motion below
      // the three player slots.
      " res: arena at 0x1000000, 16777216 bytes, 128 blocks\n",
      " res: player slot 0 at 0x1014040, 810944 bytes\n",
      " res: player slot 1 at 0x10da040, 810944 bytes\n",
      " res: player slot 2 at 0x11a0040, 810944 bytes\n",
      scene,
      // The scene's resource script read, parsed and applied, its image
      // and library read, linked and started.
      " res: scene 7001: 9 entries, 0 blocks to free\n",
      " sound: scene music harbour at volume 255\n",
      " res: scene 7001: script read, 9 entries applied, 0 blocks freed\n",
      " field: scene 7001: cf\\sc7001.sb (",
      " bytes) and cf\\en\\sc7001.sbl (",
      started,
      " field: soft reset: back to the title\n",
      " overlay OV02\n",
      waiting,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The module starts on its own thread: before the first call binds it,
  // wherever that falls among the disc's lines.
  const size_t running = r.err.find("korg: KORGIVAG.IRX running on the IOP interpreter (");
  ASSERT_NE(running, std::string::npos) << r.err;
  EXPECT_LT(running, r.err.find("korg: rpc 0a (161, 0, 0, 0)\n")) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "sceSifLoadModule("), 8u) << r.err;
  EXPECT_EQ(r.err.find("did not load"), std::string::npos) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "sif: sceSifRebootIop\n"), 1u) << r.err;  // it took one try
  // Nothing of the first game's sound driver starts; the module's threads
  // run without a fault.
  EXPECT_EQ(r.err.find("iop: sound driver"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("faulted"), std::string::npos) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "korg: KORGIVAG.IRX running"), 1u) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "korg: rpc 24 ("), 32u) << "both units' 16 channels" << r.err;
  EXPECT_EQ(r.out.find("Failed to bind"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("SYS_SE.prj is not on the disc"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("common motion 0x30041 is not loaded"), std::string::npos) << "read from the disc's rows" << r.err;
  // The logos once, the new game's scene once; the title twice.
  EXPECT_EQ(zt::occurrences(r.err, " title: card check: slot 1 state"), 1u) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, scene), 1u) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, waiting), 2u) << r.err;
  EXPECT_EQ(r.err.find("font: the font file holds no"), std::string::npos) << r.err;

  // The title's frames at least two blanks apart.
  const std::vector<long> vs = frame_vsyncs(r.err);
  ASSERT_GE(vs.size(), 2u) << r.err;
  // A line's blank count is read as it is written, which a busy host can
  // hold up past the next blank: one blank of slack on each span.
  for (size_t k = 1; k < vs.size(); ++k)
    EXPECT_GE(vs[k] - vs[k - 1], 2 * 60 - 1) << "title frames " << k << r.err;

  // What a person sees: the title's words over its background, and the
  // title back after the chord.
  // Each fade shot one level over the whole picture (a shot comes a few
  // frames after its line): the clear colour, half way, white, half way,
  // the clear colour again.
  const struct {
    const char *name;
    int least, most;
  } levels[] = {{"out0", 0, 48}, {"out1", 100, 160}, {"out2", 205, 255}, {"in1", 100, 160}, {"in2", 0, 0}};
  for (const auto &l : levels) {
    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(g.shot(l.name), &p)) << l.name;
    const u8 *first = p.at(0, 0);
    EXPECT_GE(first[0], l.least) << l.name;
    EXPECT_LE(first[0], l.most) << l.name;
    size_t other = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        for (int c = 0; c < 3; ++c) other += std::abs(p.at(x, y)[c] - first[0]) > 2;
    EXPECT_EQ(other, 0u) << l.name << ": one level in every pixel";
  }
  const std::string title = line_on_title_picture(g.shot("title"));
  EXPECT_NE(title.find("new game"), std::string::npos) << "read: " << title;
  EXPECT_NE(title.find("quit game"), std::string::npos) << "read: " << title;
  const std::string again = line_on_title_picture(g.shot("again"));
  EXPECT_NE(again.find("new game"), std::string::npos) << "read: " << again;
  EXPECT_EQ(again.find("scene"), std::string::npos) << "read: " << again;
}

// The OpenGL renderer headless under Xvfb: the title's picture comes back
// from the GPU's memory into the screenshot.
TEST(Zorvanel2, TheOpenGlRendererPresentsTheTitle) {
  if (!zt::Xvfb::installed()) GTEST_SKIP() << "no Xvfb";
  zt::Xvfb x;
  ASSERT_TRUE(x.up());
  zorvanel2_rig::Game g(zt::game2_disc(1));
  g.o.env.push_back({"ZORV_PC_RENDERER", "gl"});
  g.o.env.push_back({"ZORV_PC_HEADLESS", "1"});
  g.o.env.push_back({"SDL_VIDEODRIVER", "x11"});
  g.o.env.push_back({"DISPLAY", x.display()});
  const zt::Presses k{g.control};
  std::vector<zt::RunOptions::Signal> s = {zt::RunOptions::Signal(" title: menu shown, cursor 0\n", 0, 0)};
  for (const auto &v : k.shot_later("title", g.shot("title"))) s.push_back(v);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_NE(r.err.find(" gsgl: "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("falling back"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("no OpenGL context"), std::string::npos) << r.err;
  line_on_title_picture(g.shot("title"));
}

// A disc without the sound module, without its second archive and without
// its tables file: each is said and the start goes on.
TEST(Zorvanel2, WithoutTheSoundModuleSaysSoAndGoesOn) {
  zt::GameDisc disc = zt::game2_disc(1);
  disc.iop_modules.pop_back();  // KORGIVAG.IRX
  ASSERT_EQ(disc.archives.back().first, "ZORVANEL.10");
  disc.archives.pop_back();
  const size_t extras = disc.extra.size();
  disc.extra.erase(std::remove_if(disc.extra.begin(), disc.extra.end(),
                                  [](const zt::IsoFile &f) { return f.path == "ZORVTEST.TBL"; }),
                   disc.extra.end());
  ASSERT_EQ(disc.extra.size() + 1, extras);
  const std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  zt::TempDir card;
  // The second game's saves 03 and 11 (the newer) beside names that are no
  // saves: the start lists the two.
  const struct {
    const char *name;
    time_t mtime;
  } folders[] = {{"BASLUS-97205Zorv203", 1700000000},
                 {"BASLUS-97205Zorv211", 1700050000},
                 {"BASLUS-97205Zorv2x9", 1800000000},
                 {"BASLUS-97103Zorv04", 1800000000}};
  for (const auto &f : folders) {
    const std::string path = card / f.name;
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    struct timeval tv[2] = {{f.mtime, 0}, {f.mtime, 0}};
    ASSERT_EQ(utimes(path.c_str(), tv), 0);
  }
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image}, {"ZORV_SAVE_DIR", card.path()}};
  o.signals = {{"[pc] title: waiting for START\n", 0, SIGTERM}};
  o.timeout_ms = 120000;
  auto r = zt::run(zt::program("zorvanel2"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 128 + SIGTERM) << r.err;
  EXPECT_EQ(zt::missing_in_order(r.err, {"[pc] main: memory card 1 holds saves 03 11 (newest 11)\n",
                                         "[pc] title: waiting for START\n"}),
            "")
      << r.err;
  const size_t missing = r.err.find(
      "[pc] korg: IOP\\KORGIVAG.IRX not found on the disc; sound effects and sequenced music are off\n");
  ASSERT_NE(missing, std::string::npos) << r.err;
  EXPECT_NE(r.out.find("[EE] Failed to bind KORG IOP Sound Driver.\n"), std::string::npos) << r.out;
  const size_t bank = r.err.find("[pc] main: system sound bank SYS_SE in slot 1: ");
  ASSERT_NE(bank, std::string::npos) << r.err;
  EXPECT_LT(missing, bank);
  EXPECT_LT(bank, r.err.find("[pc] title: waiting for START\n")) << "and the start goes on";
  const std::vector<std::string> archives = {
      "[pc] zgl: the disc has no zorvanel.10: zorvanel.20 is read in its place\n",
      "[pc] zgl: the disc has no zorvanel.20 either: the second archive is left out\n",
      "[pc] zgl: zorvanel.00: its directory of ", " sectors is loaded at 0xb00000\n",
      "[pc] zgl: the archive directories end at WorkEnd 0xb1c000\n",
      "[pc] title: waiting for START\n",
  };
  EXPECT_EQ(zt::missing_in_order(r.err, archives), "") << r.err;
  EXPECT_EQ(r.err.find("zgl: zorvanel.10:"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("running on the IOP interpreter"), std::string::npos) << r.err;
  // The pieces the tables file would place are left empty, and the start
  // goes on to the title's frames.
  const size_t empty = r.err.find(" left empty (this disc does not place them)\n");
  ASSERT_NE(empty, std::string::npos) << r.err;
  EXPECT_LT(empty, r.err.find("[pc] title: waiting for START\n")) << r.err;
  EXPECT_EQ(r.err.find("disc pieces: zgl"), std::string::npos) << r.err;
  // Without the microprograms' images the renderer says once that models
  // are not drawn, and the frames go on.
  const std::string no_images = "[pc] pxy: no VU1 program images: models are not drawn\n";
  EXPECT_EQ(zt::times_said(r.err, no_images), 1u) << r.err;
  EXPECT_LT(r.err.find(no_images), r.err.find("[pc] title: waiting for START\n")) << r.err;
}

TEST(Zorvanel2, WithoutADiscImageSaysSoAndStarts) {
  zt::TempDir cwd, card;  // no game/disc.iso there
  zt::RunOptions o;
  o.cwd = cwd.path();
  o.env = {{"ZORV_SAVE_DIR", card.path()}};
  o.signals = {{"[pc] title: waiting for START\n", 0, SIGTERM}};
  o.timeout_ms = 120000;
  auto r = zt::run(zt::program("zorvanel2"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 128 + SIGTERM) << r.err;
  const size_t said =
      r.err.find("[pc] cannot open the disc image (disc image: none: set ZORV_ISO): starting without a disc\n");
  ASSERT_NE(said, std::string::npos) << r.err;
  EXPECT_LT(said, r.err.find(FIRST_LINE)) << r.err;
  EXPECT_NE(r.err.find("[pc] sceSifLoadModule(cdrom0:\\IOP\\KORGIVAG.IRX;1)\n"), std::string::npos) << r.err;
}

// Its window is titled with its own game's name, as its first line is.
TEST(Zorvanel2, TheWindowTitleNamesPhaselII) {
  if (!zt::Xvfb::installed()) GTEST_SKIP() << "no Xvfb";
  zt::Xvfb x;
  ASSERT_TRUE(x.up());
  const std::string image = zt::game_disc_image(zt::game2_disc(1));
  ASSERT_FALSE(image.empty());
  zt::TempDir card;
  bool titled = false, first_titled = false;
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image},        {"ZORV_SAVE_DIR", card.path()}, {"ZORV_PC_HEADLESS", "0"},
           {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x.display()},       {"ZORV_PC_SCALE", "1"}};
  zt::RunOptions::Signal look("[pc] title: waiting for START\n", 0, SIGTERM);
  look.ready = [&](const std::string &) {
    int wx, wy, ww, wh;
    titled = x.window_geometry("Zorvanel Phasel II", &wx, &wy, &ww, &wh);
    first_titled = x.window_geometry("Zorvanel Phasel I", &wx, &wy, &ww, &wh);
    return titled || first_titled;
  };
  o.signals = {look};
  o.timeout_ms = 120000;  // a hang guard: without a titled window it comes
  auto r = zt::run(zt::program("zorvanel2"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_TRUE(titled) << r.err;
  EXPECT_FALSE(first_titled) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, FIRST_LINE), 1u) << r.err;
}

struct NotItsDisc {
  const char *what;
  std::string image;
  std::string message;
};

// Given a disc that is not its game's, it says what the disc is and ends
// with code 3, before any frame.
TEST(Zorvanel2, OnADiscThatIsNotItsOwnItSaysWhatItIsAndEnds) {
  zt::TempDir folder, card;
  const NotItsDisc cases[] = {
      {"the first game's disc", zt::game_disc_image(zt::GameDisc{}),
       "SLUS_972.05 is missing from the disc image: this is the disc of Phasel I"},
      {"an image of no game", zt::iso_image({{"README.TXT", "hello", ""}}),
       "SLUS_972.05 is missing from the disc image: this is no disc of Phasel II"},
      {"a folder", folder.path(), "the disc image is a folder, not a file"},
  };
  for (const NotItsDisc &c : cases) {
    ASSERT_FALSE(c.image.empty()) << c.what;
    zt::RunOptions o;
    o.env = {{"ZORV_ISO", c.image}, {"ZORV_SAVE_DIR", card.path()}};
    o.timeout_ms = 120000;  // a hang guard
    auto r = zt::run(zt::program("zorvanel2"), o);
    ASSERT_FALSE(r.timed_out) << c.what << "\n" << r.err;
    EXPECT_EQ(r.exit_code, 3) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find("zorvanel: " + c.message + "\n  (disc image: " + c.image + ")\n"), std::string::npos)
        << c.what << "\n" << r.err;
    EXPECT_EQ(r.err.find("title: waiting"), std::string::npos) << c.what << "\n" << r.err;
  }
}

// A disc image named that is no file (a socket here) ends the start at
// once with its reason and code 3, as the first program's does.
TEST(Zorvanel2, ADiscImageThatIsNoFileEndsTheStartWithItsReason) {
  zt::TempDir cwd, card;
  const std::string socket = cwd / "disc.sock";
  ASSERT_TRUE(zt::make_hostile(socket, zt::Hostile::Socket));
  zt::RunOptions o;
  o.cwd = cwd.path();
  o.env = {{"ZORV_ISO", socket}, {"ZORV_SAVE_DIR", card.path()}};
  o.timeout_ms = 120000;  // a hang guard
  auto r = zt::run(zt::program("zorvanel2"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, PC_EXIT_FATAL) << r.err;
  EXPECT_NE(r.err.find("zorvanel: the disc image is a socket, not a file or a block device\n  (disc image: " + socket +
                       ")\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find(FIRST_LINE), std::string::npos) << r.err;
}

// The first look-up of a disc file's name (asked here through the control
// file) builds the table of disc 1's names, once.
TEST(Zorvanel2, NamesDiscFilesBySectorFromTheFirstLookUp) {
  const zt::GameDisc disc = zt::game2_disc(1);
  const std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  const std::string bytes = zt::read_file(image);
  const std::vector<zt::DiscName> names = zt::game_disc_names(disc, bytes);
  const zt::IsoRecord korg = zt::iso_record(bytes, "IOP/KORGIVAG.IRX"), boot = zt::iso_record(bytes, "SLUS_972.05");
  ASSERT_TRUE(korg.found && boot.found);
  ASSERT_GT(boot.size, 2048u);  // a sector inside it begins no file
  zt::DiscName entry;
  for (const zt::DiscName &n : names)
    if (n.name == "SE\\C\\D\\SE0002.VAG") entry = n;
  ASSERT_FALSE(entry.name.empty());
  zt::TempDir dir, card;
  const std::string control = dir / "control";
  ASSERT_TRUE(zt::write_file(control, "name " + std::to_string(korg.sector) + "\nname " +
                                          std::to_string(entry.sector) + "\nname " + std::to_string(boot.sector + 1) +
                                          "\n"));
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image}, {"ZORV_SAVE_DIR", card.path()}, {"ZORV_PC_CONTROL", control}};
  o.signals = {{"[pc] control: no file begins at sector", 0, SIGTERM}};
  o.timeout_ms = 120000;  // a hang guard
  auto r = zt::run(zt::program("zorvanel2"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 128 + SIGTERM) << r.err;
  const std::string built = "[pc] [ph2 fs] disc 1: " + std::to_string(names.size()) + " file names\n";
  EXPECT_EQ(zt::occurrences(r.err, "[ph2 fs]"), 1u) << r.err;
  const std::vector<std::string> lines = {
      built,
      "[pc] control: sector " + std::to_string(korg.sector) + " is IOP\\KORGIVAG.IRX\n",
      "[pc] control: sector " + std::to_string(entry.sector) + " is SE\\C\\D\\SE0002.VAG\n",
      "[pc] control: no file begins at sector " + std::to_string(boot.sector + 1) + "\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
}

}  // namespace
