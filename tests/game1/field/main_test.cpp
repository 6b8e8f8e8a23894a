// zorvanel1 headless on the synthetic game disc: the boot calls and the
// seven IOP modules, the sound driver's binding, the boot sound bank, the
// memory-card check, the two logo movies (fixture movies in the mods
// folder) and the title screen in the screenshots (the fixture picture, the
// three rows with the cursor where the saves put it); START on the title
// reaches the field of the first scene, pauses, runs an event and goes back
// to the title with the reset combination; START during the
// first logo skips both; without input the logos and the title come back.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/retail_fill.h"
#include "support/archive.h"
#include "support/arx_encoder.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/movie_fixture.h"
#include "support/ppm.h"
#include "support/scene_files.h"
#include "support/process.h"
#include "support/swdm_bank.h"
#include "support/temp_dir.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

// The share of a title shot's samples that show the fixture picture where
// neither a row, the mod panel's line of keys nor most particles lie: block
// interiors (a line is shown blended with the one above) of the picture's
// grey, give or take the JPEG's rounding and the faint particles that pass.
double picture_share(const zt::Ppm &p, int *near_out = nullptr, int *samples_out = nullptr) {
  int samples = 0, near = 0;
  for (int y = 3; y < 448; y += 8) {
    if (y >= 280 && y < 372) continue;  // the rows and the mod panel's line of keys
    for (int x = 3; x < 512; x += 8) {
      const unsigned char *px = p.at(x, y);
      const int g = zt::title_picture_grey(x, y);
      ++samples;
      near += std::abs(px[0] - g) <= 4 && std::abs(px[1] - g) <= 4 && std::abs(px[2] - g) <= 4;
    }
  }
  if (near_out) *near_out = near;
  if (samples_out) *samples_out = samples;
  return (double)near / samples;
}

void expect_the_picture(const zt::Ppm &p, const std::string &what) {
  int near = 0, samples = 0;
  picture_share(p, &near, &samples);
  EXPECT_GE(near * 10, samples * 9) << what << ": " << near << " of " << samples << " samples show the picture";
}

// Ends the run once the title's fade is over and a shot of it is taken. The
// shot is asked once the title says its fade is over; a loaded host may
// show the fade's last frames later than that (the GS draws behind the
// game), so a shot still dark is asked again, a few times at most.
zt::RunOptions::Signal shot_of_the_title(const std::string &control, const std::string &shot_path) {
  zt::RunOptions::Signal quit("title: shown", 0, SIGTERM);
  struct Asked {
    int times = 0;
    long at = -1;  // the presented frame of the last ask
  };
  auto asked = std::make_shared<Asked>();
  quit.ready = [control, shot_path, asked](const std::string &err) {
    const long frame = control_frame(control);
    if (asked->times == 0) {
      if (vsync_of(err, "title: faded in") < 0) return false;
    } else {
      struct stat st;
      if (stat(shot_path.c_str(), &st) != 0 || st.st_size != 15 + 512 * 448 * 3) return false;
      zt::Ppm p;
      if (asked->times >= 20 || (zt::read_ppm(shot_path, &p) && picture_share(p) >= 0.9)) return true;
      if (frame <= asked->at) return false;  // the next ask once the game has drawn on
      unlink(shot_path.c_str());
    }
    append(control, "shot title");
    ++asked->times;
    asked->at = frame;
    return false;
  };
  return quit;
}

// The share of a box's pixels of one colour, within 6 levels.
double share_of(const zt::Ppm &p, int x0, int y0, int x1, int y1, const uint8_t *rgb) {
  int n = 0, of = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char *px = p.at(x, y);
      ++of;
      n += std::abs(px[0] - rgb[0]) <= 6 && std::abs(px[1] - rgb[1]) <= 6 && std::abs(px[2] - rgb[2]) <= 6;
    }
  return (double)n / of;
}

// The rows with the cursor on `selected`: the selected row 180 x 18 from
// (166, 288 + 18 row), the others 140 x 12 from (186, 291 + 18 row), each
// in its texture row's colour (the interiors, off the scaled edges).
void expect_the_rows(const zt::Ppm &p, int selected, const std::string &what) {
  for (int row = 0; row < 3; ++row) {
    const bool sel = row == selected;
    const int x0 = sel ? 166 : 186, w = sel ? 180 : 140, y0 = 288 + 18 * row + (sel ? 0 : 3), h = sel ? 18 : 12;
    EXPECT_GE(share_of(p, x0 + 3, y0 + 3, x0 + w - 3, y0 + h - 3, zt::TITLE_ROW_RGB[row]), 0.9)
        << what << ": row " << row << (sel ? " (selected)" : "");
    // Beside the row: the picture, not the row's colour.
    EXPECT_LT(share_of(p, x0 - 12, y0 + 3, x0 - 4, y0 + h - 3, zt::TITLE_ROW_RGB[row]), 0.1) << what << ": row " << row;
  }
}

TEST(Zorvanel1, BootsChecksTheCardsPlaysBothLogosAndShowsTheTitle) {
  Game g;
  const std::string shot = g.dir / "shots/title.ppm";
  g.o.env.push_back({"ZORV_PC_GSSTAT", "1"});
  g.o.signals = {shot_of_the_title(g.control, shot)};
  const zt::RunResult r = g.run();

  // The seven IOP modules, in order, from the disc's IOP folder.
  size_t at = 0;
  for (const char *m : {"SIO2MAN", "MCMAN", "MCSERV", "PADMAN", "LIBSD", "TSD", "RTSD"}) {
    size_t found = r.err.find(std::string("sceSifLoadModule(cdrom0:\\IOP\\") + m + ".IRX;1)", at);
    ASSERT_NE(found, std::string::npos) << m << "\n" << r.err;
    at = found;
  }
  EXPECT_NE(r.err.find("main: 0 argument(s)\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("did not answer after"), std::string::npos) << "the IOP answered at once\n" << r.err;

  // The driver's RPC layer serves 0x900: the binding holds and function 1
  // starts the driver before the control thread loads its bank.
  EXPECT_EQ(r.err.find("bind error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("never registered"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("no ready report"), std::string::npos) << r.err;
  const size_t started = r.err.find("Tsd sound driver 2.5 start");
  const size_t bank = r.err.find("control: boot sound bank at ");
  const size_t card = r.err.find("control: card check: slot 1 state 1, 8000 KiB free, 0 saves; slot 2 state 0");
  const size_t passed = r.err.find(": passed\n", card);
  const size_t torva = r.err.find("control: logo data\\torva.ipu: ended\n");
  const size_t vrx = r.err.find("control: logo data\\logo_vrx.ipu: ended\n");
  const size_t title = r.err.find("title: shown, cursor on row 0 (saves: 0 and ");
  ASSERT_NE(started, std::string::npos) << r.err;
  ASSERT_NE(bank, std::string::npos) << r.err;
  ASSERT_NE(card, std::string::npos) << r.err;
  ASSERT_NE(torva, std::string::npos) << r.err;
  ASSERT_NE(vrx, std::string::npos) << r.err;
  ASSERT_NE(title, std::string::npos) << r.err;
  EXPECT_LT(started, bank);
  EXPECT_LT(bank, card);
  EXPECT_EQ(passed + 8, r.err.find('\n', card)) << "the check passed on its line\n" << r.err;
  EXPECT_LT(card, torva);
  EXPECT_LT(torva, vrx);
  EXPECT_LT(vrx, title);
  EXPECT_EQ(zt::occurrences(r.err, "movie: closed after 24 frames\n"), 2u) << r.err;
  EXPECT_EQ(r.err.find("torva.ipu: no file"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("upload has not ended"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("title: data\\"), std::string::npos) << "the disc's texture and picture are good\n" << r.err;
  EXPECT_EQ(r.err.find("print: "), std::string::npos) << "no print-list refusal or cut\n" << r.err;

  // The frame statistics count the game's frames on the title (their rate
  // is the host's to keep: a loaded one draws fewer).
  std::regex fps("\\| game ([0-9]+) fps \\|");
  int counted = 0;
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), fps), end; i != end; ++i)
    counted += (size_t)i->position() > title && std::stoi((*i)[1]) > 0;
  EXPECT_GT(counted, 0) << r.err;

  // Movie shots are named by the movie's frame: the fixture's colours.
  for (const std::string &n : shots_in(g.dir / "shots", "movie_")) {
    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(g.dir / ("shots/" + n), &p)) << n;
    const int frame = std::stoi(n.substr(6));
    const unsigned char *px = p.at(p.w / 2, p.h / 2);
    EXPECT_NEAR(px[0], zt::movie_fixture_red(frame), 3) << n;
    EXPECT_NEAR(px[1], zt::movie_fixture_green(frame), 3) << n;
  }

  // The title after its fade: the picture, and the cursor on new game.
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(shot, &p)) << r.err;
  ASSERT_EQ(p.w, 512);
  ASSERT_EQ(p.h, 448);
  expect_the_picture(p, "no save");
  expect_the_rows(p, 0, "no save");
}

TEST(Zorvanel1, ASaveOnTheCardPutsTheCursorOnLoad) {
  Game g(zt::game1_disc(), false);
  ASSERT_TRUE(zt::game1_card_folder(g.dir / "card", 3, 1000));
  const std::string shot = g.dir / "shots/title.ppm";
  g.o.signals = {shot_of_the_title(g.control, shot)};
  const zt::RunResult r = g.run();
  EXPECT_NE(r.err.find("control: card check: slot 1 state 1, "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" KiB free, 1 saves; slot 2 state 0"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("title: shown, cursor on row 1 (saves: 1 and "), std::string::npos) << r.err;
  // Without movies both logos are skipped at once.
  EXPECT_NE(r.err.find("control: logo data\\torva.ipu: not played\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("control: logo data\\logo_vrx.ipu: not played\n"), std::string::npos) << r.err;
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(shot, &p)) << r.err;
  expect_the_picture(p, "a save");
  expect_the_rows(p, 1, "a save");
}

// A run that starts a new game on the title and, once the field runs,
// takes a shot of it, pauses (a shot of the pause), resumes, starts event
// 1001 from the control file and leaves with the reset combination; it
// ends when the title comes back.
struct FieldRun {
  Game g;
  zt::RunResult r;
  explicit FieldRun(const zt::GameDisc &disc) : g(disc, false) {
    g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
    const std::string control = g.control, field = g.dir / "shots/field.ppm", paused = g.dir / "shots/paused.ppm";
    auto say = [control](const std::string &line) { return [control, line] { append(control, line); }; };
    auto shot_taken = [](const std::string &path) { return [path](const std::string &) { return zt::path_exists(path); }; };
    // Lines of the field log after the first pause.
    auto after_pause = [](const std::string &err, const std::string &what) {
      const size_t at = err.find(field_line(1));
      return at != std::string::npos && err.find(what, at) != std::string::npos;
    };
    std::vector<zt::RunOptions::Signal> s = new_game(control, {"shot field"});
    s.resize(9);
    s[2] = zt::RunOptions::Signal("", 0, 0);
    s[2].ready = shot_taken(field);
    // Ten blanks: a loaded host's game frame can span more than two, and a
    // shorter press falls between two of its pad reads.
    s[2].act = say("START/10");
    s[3] = zt::RunOptions::Signal(field_line(1), 0, 0);
    s[3].act = say("shot paused");
    // START again once the pause's 16-frame lock is over: the next line.
    s[4] = zt::RunOptions::Signal(field_line(1), 0, 0, 2);
    s[4].ready = shot_taken(paused);
    s[4].act = say("START/10");
    s[5] = zt::RunOptions::Signal("", 0, 0);
    s[5].ready = [after_pause](const std::string &err) { return after_pause(err, field_line(2)); };
    s[5].act = say("event 1001");
    s[6] = zt::RunOptions::Signal("res: scene ev1001: 2 loadmap MC_ELS01", 0, 0);
    s[7] = zt::RunOptions::Signal("", 0, 0);
    s[7].ready = [](const std::string &err) {
      const size_t at = err.find("res: scene ev1001: 2 loadmap");
      return at != std::string::npos && err.find("field: scene 0x100003e9, map 100, mode 2", at) != std::string::npos;
    };
    s[7].act = say("SELECT+L1+R1+START/30");
    s[8] = zt::RunOptions::Signal("title: shown", 0, SIGTERM, 2);
    g.o.signals = s;
    r = g.run();
  }
};

// START once the fade is over: the game's first scene on the field, the
// map in the picture, the pause over it, an event from the control file,
// and the reset combination back to the title.
TEST(Zorvanel1, ANewGameReachesTheFieldPausesAndTheResetCombinationReturnsToTheTitle) {
  FieldRun run(zt::game1_disc());
  const std::string &err = run.r.err;
  const size_t first = err.find("title: shown, cursor on row 0");
  const size_t word = err.find("control: title result 0x01245c58\n");
  const size_t game = err.find("game: start, scene 0x100003e8, resume 0\n");
  const size_t field = err.find(field_line(2));
  const size_t paused = err.find(field_line(1));
  const size_t event = err.find("control: starting event 1001");
  const size_t loaded = err.find("res: scene ev1001: 2 loadmap MC_ELS01");
  const size_t left = err.find("game: leaving the field");
  const size_t again = err.find("title: shown", first + 1);
  for (size_t at : {first, word, game, field, paused, event, loaded, left, again}) ASSERT_NE(at, std::string::npos) << err;
  EXPECT_LT(first, word);
  EXPECT_LT(word, game);
  EXPECT_LT(game, field);
  EXPECT_LT(field, paused);
  EXPECT_LT(paused, event);
  EXPECT_LT(event, loaded);
  EXPECT_LT(loaded, left);
  EXPECT_LT(left, again);
  EXPECT_NE(err.find("overlay OV01", word), std::string::npos) << "the battle overlay for the field\n" << err;
  EXPECT_EQ(err.find("logo data\\torva.ipu", word), std::string::npos) << "no logos in between\n" << err;
  EXPECT_EQ(err.find("print: "), std::string::npos) << "no print-list refusal or cut\n" << err;
  EXPECT_EQ(err.find("font: data\\font0.tex"), std::string::npos) << "the events' font is loaded\n" << err;

  // The map's plate fills the field's picture; the pause dims it by half
  // (black at alpha 0x40 over it) and adds "PAUSE" centred at y 200.
  zt::Ppm f, p;
  ASSERT_TRUE(zt::read_ppm(run.g.dir / "shots/field.ppm", &f)) << err;
  ASSERT_TRUE(zt::read_ppm(run.g.dir / "shots/paused.ppm", &p)) << err;
  ASSERT_EQ(f.w, 512);
  ASSERT_EQ(f.h, 448);
  ASSERT_EQ(p.w, f.w);
  ASSERT_EQ(p.h, f.h);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.at(256, 100)[k], zt::FIRST_MAP_RGBA[k], 3) << k;
  auto dimmed = [&f, &p](int x, int y) {
    // The field step's radar in the lower right is not drawn while paused.
    if (x >= 352 && x < 352 + 144 && y >= 288 && y < 288 + 144) return true;
    for (int k = 0; k < 3; ++k)
      if (std::abs(p.at(x, y)[k] - f.at(x, y)[k] / 2) > 1) return false;
    return true;
  };
  int x0 = p.w, x1 = -1, y0 = p.h, y1 = -1;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (!dimmed(x, y)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0) << "the pause shows something over the dimmed picture";
  EXPECT_EQ(y0, 200);
  EXPECT_LT(y1, 200 + 24);
  EXPECT_LE(std::abs((x0 + x1 + 1) / 2 - 256), 2) << x0 << ".." << x1;
}

// The new game's first scene runs its lines and reaches the field, the same
// from its loose files as from its archive.
TEST(Zorvanel1, TheFirstSceneLoadsFromItsFilesAndFromItsArchiveAlike) {
  const std::vector<std::string> want = {
      "res: scene ev1000: reset 0",           "res: scene ev1000: player",
      "res: scene ev1000: 2 loadmap MC_ELS01", "res: scene ev1000: 3 loadact EID_ZOVU_001",
      "res: scene ev1000: 4 loadact CID_NOBODY", "res: scene ev1000: 5 loadmot first_walk,3",
      "res: scene ev1000: loadse ab_walk,first_env,first_bgm+"};
  for (bool packed : {false, true}) {
    FieldRun run(packed ? zt::game1_disc_with_scene_archive() : zt::game1_disc());
    const std::string &err = run.r.err;
    EXPECT_EQ(lines_of(err, "res: scene ev1000: "), want) << packed << "\n" << err;
    EXPECT_EQ(lines_of(err, "res: ").size(), want.size() + 4)
        << "ev1001's three lines and the leader's dummy model; nothing refused or missing\n" << err;
    EXPECT_NE(err.find(field_line(2) + ", player at ("), std::string::npos) << packed << "\n" << err;
  }
}

// START while the first logo plays ends it and skips the second.
TEST(Zorvanel1, StartDuringTheFirstLogoSkipsBoth) {
  // Logos of ten seconds: a loaded host reads the control file in time.
  Game g(zt::game1_disc(), true, 300);
  const std::string control = g.control;
  zt::RunOptions::Signal start("movie: torva from ", 0, 0);
  start.act = [control] { append(control, "START/10"); };
  g.o.signals = {start, zt::RunOptions::Signal("title: shown", 0, SIGTERM)};
  const zt::RunResult r = g.run();
  const size_t skipped = r.err.find("control: logo data\\torva.ipu: skipped with START\n");
  ASSERT_NE(skipped, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("movie: logo_vrx from "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("control: logo data\\logo_vrx.ipu"), std::string::npos) << r.err;
  EXPECT_LT(skipped, r.err.find("title: shown")) << r.err;
}

// Without input the title gives way to the logos in its 600th frame (after
// 599 frame ends of two blanks at 30 frames a second), and the title
// follows them.
TEST(Zorvanel1, WithoutInputTheLogosAndTheTitleComeBack) {
  Game g;
  g.o.signals = {zt::RunOptions::Signal("title: shown", 0, SIGTERM, 2)};
  const zt::RunResult r = g.run();
  const long first = vsync_of(r.err, "title: shown"), word = vsync_of(r.err, "control: title result 0x02a007f8");
  const long second = vsync_of(r.err, "title: shown", 1);
  ASSERT_GE(first, 0) << r.err;
  ASSERT_GE(word, 0) << r.err;
  ASSERT_GE(second, 0) << r.err;
  EXPECT_GE(word - first, 1197) << "a blank of slack: lines are stamped as they are written\n" << r.err;
  EXPECT_LT(word, second);
  const size_t after = r.err.find("control: title result 0x02a007f8");
  EXPECT_NE(r.err.find("control: logo data\\torva.ipu: ended\n", after), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("control: logo data\\logo_vrx.ipu: ended\n", after), std::string::npos) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "movie: closed after 24 frames\n"), 4u) << r.err;
  EXPECT_EQ(r.err.find("game: start"), std::string::npos) << r.err;
}

TEST(Zorvanel1, LoadsTheBootSoundBank) {
  // The bank files in the first archive: a wave bank (stored packed) and its
  // effect file; the second bank's entry lies past the image's end.
  zt::SwdmBank b;
  b.number = 0x31;
  b.waves.resize(1);
  // Over 64 KiB of samples, so the upload goes in pieces; patterned, so the
  // bytes in sound memory can be told from any others.
  const std::string samples = zt::pattern(70000 & ~15, 31);
  b.waves[0].adpcm.assign(samples.begin(), samples.end());
  const std::vector<uint8_t> bank = zt::swdm_build(b).bytes;
  const std::string swd(bank.begin(), bank.end()), sed = "seds" + zt::pattern(4996, 91);
  const std::string packed = zt::arx_encode(swd);
  const uint32_t sed_sector = 1 + (uint32_t)(packed.size() + 2047) / 2048;
  std::string archive =
      zt::archive_directory({{"sound/sed/REGIST.SWD", 1, (uint32_t)packed.size(), true, (uint32_t)swd.size()},
                             {"sound/sed/REGIST.SED", sed_sector, 5000},
                             {"sound/sed/REGIST2.SWD", 0x100000, 4096}});
  archive += packed;
  archive.resize((size_t)sed_sector * 2048, '\0');
  archive += sed;
  zt::GameDisc disc;
  disc.boot_data = zt::game1_boot_stand_in();
  disc.extra = {{"ZORVANEL.00", archive, ""}};
  Game g(disc, false);
  g.o.env.push_back({"ZORV_PC_TRACE", "1"});  // names each write into sound memory with its bytes' hash
  g.o.signals = {zt::RunOptions::Signal("title: shown", 0, SIGTERM)};
  const zt::RunResult r = g.run();
  // The bank and effect file were read (the work memory starts past the
  // single-layer disc's directories) and handed to the driver: the bank is
  // uploaded and keeps its id; the effect file (no valid checksum) is not.
  EXPECT_EQ(r.err.find("Raad add wave data !\n"), std::string::npos) << r.err;
  // The one function error is the effect file's (its check); the bank's
  // upload raised none.
  std::regex error_line("Tsd function error : (-?[0-9]+),0x([0-9a-f]+)\n");
  int errors = 0;
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), error_line), end; i != end; ++i) {
    ++errors;
    EXPECT_NE((*i)[2], "00000000") << "the bank was refused\n" << r.err;
  }
  EXPECT_EQ(errors, 1) << r.err;
  // The bank's sample data went into sound memory whole, piece after piece
  // from its first address, each write holding the bytes of its piece.
  const zt::SwdmFile built = zt::swdm_build(b);
  std::regex written("\\[pc\\] (?:@[0-9]+/[0-9]+ )?spu2: ([0-9]+) bytes written at 0x([0-9a-f]+) \\(fnv 0x([0-9a-f]+)\\)\n");
  std::vector<std::smatch> writes;
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), written), end; i != end; ++i) writes.push_back(*i);
  ASSERT_GE(writes.size(), 2u) << r.err;
  const unsigned long base = std::stoul(writes[0][2], nullptr, 16);
  size_t covered = 0;
  for (const std::smatch &m : writes) {
    const size_t n = std::stoul(m[1]), at = std::stoul(m[2], nullptr, 16) - base;
    ASSERT_EQ(at, covered) << m[0];
    ASSERT_LE(at + n, samples.size()) << m[0];
    EXPECT_EQ(std::stoull(m[3], nullptr, 16), pc_rf_fnv(samples.data() + at, (u32)n)) << m[0];
    covered += n;
  }
  EXPECT_EQ(covered, (size_t)built.sample_size);
  EXPECT_NE(r.err.find("zgl: read to 0xaaf000 failed (disc read error after 3 retries)"), std::string::npos) << r.err;
  const size_t line = r.err.find(
      "control: boot sound bank at 0xaaf000: REGIST effects 65535, bank 49; REGIST2 read -1, bank -1\n");
  EXPECT_NE(line, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("upload has not ended"), std::string::npos) << r.err;
  // The title's files are not on this disc: it shows black and goes on.
  EXPECT_NE(r.err.find("title: data\\oskavi\\title_obj.ztx is not on the disc\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("title: data\\title.jpg is not on the disc\n"), std::string::npos) << r.err;
  EXPECT_LT(line, r.err.find("title: shown")) << r.err;
}

}  // namespace
