// zorvanel1 headless on the synthetic game disc, through its menus: the
// main menu opened and left on the field.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game1/world/save_data.h"
#include "platform/console/memcard.h"
#include "support/battle_data.h"
#include "support/game1_disc.h"
#include "support/hostile_files.h"
#include "support/ppm.h"
#include "support/theatre_fixture.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

// Ends the run once two field lines have come after the menu closed.
Signal field_goes_on_after_the_menu() {
  Signal on("", 0, SIGTERM);
  on.ready = [](const std::string &err) {
    const size_t at = err.find("field: main menu closed");
    return at != std::string::npos && zt::times_said(err.substr(at), field_line(2)) >= 2;
  };
  return on;
}

// The share of pixels two shots of one size differ in; 0 when either is
// missing or they differ in size.
double differs(const std::string &a, const std::string &b) {
  zt::Ppm p, q;
  if (!zt::read_ppm(a, &p) || !zt::read_ppm(b, &q) || p.w != q.w || p.h != q.h || !p.w) return 0;
  long n = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) n += memcmp(p.at(x, y), q.at(x, y), 3) != 0;
  return (double)n / ((double)p.w * p.h);
}

// A run with the field log, the autosaves in the run's own folder and
// its presses from the control file.
struct MenuRun {
  Game g;
  Presses keys;
  std::string autosaves;
  explicit MenuRun(const std::string &dir = "") : g(zt::game1_disc(), false) {
    autosaves = dir.empty() ? g.dir / "autosave" : dir;
    keys.control = g.control;
    g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
    g.o.env.push_back({"ZORV_AUTOSAVE_DIR", autosaves});
  }
};

// Triangle on the field opens the main menu, Cross leaves it, and the field
// goes on in the same scene and mode.
TEST(Zorvanel1Menus, TheMainMenuOpensAndLeavesOnTheField) {
  MenuRun run;
  const std::string field = run.g.dir / "shots/field.ppm", menu = run.g.dir / "shots/menu.ppm";
  std::vector<Signal> s;
  s.push_back(run.keys.press("START", "title: faded in"));
  // The third line: the map's fade-in is over.
  add(s, run.keys.shot("field", field, field_line(2), 3));
  // Triangle until the menu opens (a press a loaded host's field misses is
  // given again), a shot once the menu shows, then Cross once the top menu
  // takes input: each asked again, two frame-file writes apart, until it
  // holds.
  const std::string control = run.g.control;
  s.push_back(again(control, [](const std::string &err) { return err.find("field: main menu opened") != std::string::npos; },
                    [control] { append(control, "TRIANGLE/6"); }));
  s.push_back(again(control, [field, menu](const std::string &) { return differs(field, menu) > 0.05; },
                    [control, menu] {
                      unlink(menu.c_str());
                      append(control, "shot menu");
                    }));
  s.push_back(again(control, [](const std::string &err) { return err.find("field: main menu closed") != std::string::npos; },
                    [control] { append(control, "CROSS/6"); }));
  s.push_back(field_goes_on_after_the_menu());
  run.g.o.signals = s;
  const std::string err = run.g.run().err;

  const size_t opened = err.find("field: main menu opened"), closed = err.find("field: main menu closed");
  ASSERT_NE(opened, std::string::npos) << err;
  ASSERT_NE(closed, std::string::npos) << err;
  EXPECT_LT(err.find(field_line(2)), opened);
  EXPECT_LT(opened, closed);
  EXPECT_EQ(zt::occurrences(err, "field: main menu opened"), 1u) << err;
  EXPECT_TRUE(lines_of(err, "menu: (?!page )").empty()) << "the menu's files loaded\n" << err;
  EXPECT_EQ(err.find("game: leaving the field"), std::string::npos) << err;
  EXPECT_EQ(err.find("field: scene", closed), err.find(field_line(2), closed)) << "the same scene and mode\n" << err;

  EXPECT_GT(differs(field, menu), 0.05) << "the menu is drawn over the field";
}

// The share of pixels two shots of one size differ in by more than a
// shade (12 in a channel), the radar's corner left out (its ring moves);
// no number (which no bound holds) when either is missing or they differ in
// size.
double changed(const std::string &a, const std::string &b) {
  zt::Ppm p, q;
  if (!zt::read_ppm(a, &p) || !zt::read_ppm(b, &q) || p.w != q.w || p.h != q.h || !p.w) return std::nan("");
  long n = 0, all = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      if (x >= 352 && x < 496 && y >= 288 && y < 432) continue;
      ++all;
      const unsigned char *c = p.at(x, y), *d = q.at(x, y);
      bool near = true;
      for (int k = 0; k < 3; ++k) near = near && std::abs(c[k] - d[k]) <= 12;
      n += !near;
    }
  return (double)n / (double)all;
}

// A step that holds at once and puts the mark at the end of the log so far.
Signal mark_now(std::shared_ptr<size_t> mark) {
  Signal s("", 0, 0);
  s.ready = [mark](const std::string &err) {
    *mark = err.size();
    return true;
  };
  return s;
}

// After a walk, the field debug menu, the pause and the main menu each show
// over the field and, once closed, leave the field as it was before they
// opened: not a pixel of their text, their dimming or their windows stays.
TEST(Zorvanel1Menus, AfterAWalkTheDebugMenuThePauseAndTheMainMenuLeaveNothingBehind) {
  MenuRun run;
  const std::string control = run.g.control;
  auto shot = [&run](const char *name) { return run.g.dir / ("shots/" + std::string(name) + ".ppm"); };
  auto mark = std::make_shared<size_t>(0);
  std::vector<Signal> s = new_game(control, {"UP/30"});
  s.push_back(mark_now(mark));
  s.push_back(lines_since(mark, field_line(2), 3, control, "shot walked"));
  s.push_back(Presses::taken(shot("walked")));
  s.back().act = [control] { append(control, "debugmenu"); };
  s.push_back(lines_since(mark, field_line(8), 1, control, "shot debug"));
  s.push_back(Presses::taken(shot("debug")));
  s.push_back(after_mark(control, mark, "SELECT", field_line(2)));
  s.push_back(lines_since(mark, field_line(2), 1, control, "shot after_debug"));
  s.push_back(Presses::taken(shot("after_debug")));
  s.push_back(after_mark(control, mark, "START", field_line(1)));
  s.push_back(lines_since(mark, field_line(1), 1, control, "shot paused"));
  s.push_back(Presses::taken(shot("paused")));
  s.push_back(after_mark(control, mark, "START", field_line(2)));
  s.push_back(lines_since(mark, field_line(2), 1, control, "shot after_pause"));
  s.push_back(Presses::taken(shot("after_pause")));
  s.push_back(after_mark(control, mark, "TRIANGLE", "field: main menu opened"));
  // A shot once the windows show, asked again until they do.
  const std::string walked = shot("walked"), menu = shot("menu");
  s.push_back(again(control, [walked, menu](const std::string &) { return changed(walked, menu) > 0.05; },
                    [control, menu] {
                      unlink(menu.c_str());
                      append(control, "shot menu");
                    }));
  s.push_back(after_mark(control, mark, "CROSS", "field: main menu closed"));
  // Two lines: the map's cross-fade from the kept picture is over.
  s.push_back(lines_since(mark, field_line(2), 2, control, "shot after_menu"));
  s.push_back(Presses::taken(shot("after_menu")));
  s.back().sig = SIGTERM;
  run.g.o.signals = s;
  const std::string err = run.g.run().err;

  const std::vector<std::string> field = lines_of(err, field_line(2));
  ASSERT_GE(field.size(), 2u) << err;
  auto where = [](const std::string &line) { return line.substr(line.find("player at"), 40); };
  EXPECT_NE(where(field.front()), where(field.back())) << "the leader walked\n" << err;
  EXPECT_NE(err.find("field: the debug menu opened"), std::string::npos) << err;
  EXPECT_NE(err.find("field: main menu closed"), std::string::npos) << err;

  // Each showed (the pause at least its word), and left nothing behind.
  EXPECT_GT(changed(walked, shot("debug")), 0.02) << "the debug menu's text";
  EXPECT_GT(changed(walked, shot("paused")), 0.002) << "the pause's word";
  EXPECT_GT(changed(walked, menu), 0.05) << "the menu's windows";
  EXPECT_LT(changed(walked, shot("after_debug")), 0.01) << "after the debug menu";
  EXPECT_LT(changed(walked, shot("after_pause")), 0.01) << "after the pause";
  EXPECT_LT(changed(walked, shot("after_menu")), 0.01) << "after the main menu";
}

// A run that starts a new game from the title after setting difficulty 1
// on the title's mod options, then goes to event 1001 and back to the first
// scene: each scene entered autosaves once its 30 quiet frames are over
// (the scene the game starts or resumes in does not). `autosaves` is the
// autosave folder.
std::string new_game_with_autosaves(const std::string &autosaves, std::string *mod_options) {
  MenuRun run(autosaves);
  const Presses &k = run.keys;
  const std::string control = run.g.control;
  std::vector<Signal> s;
  s.push_back(until(k, "TRIANGLE", "mod options: title panel opened", 1, "title: faded in"));
  s.push_back(until(k, "RIGHT", "mod options: row 0 changed"));
  s.push_back(until(k, "CROSS", "mod options: title panel closed, defaults saved"));
  s.push_back(until(k, "START", "control: title result"));
  s.push_back(Signal(field_line(2), 0, 0, 3));
  s.back().act = [control] { append(control, "event 1001"); };
  s.push_back(once(after_nth("autosave written: ", "control: starting event 1001")));
  s.back().act = [control] { append(control, "event 1000"); };
  s.push_back(once(after_nth("autosave written: ", "control: starting event 1000")));
  s.back().sig = SIGTERM;
  run.g.o.signals = s;
  const std::string err = run.g.run().err;
  *mod_options = zt::read_file(run.g.dir / "mod-options.dat");
  return err;
}

// Every file under `dir` (part files too) with its bytes, by path.
std::map<std::string, std::string> files_under(const std::string &dir, const std::string &rel = "") {
  std::map<std::string, std::string> out;
  if (DIR *d = opendir((dir + rel).c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      const std::string path = rel + "/" + name;
      if (stat((dir + path).c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        out[path + "/"] = "";
        for (const auto &kv : files_under(dir, path)) out.insert(kv);
      } else {
        out[path] = zt::read_file(dir + path);
      }
    }
    closedir(d);
  }
  return out;
}

// One new game's run for both: a new game after setting
// difficulty 1 on the title's mod options, to event 1001 and back to the
// first scene; then a run that loads its newest autosave from the title.
TEST(Zorvanel1Saves, ANewGamesAutosavesKeepItsModOptionsAndTheNewestLoadsBackIntoItsScene) {
  zt::TempDir autosaves;
  std::string options;
  const std::string first = new_game_with_autosaves(autosaves.path(), &options);

  // Triangle, Right, Cross on the title store difficulty 1 in mod-options.dat,
  // which the new game takes over; the first scene makes no autosave, but
  // once a scene is entered again and the player is left 30 frames, folder 00
  // of the autosaves holds a record this game loads, of scene 0x100003e8.
  check("ANewGameKeepsTheTitlesModOptionsAndAutosavesAfterASceneChange", [&] {
    const std::string &err = first;
    ASSERT_EQ(options.size(), sizeof(sModOptions)) << err;
    EXPECT_EQ((u8)options[0], PC_MOD_MARKER);
    EXPECT_EQ(options[offsetof(sModOptions, difficulty)], 1);

    // The first scene alone wrote nothing; each scene entered after it wrote
    // one autosave, the newest first.
    const size_t jump = err.find("control: starting event 1001");
    ASSERT_NE(jump, std::string::npos) << err;
    EXPECT_EQ(err.rfind("autosave written: ", jump), std::string::npos) << err;
    EXPECT_EQ(zt::occurrences(err, "autosave written: "), 2u) << err;
    EXPECT_EQ(err.find("autosave: "), std::string::npos) << err;
    const std::string newest = zt::read_file(save_file(autosaves.path(), 0)),
                      older = zt::read_file(save_file(autosaves.path(), 1));
    ASSERT_EQ(newest.size(), sizeof(sSaveData)) << err;
    ASSERT_EQ(older.size(), sizeof(sSaveData)) << err;
    for (const std::string *r : {&newest, &older}) {
      EXPECT_EQ(FileSaveDataValid(r->data(), (s32)r->size()), 1);
      EXPECT_EQ(zt::save_checksum(*r), *(const uint64_t *)(r->data() + 8));
      EXPECT_EQ((u8)(*r)[offsetof(sSaveData, modOptions) + offsetof(sModOptions, difficulty)], 1);
    }
    EXPECT_EQ(*(const u32 *)(newest.data() + offsetof(sSaveData, sceneId)), 0x100003e8u);
    EXPECT_EQ(*(const u32 *)(older.data() + offsetof(sSaveData, sceneId)), 0x100003e9u);
    EXPECT_FALSE(zt::path_exists(save_file(autosaves.path(), 2)));
  });

  // The first run's autosave of scene 0x100003e8, the newest, is the first
  // row of the title's Load under Autosaves: confirmed as it stands it loads,
  // and the field comes back in its scene and map.
  check("TheNewestAutosaveListsFirstOnTheTitlesLoadAndLoadsBackIntoItsScene", [&] {
    const std::map<std::string, std::string> made = files_under(autosaves.path());
    ASSERT_EQ(zt::read_file(save_file(autosaves.path(), 0)).size(), sizeof(sSaveData));

    MenuRun run(autosaves.path());
    const Presses &k = run.keys;
    std::vector<Signal> s;
    title_load(s, k, false, 2);
    s.push_back(until(k, "CIRCLE", "file: Load selected data", 1, "file: Select the data you wish to load."));
    s.push_back(until(k, "CIRCLE", "file: Load complete!"));
    s.push_back(until(k, "CIRCLE", "control: title result"));
    s.push_back(Signal(field_line(2), 0, SIGTERM, 3));
    run.g.o.signals = s;
    const std::string err = run.g.run().err;

    EXPECT_EQ(err.find("file: slot "), std::string::npos) << "the cursor stayed on the first row\n" << err;
    EXPECT_NE(err.find("title: shown, cursor on row 0"), std::string::npos) << "no card saves\n" << err;
    const size_t loaded = err.find("file: loaded slot 1 of the autosaves: scene 0x100003e8, map 100");
    ASSERT_NE(loaded, std::string::npos) << err;
    EXPECT_EQ(zt::occurrences(err, "file: loaded slot "), 1u) << err;
    EXPECT_EQ(err.find("field: scene", loaded), err.find(field_line(2), loaded)) << "its scene and map\n" << err;
    EXPECT_NE(err.find(field_line(2), loaded), std::string::npos) << err;
    EXPECT_EQ(files_under(autosaves.path()), made) << "loading writes no autosave";
  });
}

// The share of the 32 x 32 block of a shot centred on (x, y) within 8 of
// grey `g` in every channel.
double grey_share(const zt::Ppm &p, int x0, int y0, int g) {
  int n = 0;
  for (int y = y0 - 16; y < y0 + 16; ++y)
    for (int x = x0 - 16; x < x0 + 16; ++x) {
      const uint8_t *c = p.at(x, y);
      n += std::abs(c[0] - g) <= 8 && std::abs(c[1] - g) <= 8 && std::abs(c[2] - g) <= 8;
    }
  return n / 1024.0;
}

template <int G>
void grey_pixel(int, int, uint8_t *rgb) {
  rgb[0] = rgb[1] = rgb[2] = (uint8_t)G;
}

// A good save of scene 0x100003e8 in slot 2 of `card`, its thumbnail
// darker than the corrupt-data picture, and slot 1's folder (already there)
// made the newer one, so the list opens on slot 1 with slot 2 below it.
bool put_good_save_below(const std::string &card) {
  std::string good = zt::save_record(zt::SaveFields{0x100003e8});
  const std::string thumbnail = zt::jpeg_picture(128, 112, grey_pixel<0x60>, 60);
  if (thumbnail.size() > SAVE_THUMBNAIL_BYTES) return false;
  good.replace(SAVE_THUMBNAIL_AT, thumbnail.size(), thumbnail);
  zt::save_seal(&good);
  const struct timeval older[2] = {{1000000000, 0}, {1000000000, 0}}, newer[2] = {{1100000000, 0}, {1100000000, 0}};
  return zt::write_file(save_file(card, 1), good) &&
         utimes((card + "/" PC_MC_GAME1_PREFIX "01").c_str(), older) == 0 &&
         utimes((card + "/" PC_MC_GAME1_PREFIX "00").c_str(), newer) == 0;
}

// Card folder 00 holds a save with a bad checksum, folder 01 a good one.
// On the title's Load, slot 1: the corrupt save is listed as corrupt, shows
// the corrupt-data picture and is refused; the good one below it loads and
// reaches the field. The card's files are as they were.
TEST(Zorvanel1Saves, TheTitlesLoadRefusesACorruptSaveAndLoadsTheGoodOneWithTheCardUnchanged) {
  MenuRun run;
  const std::string card = run.g.dir / "card";
  std::string corrupt = zt::save_record(zt::SaveFields{0x100003e8});
  corrupt[30000] ^= 1;
  ASSERT_TRUE(zt::write_file(save_file(card, 0), corrupt));
  // The corrupt save is the newest: the list opens on it.
  ASSERT_TRUE(put_good_save_below(card));
  const std::map<std::string, std::string> before = files_under(card);

  const Presses &k = run.keys;
  const std::string shot = run.g.dir / "shots/refused.ppm";
  std::vector<Signal> s;
  title_load(s, k, true, 0);
  const std::string refusal = "file: Load failed. Selected save data is corrupted.";
  s.push_back(until(k, "CIRCLE", refusal, 1, "file: Select the data you wish to load."));
  add(s, k.shot("refused", shot, refusal));
  s.push_back(until(k, "CIRCLE", "file: Select the data you wish to load.", 2));
  s.push_back(until(k, "DOWN", "file: slot 2 selected"));
  s.push_back(until(k, "CIRCLE", "file: Load selected data"));
  s.push_back(until(k, "CIRCLE", "file: Load complete!"));
  s.push_back(until(k, "CIRCLE", "control: title result"));
  s.push_back(Signal(field_line(2), 0, SIGTERM, 3));
  run.g.o.signals = s;
  const std::string err = run.g.run().err;

  EXPECT_NE(err.find("title: shown, cursor on row 1 (saves: 2 and "), std::string::npos) << err;
  EXPECT_NE(err.find("save: the checksum does not match the record"), std::string::npos) << err;
  EXPECT_NE(err.find("file: slot 1: 91056 bytes that are not a save this game can load: listed as corrupt"),
            std::string::npos)
      << err;
  const size_t refused = err.find("file: Load failed. Selected save data is corrupted.");
  ASSERT_NE(refused, std::string::npos) << err;
  const size_t loaded = err.find("file: loaded slot 2: scene 0x100003e8", refused);
  ASSERT_NE(loaded, std::string::npos) << err;
  EXPECT_EQ(zt::occurrences(err, "file: loaded slot "), 1u) << err;
  EXPECT_NE(err.find(field_line(2), loaded), std::string::npos) << err;
  EXPECT_EQ(files_under(card), before) << "the card's files as they were";

  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(shot, &p)) << err;
  // The list's first two cards: the corrupt save's picture, then the good
  // save's own.
  EXPECT_GT(grey_share(p, 227, 112, 0xC0), 0.9) << "the corrupt-data picture";
  EXPECT_GT(grey_share(p, 227, 224, 0x60), 0.9) << "the good save's thumbnail";
}

// A folder, then a FIFO, where slot 1's save file belongs and a good save
// in slot 2: the title's Load lists the card at once (a FIFO opened to read
// would wait for ever), slot 1 shows the corrupt-data picture and is named
// in the log with what it is, and slot 2 loads and reaches the field. The
// folder and the FIFO are left as they were.
TEST(Zorvanel1Saves, ANonFileInSlotOnesPlaceListsAsCorruptAndSlotTwoLoadsToTheField) {
  struct Case {
    const char *what;
    zt::Hostile kind;
    const char *said;
  };
  static const Case cases[] = {{"folder", zt::Hostile::Folder, "is a folder, not a file"},
                               {"FIFO", zt::Hostile::Fifo, "is a FIFO, not a file"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run;
    const std::string card = run.g.dir / "card";
    ASSERT_TRUE(zt::write_file(card + "/" PC_MC_GAME1_PREFIX "00/icon.sys", "icon"));
    ASSERT_TRUE(zt::make_hostile(save_file(card, 0), c.kind));
    // Slot 1 the newest: the list opens on it.
    ASSERT_TRUE(put_good_save_below(card));

    const Presses &k = run.keys;
    const std::string shot = run.g.dir / "shots/listed.ppm";
    std::vector<Signal> s;
    title_load(s, k, true, 0);
    const std::string listed = "file: Select the data you wish to load.";
    s.push_back(until(k, "DOWN", "file: slot 2 selected", 1, listed));
    add(s, k.shot_later("listed", shot));
    s.push_back(until(k, "CIRCLE", "file: Load selected data"));
    s.push_back(until(k, "CIRCLE", "file: Load complete!"));
    s.push_back(until(k, "CIRCLE", "control: title result"));
    s.push_back(Signal(field_line(2), 0, SIGTERM, 3));
    run.g.o.signals = s;
    const zt::RunResult r = run.g.run();
    const std::string &err = r.err;
    ASSERT_FALSE(r.timed_out) << err;

    EXPECT_NE(err.find("memory card 1: " + save_file(card, 0) + " " + c.said), std::string::npos) << err;
    EXPECT_NE(err.find("file: slot 1: its save file cannot be read (-4): listed as corrupt"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot be accessed"), std::string::npos) << err;
    const size_t loaded = err.find("file: loaded slot 2: scene 0x100003e8");
    ASSERT_NE(loaded, std::string::npos) << err;
    EXPECT_NE(err.find(field_line(2), loaded), std::string::npos) << err;
    struct stat st;
    ASSERT_EQ(lstat(save_file(card, 0).c_str(), &st), 0);
    EXPECT_EQ(c.kind == zt::Hostile::Fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true) << "left as it was";

    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(shot, &p)) << err;
    EXPECT_GT(grey_share(p, 227, 112, 0xC0), 0.9) << "slot 1: the corrupt-data picture";
    EXPECT_GT(grey_share(p, 227, 224, 0x60), 0.9) << "slot 2: the good save's thumbnail";
  }
}

// The party save loaded through the title's Load; on the field the main
// menu's Character page equips member 2 with weapon 19, the V.A.V.E. page
// lists the ridden one, the Battle Formation page moves member 2 from
// position 1 to 4; the menu closes and the field goes on.
TEST(Zorvanel1Saves, APartySavesMembersTakeAWeaponAndANewPositionOnTheMenusPages) {
  MenuRun run;
  ASSERT_TRUE(zt::write_file(save_file(run.g.dir / "card", 0), party_save()));
  const Presses &k = run.keys;
  const std::string control = run.g.control;
  std::vector<Signal> s;
  menu_from_first_save(s, k);
  // Character: Circle on the member, Equip, the weapon slot, the first
  // weapon listed.
  s.push_back(to_top_row(control, 4));
  s.push_back(until(k, "CIRCLE", "menu: character page: "));
  s.push_back(until(k, "CIRCLE", "menu: character 2 takes weapon "));
  s.push_back(back_to_top(control, "menu: character 2 takes weapon "));
  // V.A.V.E.: the page and back.
  s.push_back(to_top_row(control, 5));
  s.push_back(until(k, "CIRCLE", "menu: V.A.V.E. page: "));
  s.push_back(back_to_top(control, "menu: V.A.V.E. page: "));
  // Battle Formation: Circle and Right in turn (Right moves no cursor
  // before the position grid) until a move is confirmed: Circle on member
  // 2, on Formation, Right to the other column, Circle there, Circle to
  // accept. A press the game missed only repeats a turn.
  s.push_back(to_top_row(control, 6));
  s.push_back(until(k, "CIRCLE", "menu: formation page: "));
  auto turn = std::make_shared<int>(0);
  s.push_back(again(
      control,
      [](const std::string &err) { return err.find("menu: character 2 stands at position ") != std::string::npos; },
      [control, turn] { append(control, (*turn)++ % 2 ? "RIGHT/6" : "CIRCLE/6"); }));
  s.push_back(back_to_top(control, "menu: character 2 stands at position "));
  s.push_back(until(k, "CROSS", "field: main menu closed"));
  s.push_back(field_goes_on_after_the_menu());
  run.g.o.signals = s;
  const std::string err = run.g.run().err;

  ASSERT_NE(err.find("file: loaded slot 1: scene 0x100003e8"), std::string::npos) << err;
  EXPECT_EQ(zt::missing_in_order(
                err, {"menu: character page: 4 members, 1 reserves", "menu: character 2 takes weapon 19 for 0",
                      "menu: V.A.V.E. page: 1 to ride", "menu: formation page: 3 members, 1 reserves",
                      "menu: character 2 stands at position 4", "field: main menu closed"}),
            "")
      << err;
  for (const char *refusal : {"refused", "cannot be moved", "cannot be replaced", "no V.A.V.E."})
    EXPECT_TRUE(lines_of(err, std::string("menu: [^\n]*") + refusal).empty()) << refusal << "\n" << err;
  EXPECT_EQ(zt::occurrences(err, "menu: character 2 takes weapon "), 1u) << err;
  EXPECT_EQ(zt::occurrences(err, "field: main menu opened"), 1u) << err;
  const size_t closed = err.find("field: main menu closed");
  EXPECT_EQ(err.find("field: scene", closed), err.find(field_line(2), closed)) << "the field resumes\n" << err;
}

// The party save with member 1 knowing ether 27 and 10 E.Pts over its cost.
std::string ether_save() {
  std::string r = party_save();
  sSaveData &d = *(sSaveData *)&r[0];
  PlChaData &c = *(PlChaData *)d.plChaData[1 - 1];
  c.EPts = zt::KELDROSA_ETHER_COST + 10;
  c.ether[(zt::ETREE_ROOT - 1) / 8] |= (u8)(1u << ((zt::ETREE_ROOT - 1) % 8));
  zt::save_seal(&r);
  return r;
}

bool learned(const PlChaData &c, int ether) { return c.ether[(ether - 1) / 8] & (1u << ((ether - 1) % 8)); }

// The party save with ether 27 learned, loaded through the title's Load: on
// the Ether page member 1 sets ether 27 and, for its cost, evolves it into
// 28; after the menu the next scene's autosave holds the set ether, the
// learned bit and the E.Pts left.
TEST(Zorvanel1Saves, APartySavesMemberSetsAnEtherAndEvolvesItAndTheNextSaveHoldsTheLearnedBit) {
  MenuRun run;
  ASSERT_TRUE(zt::write_file(save_file(run.g.dir / "card", 0), ether_save()));
  const Presses &k = run.keys;
  const std::string control = run.g.control;
  auto mark = std::make_shared<size_t>(0);
  auto step = [&](const std::string &buttons, const std::string &what) {
    return after_mark(control, mark, buttons, what);
  };
  std::vector<Signal> s;
  menu_from_first_save(s, k);
  s.push_back(to_top_row(control, 1));
  s.push_back(step("CIRCLE", "menu: ether page: step 16"));
  // The battle slots list member 2 first, member 1 beside it.
  s.push_back(step("RIGHT", "menu: ether page: character 1"));
  s.push_back(step("CIRCLE", "menu: ether page: step 32"));
  // Set Ether: the one learned ether, set.
  s.push_back(step("DOWN", "menu: ether page: row 1"));
  s.push_back(step("CIRCLE", "menu: ether page: step 80"));
  s.push_back(step("CIRCLE", "menu: character 1 sets ether 27"));
  s.push_back(step("CROSS", "menu: ether page: step 32"));
  // E.Pts: ether 27, Evolve, its first evolution, Yes.
  s.push_back(step("DOWN", "menu: ether page: row 2"));
  s.push_back(step("CIRCLE", "menu: ether page: step 112"));
  s.push_back(step("CIRCLE", "menu: ether page: step 114"));
  s.push_back(step("CIRCLE", "menu: ether page: step 116"));
  s.push_back(step("CIRCLE", "menu: ether page: step 118"));
  s.push_back(step("CIRCLE", "menu: character 1 acquires ether "));
  s.push_back(step("CIRCLE", "menu: ether page: step 112"));
  s.push_back(back_to_top(control, "menu: character 1 acquires ether "));
  s.push_back(until(k, "CROSS", "field: main menu closed"));
  // The next scene autosaves once its quiet frames are over.
  s.push_back(once(after_nth(field_line(2), "field: main menu closed"),
                  [control] { append(control, "event 1001"); }));
  s.push_back(once(after_nth("autosave written: ", "control: starting event 1001")));
  s.back().sig = SIGTERM;
  run.g.o.signals = s;
  const std::string err = run.g.run().err;

  ASSERT_NE(err.find("file: loaded slot 1: scene 0x100003e8"), std::string::npos) << err;
  const std::string cost = std::to_string(zt::KELDROSA_ETHER_COST);
  EXPECT_EQ(zt::missing_in_order(err, {"menu: ether page: 4 members", "menu: character 1 sets ether 27",
                                       "menu: character 1 acquires ether 28 for " + cost + " E.Pts",
                                       "field: main menu closed", "autosave written: "}),
            "")
      << err;
  EXPECT_TRUE(lines_of(err, "menu: character 1 removes ether").empty()) << err;
  EXPECT_EQ(zt::occurrences(err, "menu: character 1 acquires ether "), 1u) << err;

  const std::string saved = zt::read_file(save_file(run.autosaves, 0));
  ASSERT_EQ(saved.size(), sizeof(sSaveData)) << err;
  EXPECT_EQ(FileSaveDataValid(saved.data(), (s32)saved.size()), 1);
  const sSaveData &d = *(const sSaveData *)saved.data();
  EXPECT_EQ(*(const u32 *)(saved.data() + offsetof(sSaveData, sceneId)), 0x100003e9u);
  const PlChaData &c = *(const PlChaData *)d.plChaData[1 - 1];
  EXPECT_TRUE(learned(c, zt::ETREE_FIRST)) << "the evolution learned";
  EXPECT_TRUE(learned(c, zt::ETREE_ROOT));
  EXPECT_FALSE(learned(c, zt::ETREE_SECOND));
  EXPECT_EQ(c.EPts, 10) << "the cost taken once";
  const UnitPara &u = *(const UnitPara *)d.orgData[1 - 1];
  EXPECT_EQ(u.ether[0], zt::ETREE_ROOT) << "the set ether";
  EXPECT_EQ(u.ether[1], 0);
}

// The party save (member 3 in the party opens V.I.Z.) with plug-in 0 owned:
// the main menu's V.I.Z. loads the terminal's overlay, the top menu moves
// from Mail down to Plug-ins, the plug-in list opens and closes, Cross
// leaves the terminal and the menu, and the field goes on with its own
// overlay back.
TEST(Zorvanel1Terminal, VizOpensThePluginListAndLeavesBackToTheField) {
  MenuRun run;
  std::string save = party_save();
  ((sSaveData *)&save[0])->terminalFlags = 1;
  zt::save_seal(&save);
  ASSERT_TRUE(zt::write_file(save_file(run.g.dir / "card", 0), save));
  const Presses &k = run.keys;
  const std::string control = run.g.control;
  std::vector<Signal> s;
  menu_from_first_save(s, k);
  s.push_back(to_top_row(control, 7));
  s.push_back(until(k, "CIRCLE", "terminal: section 0"));
  s.push_back(until(k, "DOWN", "terminal: cursor on slot 3"));
  s.push_back(until(k, "CIRCLE", "terminal: plug-ins: "));
  s.push_back(again(control, after_nth("terminal: section 0", "terminal: plug-ins: "),
                    [control] { append(control, "CROSS/6"); }));
  s.push_back(until(k, "CROSS", "terminal: closed"));
  s.push_back(again(control, after_nth("field: main menu closed", "terminal: closed"),
                    [control] { append(control, "CROSS/6"); }));
  s.push_back(field_goes_on_after_the_menu());
  run.g.o.signals = s;
  const std::string err = run.g.run().err;

  const size_t opened = err.find("field: main menu opened");
  ASSERT_NE(opened, std::string::npos) << err;
  EXPECT_EQ(zt::missing_in_order(err.substr(opened),
                                 {"overlay OV02", "terminal: section 0", "terminal: cursor on slot 3",
                                  "terminal: section 4", "terminal: plug-ins: 1 listed", "terminal: section 0",
                                  "terminal: closed", "overlay OV01", "field: main menu closed"}),
            "")
      << err;
  // Its texture, cube and texts loaded (the disc carries no sound banks).
  EXPECT_TRUE(lines_of(err, "terminal: (data.velkard|the cube|without|the menu has)").empty()) << err;
  const size_t closed = err.find("field: main menu closed");
  EXPECT_EQ(err.find("field: scene", closed), err.find(field_line(2), closed)) << "the field resumes\n" << err;
}

}  // namespace
