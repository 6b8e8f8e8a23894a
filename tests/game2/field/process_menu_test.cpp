// zorvanel2 headless on its demo disc through the save and load stretch:
// a card holding a broken save and a good one, the title's Load, the slot
// list read back by OCR, the broken slot refused, the good one loaded and
// its scene next for the field, and the card's files byte for byte as they
// were; and a save made in the field, beside scene 7001's save point, the
// soft reset back to the title and that save loaded there, the player back
// at the save point.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "game2/menu/save_data.h"
#include "support/game2_autosave.h"
#include "support/game2_save.h"
#include "support/game2_scene_files.h"
#include "support/game2_title_files.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "zorvanel2_rig.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

const std::string FOLDER = "BASLUS-97205Zorv2";

// A save made in `scene`: a fresh progress record, leader id 2 at level 17.
// What OCR reads of a shot's white letters alone (made black on white,
// all else white): the field seen behind a screen's list reads nothing.
std::string read_white(const std::string &path, const zt::OcrArea &area) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  if (p.w != 512 || p.h != 448) return "";
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    unsigned char *c = (unsigned char *)p.rgb.data() + i;
    const bool letter = std::min(c[0], std::min(c[1], c[2])) >= 200;
    c[0] = c[1] = c[2] = letter ? 0 : 255;
  }
  return zt::ocr_plain(zt::ocr_text(p, area));
}

struct Window {
  int x0, y0, x1, y1;
};

// The menu background's box (the demo disc's magenta face) seen through a
// slot row's panel, which is added over what lies below: red and blue
// saturated, the panel's green kept (behind the row); or in its own
// colour, green gone (drawn over the row).
bool background_behind(int r, int g, int b) { return r > 200 && b > 200 && g >= 30 && g <= 60; }
bool background_over(int r, int g, int b) { return r > 150 && b > 150 && g < 20; }
struct Background {
  size_t behind = 0, over = 0;
};
Background background_in(const zt::Ppm &p, const Window &w) {
  Background n;
  for (int y = std::max(w.y0, 0); y < std::min(w.y1, p.h); ++y)
    for (int x = std::max(w.x0, 0); x < std::min(w.x1, p.w); ++x) {
      const int r = p.at(x, y)[0], g = p.at(x, y)[1], b = p.at(x, y)[2];
      n.behind += background_behind(r, g, b);
      n.over += background_over(r, g, b);
    }
  return n;
}

// Pixels of the demo field's floor (green) or player (magenta) inside a
// window of a shot; not the background's box behind the rows.
size_t field_pixels(const zt::Ppm &p, const Window &w) {
  size_t n = 0;
  for (int y = std::max(w.y0, 0); y < std::min(w.y1, p.h); ++y)
    for (int x = std::max(w.x0, 0); x < std::min(w.x1, p.w); ++x) {
      const int r = p.at(x, y)[0], g = p.at(x, y)[1], b = p.at(x, y)[2];
      n += !background_behind(r, g, b) && ((g > r + 40 && g > b + 40) || (r > 150 && b > 150 && g < 90));
    }
  return n;
}

// Light pixels (the demo disc's face icons, pale letters on a row's dark
// panel) inside a window of a shot.
size_t light_pixels(const zt::Ppm &p, const Window &w) {
  size_t n = 0;
  for (int y = std::max(w.y0, 0); y < std::min(w.y1, p.h); ++y)
    for (int x = std::max(w.x0, 0); x < std::min(w.x1, p.w); ++x) n += p.at(x, y)[0] > 90 && p.at(x, y)[1] > 90;
  return n;
}

// Holds once `line` has been said `n` times after `mark` first was.
Signal said_after(const std::string &mark, const std::string &line, size_t n = 1) {
  Signal s("", 0, 0);
  s.ready = [=](const std::string &err) {
    const size_t at = err.find(mark);
    return at != std::string::npos && zt::times_said_since(err, at, line) >= n;
  };
  return s;
}

// The player's place on the first field line of scene 7001 after the
// first `mark` in the log; {} when there is none.
std::vector<float> player_after(const std::string &folded, const std::string &mark) {
  const std::string err = zt::unfold(folded);
  const size_t at = err.find(mark);
  if (at == std::string::npos) return {};
  const std::string n = "(-?[0-9.]+)";
  const std::regex line("field: scene 7001, map [^\n]*, player \\(" + n + ", " + n + ", " + n + "\\)");
  std::smatch m;
  const std::string rest = err.substr(at);
  if (!std::regex_search(rest, m, line)) return {};
  return {std::stof(m[1]), std::stof(m[2]), std::stof(m[3])};
}

// The player's magenta in a shot: its pixels and their middle.
struct Magenta {
  size_t n = 0;
  double cx = 0, cy = 0;
};
Magenta magenta_in(const zt::Ppm &p) {
  Magenta m;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const int r = p.at(x, y)[0], g = p.at(x, y)[1], b = p.at(x, y)[2];
      if (r > 150 && b > 150 && g < 90) ++m.n, m.cx += x, m.cy += y;
    }
  if (m.n) m.cx /= double(m.n), m.cy /= double(m.n);
  return m;
}

std::string save_in(int32_t scene) {
  std::string r(zt::GAME2_SAVE_BYTES, '\0');
  memcpy(&r[zt::GAME2_SAVE_GAME_WORK + 0x18], &scene, 4);
  const int32_t none = -1;
  memcpy(&r[zt::GAME2_SAVE_GAME_WORK + 0x14], &none, 4);
  r[20694] = 2;
  r[20695] = 17;
  zt::game2_save_seal(&r);
  return r;
}

struct CardFiles {
  std::string dir;
  void put(int slot, const std::string &save) {
    const std::string name = FOLDER + (slot < 10 ? "0" : "") + std::to_string(slot);
    EXPECT_TRUE(zt::write_file(dir + "/" + name + "/" + name, save));
    EXPECT_TRUE(zt::write_file(dir + "/" + name + "/icon.sys", std::string(964, 'i')));
  }
  std::string all() const {
    std::string out;
    for (int slot : {1, 2}) {
      const std::string name = FOLDER + "0" + std::to_string(slot);
      for (const std::string &f : {name, std::string("icon.sys")}) out += f + ":" + zt::read_file(dir + "/" + name + "/" + f);
    }
    return out;
  }
};

TEST(Zorvanel2Saves, TheTitlesLoadListsTheSlotsRefusesTheBrokenOneAndLoadsTheGoodOne) {
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  CardFiles card{g.dir / "card"};
  std::string broken = save_in(7001);
  broken[9000] ^= 4;
  card.put(1, broken);
  card.put(2, save_in(7002));
  const std::string before = card.all();

  std::vector<Signal> s;
  s.push_back(until(k, "START", "file: message 532"));
  s.push_back(until(k, "CIRCLE", "file: message 534"));
  for (const auto &x : k.shot("slots", g.shot("slots"), "file: message 534")) s.push_back(x);
  s.push_back(until(k, "CIRCLE", "file: slot 1 cannot be loaded"));
  s.push_back(until(k, "DOWN", "file: slot 2 selected"));
  s.push_back(until(k, "CIRCLE", "file: message 536"));
  s.push_back(until(k, "CIRCLE", "file: loaded slot 2: scene 7002"));
  s.push_back(Signal("save: progress record read: scene 7002 next\n", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::vector<std::string> lines = {
      " title: chose 1\n",
      " file: load screen open\n",
      " file: slot 1 is broken\n",
      " file: message 534: Choose a save to load.\n",
      " file: slot 1 cannot be loaded (status 4)\n",
      " file: loaded slot 2: scene 7002\n",
      " file: the screen closed (a save loaded)\n",
      " main: title result ",
      " save: progress record read: scene 7002 next\n",
  };
  EXPECT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  const std::string slots = read_shot(g.shot("slots"));
  for (const char *word : {"load / memory card 1", "01", "02", "broken data", "lv 17", "choose a save to load"})
    EXPECT_NE(slots.find(word), std::string::npos) << word << " in: " << slots;
  for (const char *word : {"select", "memory card 2", "reading"})
    EXPECT_EQ(slots.find(word), std::string::npos) << word << " in: " << slots;
  EXPECT_EQ(card.all(), before) << "loading changes nothing on the card";
}

// A save loaded from the title resumes in its scene: the synopsis of the
// story so far first, its panel A fading into panel B (the demo disc's
// words read back) until CIRCLE, then the field in the saved scene.
TEST(Zorvanel2Saves, ALoadedSaveResumesInItsSceneAfterTheSynopsis) {
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  CardFiles card{g.dir / "card"};
  card.put(1, save_in(7002));
  std::vector<Signal> s;
  s.push_back(until(k, "START", "file: message 532"));
  s.push_back(until(k, "CIRCLE", "file: message 534"));
  s.push_back(until(k, "CIRCLE", "file: message 536"));
  s.push_back(until(k, "CIRCLE", "file: loaded slot 1: scene 7002"));
  for (const auto &x : k.shot("synopsis", g.shot("synopsis"), "synopsis: panel B in full")) s.push_back(x);
  s.push_back(until(k, "CIRCLE", " field: scene 7002, map "));
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " file: loaded slot 1: scene 7002\n",
      // The field reads the save after the synopsis, which shows the saved scene's.
      " synopsis: before scene 7002: picture 01, panels read\n",
      " save: progress record read: scene 7002 next\n",
      " synopsis: panel B in full, waiting for CIRCLE\n",
      " control: CIRCLE read",
      " field: scene 7002 starts\n",
      " field: scene 7002, map ",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(r.err.find("synopsis: dovrin"), std::string::npos) << "its picture read" << r.err;
  // The first picture of the story (no progress yet) behind the panels.
  const std::string picture = read_shot(g.shot("synopsis"), {0, 150, 512, 300});
  EXPECT_NE(picture.find(zt::ocr_plain(zt::game2_synopsis_picture_word())), std::string::npos) << picture;
  const std::string panel = read_shot(g.shot("synopsis"), {0, 384, 512, 448});
  EXPECT_NE(panel.find(zt::ocr_plain(zt::game2_synopsis_words()[1])), std::string::npos) << panel;
  EXPECT_EQ(panel.find(zt::ocr_plain(zt::game2_synopsis_words()[0])), std::string::npos) << "A has faded: " << panel;
}

// A new game on a disc whose scene 7001 jumps to 7002 at once, 7002 (a
// scene that never autosaves) some frames later to a low one: the one
// autosave comes in the low scene, a whole sealed image in the autosave
// folder, none before, the card's folder untouched.
TEST(Zorvanel2Saves, AnAutosaveIsWrittenThirtyIdleFramesIntoTheSecondScene) {
  Game g(zt::game2_autosave_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", g.dir / "autosaves"});
  const zt::Presses k{g.control};
  const std::string low = " field: scene " + std::to_string(zt::G2_AUTOSAVE_SCENE) + ", map ";
  const std::string written = " autosave written: ";
  std::vector<Signal> s;
  s.push_back(new_game(k, low));
  s.push_back(Signal(written, 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  ASSERT_EQ(zt::missing_in_order(r.err, {" field: scene 7001, map ", " field: scene 7002, map ", low, written}), "")
      << r.err;
  EXPECT_EQ(zt::times_said(r.err, written), 1u) << r.err;
  EXPECT_GT(r.err.find(written), r.err.find(low)) << "none in 7001 or 7002: " << r.err;
  const size_t at = r.err.find(written) + written.size();
  const std::string path = r.err.substr(at, r.err.find('\n', at) - at);
  const std::string tail = "/" + FOLDER + "01/" + FOLDER + "01";
  ASSERT_GE(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  EXPECT_EQ(path.rfind(g.dir / "autosaves", 0), 0u) << path;
  const std::string image = zt::read_file(path);
  ASSERT_EQ(image.size(), (size_t)SAVE_DATA_BYTES);
  EXPECT_EQ(saveImageValid(image.data(), (u32)image.size()), 1);
  u64 sum = 0, stored = 0;
  saveChecksum(image.data(), &sum);
  memcpy(&stored, image.data() + SAVE_CHECKSUM_OFFSET, sizeof stored);
  EXPECT_EQ(sum, stored);
  s32 scene = 0;
  memcpy(&scene, image.data() + SAVE_GAME_WORK_OFFSET + offsetof(GameWork, currentSceneId), sizeof scene);
  EXPECT_EQ(scene, zt::G2_AUTOSAVE_SCENE);
  size_t in_card = 0;
  if (DIR *d = opendir((g.dir / "card").c_str())) {
    while (dirent *e = readdir(d)) in_card += e->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(in_card, 0u) << "the card's folder untouched";
}

TEST(Zorvanel2Saves, CircleBesideTheSavePointSavesIntoTheFirstCardsSlot) {
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string at_point = "field: the player stands at save point " + std::to_string(zt::G2_GIMMICKS.save_point) +
                               " (kind " + std::to_string(zt::G2_SAVE_POINT_KIND) + ")";
  const std::string saved = "file: saved slot 1: scene 7001\n";
  std::vector<Signal> s;
  s.push_back(new_game(k, "field: scene 7001, map 131073 ("));
  // Into the screen (toward -z), to the save point.
  s.push_back(walk_until(k, "LSUP+R2/6", at_point));
  s.push_back(until(k, "CIRCLE", "file: save screen open\n"));
  s.push_back(until(k, "CIRCLE", "file: message 533"));
  for (const auto &x : k.shot("slots", g.shot("slots"), "file: message 533")) s.push_back(x);
  // The empty slot 1, the question, "Yes" (above the first "No").
  s.push_back(until(k, "CIRCLE", "file: message 548"));
  s.push_back(k.press("UP"));
  s.push_back(until(k, "CIRCLE", saved));
  // The slot list again, slot 1 now holding the save and its picture.
  for (const auto &x : k.shot("saved", g.shot("saved"), "file: message 533", 2)) s.push_back(x);
  s.push_back(until(k, "CROSS", "file: the screen closed"));
  // Where he stood: the field two lines on, the screen gone.
  const std::string closed = " file: the screen closed (left)\n", field = " field: scene 7001, map ";
  s.push_back(said_after(closed, field, 2));
  for (const auto &x : k.shot("stood", g.shot("stood"), field)) s.push_back(x);
  // Quit to the title, the save loaded from its Load (the cursor on it now
  // that the card holds one), the synopsis passed: the field again, where
// the player stands on the save point.
  const std::string title = " title: waiting for START\n", loaded = " file: loaded slot 1: scene 7001\n";
  s.push_back(until(k, "L1+L2+R1+R2+SELECT+START", title, 2));
  s.push_back(until(k, "START", "file: load screen open\n"));
  s.push_back(until(k, "CIRCLE", "file: message 534"));
  s.push_back(until(k, "CIRCLE", "file: message 536"));
  s.push_back(until(k, "CIRCLE", loaded));
  s.push_back(said_after(loaded, field, 2));
  for (const auto &x : k.shot("back", g.shot("back"), field)) s.push_back(x);
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::vector<std::string> lines = {
      " " + at_point,
      " file: save screen open\n",
      " file: message 533: Choose a slot to save to.\n",
      " file: message 548: Save into this empty slot?\n",
      " " + saved,
      " file: the screen closed (left)\n",
      " field: soft reset: back to the title\n",
      title,
      " title: chose 1\n",
      loaded,
      // The story so far has no panel to wait on before scene 7001.
      " synopsis: before scene 7001: picture 00, panels read\n",
      " field: scene 7001 starts\n",
      field,
  };
  EXPECT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The title and the first slot, at the left, its letters alone: the
  // field's stripes and objects behind the screen move with where the
  // player stopped.
  const std::string slots = read_white(g.shot("slots"), {0, 0, 200, 140});
  for (const char *word : {"save / memory card 1", "01", "no data"})
    EXPECT_NE(slots.find(word), std::string::npos) << word << " in: " << slots;
  // Only the slot list, over the whole screen: nothing of the port box, of
  // the slots while they were read or of the field's last frame under it.
  const std::string screen = read_shot(g.shot("slots"));
  for (const char *word : {"select", "memory card 2", "reading"})
    EXPECT_EQ(screen.find(word), std::string::npos) << word << " in: " << screen;
  EXPECT_EQ(zt::times_said(screen, "choose a slot"), 1u) << "one message: " << screen;
  // Panels on the background: nothing of the field (its green floor, the
  // player's magenta) before the save; after it slot 1's picture shows
  // the field inside its window, 12 and 24 pixels into the first row (at
  // 16, 53), and nowhere else.
  const Window thumb{28, 77, 28 + 88, 77 + 77};
  const Window framed{thumb.x0 - 8, thumb.y0 - 8, thumb.x1 + 8, thumb.y1 + 8};
  zt::Ppm before, after;
  ASSERT_TRUE(zt::read_ppm(g.shot("slots"), &before));
  ASSERT_TRUE(zt::read_ppm(g.shot("saved"), &after));
  EXPECT_EQ(field_pixels(before, {0, 0, 512, 448}), 0u) << "a cleared screen, not the field";
  EXPECT_GT(field_pixels(after, thumb), 88u * 77u / 4) << "the field in slot 1's picture";
  EXPECT_EQ(field_pixels(after, {0, 0, 512, 448}), field_pixels(after, framed)) << "the field only in its window";
  // The menu's background (its box in the middle of the view) behind the
  // list, seen through slot 2's row, never drawn over it; the row's texts
  // over both (slot 1's picture, the field's player in it, aside).
  const Window list{16, 53, 16 + 464, 53 + 115 * 3};
  for (const zt::Ppm *shot : {&before, &after}) {
    const Background b = background_in(*shot, list);
    EXPECT_GT(b.behind, 2000u) << "the background behind the rows";
    EXPECT_EQ(b.over, background_in(*shot, framed).over) << "nothing of it over them";
  }
  const std::string row2 = read_white(g.shot("slots"), {16, 168, 480, 282});
  for (const char *word : {"02", "no data"}) EXPECT_NE(row2.find(word), std::string::npos) << word << " in: " << row2;
  // Slot 1's party faces in their row of seven, 276 and 71 into the row;
  // none while the slot was empty.
  const Window faces{16 + 276, 53 + 71, 16 + 276 + 24 * 7, 53 + 71 + 26};
  EXPECT_GT(light_pixels(after, faces), 100u) << "the party's faces in slot 1";
  EXPECT_EQ(light_pixels(before, faces), 0u) << "no faces on an empty slot";
  const std::string row = read_white(g.shot("saved"), {120, 60, 480, 166});
  EXPECT_NE(row.find("time"), std::string::npos) << "slot 1 holds a save: " << row;
  EXPECT_EQ(row.find("no data"), std::string::npos) << row;
  // The save in memory card 1's first folder, one this game loads.
  const std::string name = FOLDER + "01";
  const std::string file = zt::read_file(g.dir / "card" + "/" + name + "/" + name);
  ASSERT_EQ(file.size(), zt::GAME2_SAVE_BYTES) << r.err;
  std::string resealed = file;
  zt::game2_save_seal(&resealed);
  EXPECT_EQ(resealed, file) << "the seal matches the bytes";
  int32_t scene = 0;
  memcpy(&scene, &file[zt::GAME2_SAVE_GAME_WORK + 0x18], 4);
  EXPECT_EQ(scene, 7001);
  EXPECT_FALSE(zt::read_file(g.dir / "card" + "/" + name + "/icon.sys").empty()) << r.err;
  // Back at the save point after the load: stood on it (and the party
  // restored there once more), a step from where he stood when he saved.
  const std::vector<float> stood = player_after(r.err, closed), back = player_after(r.err, loaded);
  ASSERT_EQ(stood.size(), 3u) << r.err;
  ASSERT_EQ(back.size(), 3u) << r.err;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], zt::G2_GIMMICKS.save_point_at[i] / 100.0f, 0.01f) << i;
  EXPECT_LT(std::hypot(stood[0] - back[0], stood[2] - back[2]), 0.5f) << stood[2] << " " << back[2];
  EXPECT_EQ(zt::times_said_since(r.err, r.err.find(loaded), at_point), 1u) << r.err;
  // In both shots the player's magenta model stands at the screen's middle,
  // as large as before the quit (the camera behind him as it was).
  zt::Ppm was, now;
  ASSERT_TRUE(zt::read_ppm(g.shot("stood"), &was));
  ASSERT_TRUE(zt::read_ppm(g.shot("back"), &now));
  const Magenta a = magenta_in(was), b = magenta_in(now);
  for (const Magenta &m : {a, b}) {
    EXPECT_GT(m.n, 512u * 448u / 8) << "the player in view";
    EXPECT_NEAR(m.cx, 256, 24);
    EXPECT_NEAR(m.cy, 224, 48);
  }
  EXPECT_NEAR(double(b.n) / double(std::max<size_t>(a.n, 1)), 1.0, 0.3) << a.n << " then " << b.n;
}

}  // namespace
